/*
 * Checks that a fingertip near a control finds it, and that the camera holds still while a finger
 * is on one. The level test loads each numbered level found on disk, gathers the parts a player
 * touches, projects their aim points to the screen and asks finger::PickControl about touches in a
 * ring around them. The cart test does the same for chosen points of one cart, while the camera
 * test builds its own small world and compares the view frame by frame.
 */
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/ControlTargets.h"
#include "game/levels/controls/FingerPick.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/multiTargetCamera.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/controls/TouchController.h"
#include "tests/game/levels/LevelPlayer.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace game;
using leveltest::LevelPlayer;
using leveltest::LevelTestWorld;

namespace {

// Tries the numbers 1 to 200 and keeps those with a level file, so gaps in the numbering are
// skipped and a level above 200 would go untested.
std::vector<int> ShippedLevelNumbers() {
    std::vector<int> out;
    for (int n = 1; n <= 200; ++n)
        if (std::filesystem::exists(gametest::ContentRoot() / ("levels/Level_" + std::to_string(n) + ".json")))
            out.push_back(n);
    return out;
}

/// The points of a control a player aims at: a pin's rings and its rod, else where a finger
/// touches it (its touch volume's middle).
std::vector<glm::vec3> AimPoints(GameElement& control) {
    if (auto* pin = dynamic_cast<Pin*>(&control)) {
        std::vector<glm::vec3> at{pin->transform().position()};
        // Either ring may be missing; an empty handle adds no point, so a pin gives one to three.
        for (const auto& loop : {pin->Loop1, pin->Loop2})
            if (const pb::GameObject* l = loop.Get()) at.push_back(l->transform().position());
        return at;
    }
    return {TouchPoint(TouchObject(control.gameObject()))};
}

class EveryLevel : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(EveryLevel, EveryControlTakesAFingertipAnywhereAroundWhatIsDrawnOfIt) {
    LevelPlayer player(GetParam());
    player.world->Frame(LevelPlayer::kDt);
    const pb::Camera& camera = player.camera();
    const float radius = finger::Radius(glm::vec2(camera.targetSize()));
    // The radius grows with the width of the target: scaled back to 540 it must be 24 px, so a
    // target 1080 wide has a radius of 48.
    ASSERT_NEAR(radius * 540.0f / float(camera.targetSize().x), 24.0f, 0.01f) << "48 px across at 540 wide";
    std::vector<GameElement*> controls;
    // Empty handles are dropped here. The start pin is held apart from the list and is added by
    // hand.
    for (const auto& h : player.scene().Controls)
        if (GameElement* c = h.Get()) controls.push_back(c);
    if (Pin* start = player.scene().StartPin.Get()) controls.push_back(start);
    // What the player touches of each: a cart's floor, a platform's handles, a switch's lever;
    // bombs, keys and wheels are not touched.
    std::vector<GameElement*> touched;
    for (GameElement* control : controls) {
        // The list holds the cart, but a touch is answered by its pin, so the pin is what a pick
        // has to return. A missing pin goes in as null and is skipped in the loop below.
        if (auto* cart = dynamic_cast<Vagon*>(control)) touched.push_back(cart->Pin.Get());
        else if (auto* platform = dynamic_cast<Platform*>(control)) {
            for (const auto& h : {platform->Left, platform->Right})
                if (h) touched.push_back(h.Get());
        } else if (auto* lever = dynamic_cast<Switch*>(control)) touched.push_back(lever->Handle.Get());
        else if (dynamic_cast<Pin*>(control) || dynamic_cast<CircleGate*>(control) || finger::IsTouchControl(*control))
            touched.push_back(control);
    }
    for (GameElement* taking : touched) {
        // Hidden parts cannot be touched, and null stands for a cart without a pin or a switch
        // without a handle.
        if (!taking || !taking->gameObject().activeInHierarchy()) continue;
        GameElement* control = taking;
        const std::vector<glm::vec3> aims = AimPoints(*taking);
        for (const glm::vec3& aim : aims) {
            const glm::vec2 at(camera.WorldToScreen(aim));
            for (int i = 0; i < 8; ++i) {
                const float a = 6.2831853f * float(i) / 8;
                // Eight directions 45° apart, one pixel inside the radius so that rounding cannot
                // put the touch outside it: with a radius of 24 the touch lies 23 px from the aim
                // point, and i = 2 is a quarter turn from i = 0.
                const glm::vec2 touch = at + (radius - 1) * glm::vec2(std::cos(a), std::sin(a));
                const auto pick = finger::PickControl(*player.world, camera, touch);
                ASSERT_TRUE(pick) << control->gameObject().name() << ": a fingertip " << radius - 1
                                  << " px beside it found nothing (direction " << i << ")";
                // Another control may take it only where the touch lies on that control's own volume.
                if (pick->control != taking) {
                    EXPECT_EQ(pick->pixels, 0.0f) << control->gameObject().name() << " lost a near touch to "
                                                  << pick->control->gameObject().name();
                }
            }
        }
    }
}

// The level files are looked up while the tests are being registered, so the files present at
// start decide which cases exist.
INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel, ::testing::ValuesIn(ShippedLevelNumbers()));

TEST(FingerPick, ACartTakesATapAnywhereOnItsBody) {
    LevelPlayer player(4);
    player.world->Frame(LevelPlayer::kDt);
    pb::GameObject* cart = player.scene().gameObject().Find("cart");
    ASSERT_NE(cart, nullptr);
    const Pin* floor = cart->GetComponent<Vagon>()->Pin.Get();
    const pb::Camera& camera = player.camera();
    // Its walls, the middle of the bucket (where balls ride) and the floor.
    for (glm::vec3 local : {glm::vec3(-1.35f, 0.8f, 0), glm::vec3(1.35f, 0.8f, 0), glm::vec3(0, 0.9f, 0), glm::vec3(0)}) {
        // The offset is added without the cart's rotation, so the points fit a cart that stands
        // upright.
        const glm::vec3 at = cart->transform().position() + local;
        const auto pick = finger::PickControl(*player.world, camera, glm::vec2(camera.WorldToScreen(at)));
        ASSERT_TRUE(pick) << local.x << "," << local.y;
        // Compared by address: the pick must be the very pin the cart holds, not the cart
        // component.
        EXPECT_EQ(pick->control, floor) << local.x << "," << local.y;
    }
}

TEST(ViewUnderAFinger, HoldsStillWhileAFingerIsDownOnAControlAndFollowsAgainOnceItLifts) {
    // The follower chases a ball falling past a pin; a finger goes down on the pin and stays:
    // neither the height nor the zoom may change until it lifts, so the pin stays under it.
    LevelTestWorld w;
    w.root->AddComponent<TouchController>();
    auto* follower = w.camera->gameObject().AddComponent<multiTargetCamera>();
    follower->Init();
    follower->SetExtent({0, -10, 0}, {0, 3, 0});
    // The zoom is pinned to 54 while the camera starts at 40, so a follower that is not held would
    // start to widen the view at once. That gives the zoom check below something to catch.
    follower->minZoom = follower->maxZoom = 54;
    w.camera->fieldOfView = 40;
    pb::GameObject* ball = w.world->CreateObject("Falling");
    ball->transform().SetPosition({0, 2, 0});
    follower->AddTarget(*ball);
    Pin* pin = w.AddPin({2, 1, 0}, 2);
    pin->Init();
    pin->SetInteractable(true);
    w.scene->UpdateZzeroPlane();
    follower->SetInteractable(true);
    w.Step();

    w.input->InjectTouch(0, pb::TouchPhase::Began, w.Screen({2.5f, 1, 0}));
    w.Step(2);
    // Read after the touch has been taken in, so the view is compared with where the hold caught
    // it, not with where it began.
    const glm::vec3 heldAt = w.camera->transform().position();
    const float heldFov = w.camera->fieldOfView;
    for (int i = 0; i < 60; ++i) {
        // Over the 60 frames the ball falls from y = 2 to 2 - 5.9 = -3.9, far enough to draw a
        // free camera after it. The checks are exact, so even a slow drift fails.
        ball->transform().SetPosition({0, 2 - 0.1f * float(i), 0});
        w.Step();
        ASSERT_EQ(w.camera->transform().position(), heldAt) << "the view moved under the finger, frame " << i;
        ASSERT_EQ(w.camera->fieldOfView, heldFov) << "the view zoomed under the finger, frame " << i;
    }
    EXPECT_TRUE(follower->HeldByFinger());
    w.input->InjectTouch(0, pb::TouchPhase::Ended, w.Screen({2.5f, 1, 0}));
    w.Step(30);
    EXPECT_FALSE(follower->HeldByFinger());
    // Thirty frames after the lift the camera must have dropped by more than 0.5 and widened by
    // more than 1 degree, which shows that the hold was what kept it still.
    EXPECT_LT(w.camera->transform().position().y, heldAt.y - 0.5f) << "the view did not follow again";
    EXPECT_GT(w.camera->fieldOfView, heldFov + 1);

    // A finger on the board away from any control does not hold it.
    w.input->InjectTouch(0, pb::TouchPhase::Began, w.Screen({-3, -3, 0}));
    w.Step(2);
    EXPECT_FALSE(follower->HeldByFinger());
    w.input->InjectTouch(0, pb::TouchPhase::Ended, w.Screen({-3, -3, 0}));
}
