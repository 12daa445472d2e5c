/*
 * Drives a level scene by hand and checks when balls leave play, how a level is scored and when it
 * ends. A typical test fills a small world with balls, pots and pins, then initialises and starts
 * the scene, steps simulated time and asks for a verdict. Objects go in before the start, because
 * initialising counts the balls and the drop comes a moment later. Score tests skip the simulation
 * and write the ball total and the pot's count directly.
 */
#include "engine/core/DateTime.h"
#include "engine/render/Camera.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/multiTargetCamera.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

class SceneTest : public ::testing::Test {
protected:
    // Declared before the reference below, which is bound from it: members are initialised in the
    // order they are declared.
    LevelTestWorld w;
    BallGameScene& scene = *w.scene;

    void Start() {
        scene.Init();
        scene.StartScene();
    }
};

struct StarsCase {
    int maxBalls, inPot, stars;
};

} // namespace

TEST_F(SceneTest, ABigBallCountsFifteenTowardsTheTotal) {
    // Ten plain balls give 10, the big one 15 and the empty slot 1, so 26. Without the slot the
    // total is 25, and three quarters of that, 18.75, rounds up to 19 balls to win.
    for (int i = 0; i < 10; ++i) w.AddBall({float(i), 0, 0});
    w.AddBall({0, 3, 0}, false, BallSize::Big);
    scene.Balls.emplace_back(); // an empty slot still counts as an entry
    scene.Init();
    EXPECT_EQ(scene.maxBalls, 26);
    scene.Balls.pop_back();
    // A second Init must count afresh; adding to the old total would give 51.
    scene.Init();
    EXPECT_EQ(scene.maxBalls, 25);
    EXPECT_EQ(scene.BallsToWin(), 19);
}

TEST_F(SceneTest, StarsFollowTheThresholdsIncludingTheirExactValues) {
    Box* pot = w.AddPot({0, -8, 0});
    // Of 20 balls, 15 (75%) earn one star, 17 (85%) two and 18 (90%) three. Of 10, 8 is 80% and 9
    // already 90%, so two stars cannot come up.
    for (const StarsCase& c : {StarsCase{20, 14, 0}, StarsCase{20, 15, 1}, StarsCase{20, 16, 1}, StarsCase{20, 17, 2},
                               StarsCase{20, 18, 3}, StarsCase{20, 20, 3}, StarsCase{10, 7, 0}, StarsCase{10, 8, 1},
                               StarsCase{10, 9, 3}}) {
        scene.maxBalls = c.maxBalls;
        pot->Count = c.inPot;
        EXPECT_EQ(scene.Stars(), c.stars) << c.inPot << "/" << c.maxBalls;
    }
    scene.maxBalls = 20;
    EXPECT_EQ(scene.BallsToWin(), 15);
    scene.maxBalls = 10;
    EXPECT_EQ(scene.BallsToWin(), 8);
}

TEST_F(SceneTest, OnlyABallAtRestMoreThanFiveUnitsAboveTheCameraIsLost) {
    Ball* four = w.AddBall({-2, 4, 0});
    Ball* six = w.AddBall({0, 6, 0});
    Ball* drifting = w.AddBall({2, 8, 0});
    Start();
    w.StepSeconds(0.2f + BallGameScene::kLostGrace + 0.1f); // dropped, and past the moment a ball has to start falling
    ASSERT_EQ(scene.ActiveBalls.size(), 3u);
    const float cameraY = w.camera->transform().position().y;
    // With no gravity and no speed the balls stay at rest where they are put next. Otherwise the
    // step before the check would set them moving, and a moving ball is not given up.
    for (Ball* b : {four, six, drifting}) {
        b->rb->SetUseGravity(false);
        b->rb->SetVelocity(glm::vec3(0));
    }
    four->transform().SetPosition({-2, cameraY + 4, 0});
    six->transform().SetPosition({0, cameraY + 6, 0});
    drifting->transform().SetPosition({2, cameraY + 8, 0});
    // Eight units up is past the limit of five, but even this slow drift keeps the ball in play.
    drifting->rb->SetVelocity({0.05f, 0, 0});
    w.Step();
    scene.CheckLostBalls();
    ASSERT_EQ(scene.ActiveBalls.size(), 2u);
    EXPECT_EQ(scene.ActiveBalls[0].Get(), four);
    EXPECT_EQ(scene.ActiveBalls[1].Get(), drifting);
    // A lost ball leaves the active list and the camera's targets, yet the object itself lives on.
    EXPECT_TRUE(six->IsAlive());
    EXPECT_EQ(scene.multiTargetCamera->targets.size(), 2u);
}

TEST_F(SceneTest, ABallReleasedHighAboveTheCameraHasAMomentToFallBeforeItIsGivenUp) {
    // A splitter's pieces are born at rest wherever the big ball broke, which may be far above
    // a camera that already followed the others down.
    w.AddBall({0, 1, 0});
    Start();
    w.StepSeconds(0.3f);
    Ball* piece = w.AddBall({0, w.camera->transform().position().y + 8, 0});
    piece->InitNewBall();
    piece->rb->SetUseGravity(false); // it stays where it was born: what a wedged piece does
    ASSERT_EQ(scene.ActiveBalls.size(), 2u);
    w.Step();
    scene.CheckLostBalls();
    EXPECT_EQ(scene.ActiveBalls.size(), 2u) << "given up in the frame it was born";
    w.StepSeconds(BallGameScene::kLostGrace);
    scene.CheckLostBalls();
    ASSERT_EQ(scene.ActiveBalls.size(), 1u) << "still at rest after its moment: lost";
    EXPECT_TRUE(piece->IsAlive());
}

TEST_F(SceneTest, ABallFlungPastTheFloorIsGivenUpSoTheLevelCanEnd) {
    Ball* kept = w.AddBall({-1, 2, 0});
    Ball* flung = w.AddBall({1, 2, 0});
    Start();
    w.StepSeconds(0.3f);
    ASSERT_EQ(scene.ActiveBalls.size(), 2u);
    const float cameraY = w.camera->transform().position().y;
    // Still falling fast, well below everything that could catch it; the other one just below.
    flung->transform().SetPosition({560, cameraY - BallGameScene::kFallenDepth - 1, 0});
    // Five units inside the limit, more than one step of falling can cover.
    kept->transform().SetPosition({-1, cameraY - BallGameScene::kFallenDepth + 5, 0});
    w.Step();
    scene.CheckLostBalls();
    ASSERT_EQ(scene.ActiveBalls.size(), 1u);
    EXPECT_EQ(scene.ActiveBalls[0].Get(), kept);
}

TEST_F(SceneTest, TheStartPinGatesTheEndEvenWithEveryBallInThePot) {
    Box* pot = w.AddPot({0, -1, 0});
    w.AddBall({0, 1, 0});
    Pin* start = w.AddPin({3, 2, 0}, 2);
    scene.StartPin = start;
    Start();
    w.StepSeconds(2.0f);
    ASSERT_EQ(pot->Count, 1);
    EXPECT_TRUE(scene.ActiveBalls.empty());
    EXPECT_EQ(scene.CheckWin(), WinConditions::None);
    EXPECT_FALSE(scene.started);

    start->Click(glm::vec3(w.Screen({3, 2, 0}), 0));
    start->ClickEnded(glm::vec3(w.Screen({3, 2, 0}), 0));
    w.StepSeconds(0.25f);
    EXPECT_EQ(scene.CheckWin(), WinConditions::None); // the rod is still sliding out
    w.StepSeconds(0.1f);
    EXPECT_EQ(scene.CheckWin(), WinConditions::Win);
}

// Exactly the win share wins: 15 of 20 at three quarters, one ball fewer loses.
TEST_F(SceneTest, TheExactWinShareWinsAndOneBallLessLoses) {
    Box* pot = w.AddPot({0, -8, 0});
    struct Case {
        int maxBalls, inPot;
        WinConditions verdict;
    };
    for (const Case& c : {Case{20, 15, WinConditions::Win}, Case{20, 14, WinConditions::Lose}, Case{4, 3, WinConditions::Win},
                          Case{4, 2, WinConditions::Lose}, Case{20, 20, WinConditions::Win}}) {
        // Both are set by hand so that the count alone decides: play has begun and no ball is
        // still moving.
        scene.started = true;
        scene.ActiveBalls.clear();
        scene.maxBalls = c.maxBalls;
        pot->Count = c.inPot;
        EXPECT_EQ(scene.CheckWin(), c.verdict) << c.inPot << "/" << c.maxBalls;
    }
}

TEST_F(SceneTest, ATapOnTheStartPinAtOnceStartsPlayOnlyAfterTheBallsDropped) {
    Ball* b = w.AddBall({0, 1, 0});
    Pin* start = w.AddPin({3, 2, 0}, 2);
    scene.StartPin = start;
    Start();
    const glm::vec3 at(w.Screen({3, 2, 0}), 0);
    start->Click(at);
    start->ClickEnded(at);
    // The tap comes before the drop. At 0.22 s the balls are out but play has not started; at 0.34
    // s the pin has gone and the balls are released.
    w.StepSeconds(0.22f);
    EXPECT_EQ(scene.ActiveBalls.size(), 1u); // dropped at 0.2 s
    EXPECT_FALSE(scene.started);
    w.StepSeconds(0.12f);
    EXPECT_TRUE(scene.started);
    EXPECT_EQ(b->rb->constraints(), pb::RigidbodyConstraints::FreezePositionZ);
}

TEST_F(SceneTest, RestingBallsAreNotInPlaySoTheLevelEndsWithoutThem) {
    w.AddPot({0, -1, 0});
    w.AddBall({0, 1, 0});
    // Five units to the side, so the falling ball does not touch and wake it. It still counts in
    // the total, which makes 2.
    Ball* resting = w.AddBall({5, 1, 0}, true);
    Start();
    w.StepSeconds(2.0f);
    EXPECT_TRUE(scene.started);
    EXPECT_TRUE(resting->IsAlive());
    EXPECT_EQ(scene.maxBalls, 2);
    EXPECT_EQ(scene.CheckWin(), WinConditions::Lose); // 1 of 2 is below three quarters
}

TEST(SceneWin, ClosesInOnThePotAndHalvesTheZoom) {
    struct ZoomCase {
        int gameZoom, expected;
    };
    // Integer halving: 54 and 55 both give 27.
    for (ZoomCase c : {ZoomCase{54, 27}, ZoomCase{55, 27}}) {
        LevelTestWorld world;
        Box* pot = world.AddPot({0, -1, 0});
        world.AddBall({0, 1, 0});
        world.scene->gameZoom = c.gameZoom;
        world.scene->Init();
        world.scene->StartScene();
        EXPECT_FLOAT_EQ(world.camera->fieldOfView, c.gameZoom * 0.75f);
        world.StepSeconds(2.0f);
        ASSERT_EQ(world.scene->CheckWin(), WinConditions::Win);
        multiTargetCamera& follower = *world.scene->multiTargetCamera;
        EXPECT_EQ(follower.minZoom, float(c.expected));
        EXPECT_EQ(follower.maxZoom, float(c.expected));
        // After the win the balls are no longer followed; the pot's flower target is the only one
        // left.
        ASSERT_EQ(follower.targets.size(), 1u);
        EXPECT_EQ(follower.targets[0].Get(), pot->currentFlower->PotTarget.Get());
    }
}

TEST_F(SceneTest, PlayTimeCountsFromInitNotFromTheStartOfPlay) {
    scene.Init();
    w.clock->Advance(pb::TimeSpan::FromSeconds(2.9));
    scene.StartScene();
    w.clock->Advance(pb::TimeSpan::FromSeconds(4.5));
    // 2.9 + 4.5 = 7.4, cut to 7 whole seconds. Counting from StartScene would give 4.
    EXPECT_EQ(scene.GetTime(), 7);
}

TEST_F(SceneTest, StoppingDetachesTheSceneFromTheSharedBallLists) {
    w.AddBall({0, 1, 0});
    Start();
    w.StepSeconds(0.3f);
    // The ball events are static and outlive a scene, so a subscription left behind would call
    // into a scene that is gone.
    EXPECT_TRUE(Ball::OnBallRelease.IsSubscribed(&scene));
    scene.StopScene();
    EXPECT_FALSE(Ball::OnBallRelease.IsSubscribed(&scene));
    EXPECT_FALSE(Ball::OnBallDestroy.IsSubscribed(&scene));
    EXPECT_TRUE(scene.multiTargetCamera->targets.empty());
}
