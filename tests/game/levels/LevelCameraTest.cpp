/*
 * Checks two things that keep a level in view: a follower component that moves and zooms the
 * camera with its targets, and the functions that fit a board into a band of the screen. The
 * follower tests share a fixture that puts the component on the world's camera with one target;
 * they place objects, switch the follower on, step the world and read the camera back. The framing
 * test does without the follower. It applies the angle and height from FrameBoard to a real camera
 * and projects the board's corners back to pixels, then does the same over the range from
 * HeightsKeepingBoard.
 */
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "game/levels/multiTargetCamera.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

class LevelCameraTest : public ::testing::Test {
protected:
    LevelTestWorld w;
    multiTargetCamera* follower = nullptr;
    pb::GameObject* target = nullptr;

    // The follower is not switched on here, so a test can place the camera and the target before
    // it calls SetInteractable.
    void SetUp() override {
        follower = w.camera->gameObject().AddComponent<multiTargetCamera>();
        follower->Init();
        // The y limits are -10 and 3: a target at y 8 can lift the camera to 3 and no further.
        follower->SetExtent({0, -10, 0}, {0, 3, 0});
        target = w.world->CreateObject("Target");
        follower->AddTarget(*target);
    }
};

} // namespace

TEST_F(LevelCameraTest, RisesTowardsATargetAboveWithoutPassingItsUpperBound) {
    target->transform().SetPosition({0, 8, 0});
    follower->SetInteractable(true);
    float last = w.camera->transform().position().y;
    for (int i = 0; i < 240; ++i) {
        w.Step();
        const float y = w.camera->transform().position().y;
        // Comparing with the step before catches a bounce that a check of the final height alone
        // would miss.
        EXPECT_GE(y, last);
        EXPECT_LE(y, 3.0f);
        last = y;
    }
    EXPECT_NEAR(last, 3.0f, 0.01f);
}

TEST_F(LevelCameraTest, KeepsTheXAndZItHadWhenSwitchedOn) {
    w.camera->transform().SetPosition({1.5f, 0, -20});
    // The switch falls between two camera moves: x is 1.5 now and 3 afterwards, so ending at 1.5
    // proves that the value at switch-on is held.
    follower->SetInteractable(true);
    target->transform().SetPosition({-4, 1, 0});
    w.camera->transform().SetPosition({3, 0, -20});
    w.StepSeconds(3);
    EXPECT_NEAR(w.camera->transform().position().x, 1.5f, 1e-3f);
    EXPECT_NEAR(w.camera->transform().position().z, -20.0f, 1e-3f);
    EXPECT_NEAR(w.camera->transform().position().y, 1.0f, 0.01f);
}

TEST_F(LevelCameraTest, TheZoomGoalFollowsTheSpreadAndTheViewEasesTowardsIt) {
    pb::GameObject* other = w.world->CreateObject("Other");
    other->transform().SetPosition({25, 0, 0});
    follower->AddTarget(*other);
    EXPECT_FLOAT_EQ(follower->ZoomGoal(), 25.0f);
    // Equal limits leave 54 as the only goal, and the view starts at three quarters of it, 40.5.
    // After half a second it must lie strictly between the two, which rules out a jump as well as
    // no movement.
    follower->minZoom = follower->maxZoom = 54;
    w.camera->fieldOfView = 54 * 0.75f;
    follower->SetInteractable(true);
    w.StepSeconds(0.5f);
    EXPECT_GT(w.camera->fieldOfView, 54 * 0.75f);
    EXPECT_LT(w.camera->fieldOfView, 54.0f);
    w.StepSeconds(8);
    EXPECT_NEAR(w.camera->fieldOfView, 54.0f, 0.1f);
}

TEST_F(LevelCameraTest, StandsStillWhileOffOrWithoutTargets) {
    target->transform().SetPosition({0, 2, 0});
    w.StepSeconds(1);
    EXPECT_FLOAT_EQ(w.camera->transform().position().y, 0.0f);
    follower->SetInteractable(true);
    follower->RemoveTarget(*target);
    w.StepSeconds(1);
    EXPECT_FLOAT_EQ(w.camera->transform().position().y, 0.0f);
}

namespace {

struct WindowSize {
    int width, height;
};
// A tall phone, its double, and a wide window.
constexpr WindowSize kWindows[] = {{540, 960}, {1080, 1920}, {1080, 1350}};

/// Every corner of `b` lands on the screen inside the band, clear of the screen's sides.
void ExpectInside(const pb::Camera& camera, const pb::Bounds& b, ScreenBand band, glm::vec2 screen,
                  const std::string& what) {
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick max or min for x, y and z: i = 5 has bits 0 and 2 set, giving
        // max x, min y, max z.
        const glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
        const glm::vec3 s = camera.WorldToScreen(corner);
        EXPECT_GE(s.y, band.bottom - 0.5f) << what << ": corner " << i << " below the band";
        EXPECT_LE(s.y, band.top + 0.5f) << what << ": corner " << i << " above the band";
        EXPECT_GE(s.x, -0.5f) << what << ": corner " << i << " off the left edge";
        EXPECT_LE(s.x, screen.x + 0.5f) << what << ": corner " << i << " off the right edge";
    }
}

} // namespace

TEST(BoardFraming, AFixtureBoardFitsItsBandAtEverySizeAndTheFollowKeepsItThere) {
    // A board taller than wide with its pot in front (nearer the camera), off centre in x.
    pb::Bounds board;
    board.Add({-4.5f, -9.9f, -1.6f});
    board.Add({4.0f, 6.8f, 0.9f});
    for (const WindowSize size : kWindows) {
        const glm::vec2 screen(float(size.width), float(size.height));
        const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
        // A top bar of a fifth of the screen and a banner plus hint of a sixth.
        const ScreenBand band{screen.y / 6, screen.y * 0.8f};
        LevelTestWorld w;
        w.world->AddSystem<pb::RenderSystem>(pb::CreateNullBackend())->SetViewportSize({size.width, size.height});
        w.camera->transform().SetPosition({0, 0, -20});
        const BoardFraming f = FrameBoard(board, 0, -20, screen, band, 0);
        ASSERT_GT(f.fieldOfView, 0) << what;
        w.camera->transform().SetPosition({0, f.y, -20});
        w.camera->fieldOfView = f.fieldOfView;
        ExpectInside(*w.camera, board, band, screen, what);

        // Tight: a view two degrees narrower no longer holds it at any height.
        const glm::vec2 narrower = HeightsKeepingBoard(board, -20, screen, band, f.fieldOfView - 2);
        // The view angle at which the board's widest side, 4.5 from the centre, touches the
        // screen's edge at its nearest depth, 20 - 1.6 = 18.4. At 540x960 that is about 47
        // degrees. The empty range is demanded only where the narrower view still exceeds this
        // angle, so that height alone must be the cause.
        const float widthLimited = 2 * glm::degrees(std::atan(4.5f / (18.4f * screen.x / screen.y)));
        if (f.fieldOfView > widthLimited + 2) {
            EXPECT_GT(narrower.x, narrower.y) << what;
        }

        // Wider, as in play: the whole follow range keeps the board inside.
        const glm::vec2 keep = HeightsKeepingBoard(board, -20, screen, band, f.fieldOfView + 10);
        ASSERT_LE(keep.x, keep.y) << what;
        w.camera->fieldOfView = f.fieldOfView + 10;
        // Checking both ends is enough, since a corner's screen height shifts in one direction as
        // the camera rises.
        for (const float y : {keep.x, keep.y}) {
            w.camera->transform().SetPosition({0, y, -20});
            ExpectInside(*w.camera, board, band, screen, what + " in play");
        }
    }
}
