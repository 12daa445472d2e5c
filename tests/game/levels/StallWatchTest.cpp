#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/StallWatch.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/hazards/Water.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

class Stall : public ::testing::Test {
protected:
    LevelTestWorld w;
    BallGameScene& scene = *w.scene;

    /// The level shown and, with no start pin, in play 0.2 s later.
    void Start() {
        scene.Init();
        scene.StartScene();
    }
    /// Frames of play as the playing state runs them: the verdict, then the watch.
    void Play(float seconds) {
        for (int i = 0; i < int(seconds / LevelTestWorld::kDt + 0.5f); ++i) {
            w.Step();
            scene.CheckLostBalls();
            if (scene.CheckWin() == WinConditions::None) scene.WatchStall();
        }
    }
    const StallWatch& watch() { return scene.stallWatch(); }
};

} // namespace

TEST_F(Stall, ABallPerchedOnTheBoardIsNudgedOffAndTheRestartPulsesOnlyWhenItStaysStranded) {
    // A ball balanced on a post: nothing the player could work will ever move it.
    w.AddWall({0, 0, 0}, {0.2f, 0.2f, 1});
    w.AddWall({0, -3, 0}, {12, 0.2f, 1}); // a floor it lands on once it falls off
    Ball* ball = w.AddBall({0, 0.35f, 0});
    Start();
    Play(0.3f + StallWatch::kNudgeAfter - 0.5f);
    EXPECT_EQ(watch().nudges(), 0) << "nudged before the level had rested 3 s";
    EXPECT_NEAR(ball->transform().position().y, 0.35f, 0.02f) << "the perch does not hold the ball";
    Play(0.8f);
    EXPECT_EQ(watch().nudges(), 1);
    Play(1.0f);
    EXPECT_LT(ball->transform().position().y, -1.0f) << "the nudge left the ball on its perch";
    EXPECT_FALSE(watch().pulsing()) << "a ball that the nudge freed needs no restart";
}

TEST_F(Stall, AJammedPileIsNudgedAndTheRestartPulsesWhenTheNudgeCannotFreeIt) {
    // Three balls in a closed cup of fixed walls: the nudge shakes them, nothing frees them.
    w.AddWall({0, -0.35f, 0}, {2, 0.2f, 1});
    w.AddWall({-0.9f, 0.5f, 0}, {0.2f, 1.6f, 1});
    w.AddWall({0.9f, 0.5f, 0}, {0.2f, 1.6f, 1});
    for (float x : {-0.5f, 0.0f, 0.5f}) w.AddBall({x, 0, 0});
    Start();
    Play(0.3f + StallWatch::kNudgeAfter + 0.2f);
    EXPECT_EQ(watch().nudges(), 3) << "every ball of the pile gets its nudge";
    Play(StallWatch::kPulseAfter + 1.0f);
    EXPECT_TRUE(watch().pulsing()) << "balls stranded on the board: restart must be offered";
    EXPECT_EQ(scene.ActiveBalls.size(), 3u) << "the watch never gives balls up";

    // A finger on the screen holds the pulse back until the player has let go for 5 s.
    scene.stallWatch().Reset();
    w.input->InjectTouch(0, pb::TouchPhase::Began, {10, 10});
    Play(StallWatch::kPulseAfter + 1.0f);
    EXPECT_FALSE(watch().pulsing()) << "pulsed under a finger";
    w.input->InjectTouch(0, pb::TouchPhase::Ended, {10, 10});
    Play(StallWatch::kPulseAfter + 0.5f);
    EXPECT_TRUE(watch().pulsing());
}

TEST_F(Stall, BallsRestingOnAClosedPinWaitForThePlayer) {
    // Two balls side by side on the pin's rod: the pile waits for the pin, untouched.
    Pin* pin = w.AddPin({0, 0, 0}, 3);
    w.AddWall({-1.6f, 0.6f, 0}, {0.2f, 1.4f, 1});
    w.AddWall({1.6f, 0.6f, 0}, {0.2f, 1.4f, 1});
    Ball* low = w.AddBall({-0.26f, 0.36f, 0});
    Ball* high = w.AddBall({0.26f, 0.36f, 0});
    Start();
    Play(1.0f);
    const glm::vec3 lowAt = low->transform().position(), highAt = high->transform().position();
    EXPECT_EQ(StallWatch::SupportOf(scene, *high), StallWatch::Support::Control);
    Play(StallWatch::kPulseAfter + 2.0f);
    EXPECT_EQ(watch().nudges(), 0);
    EXPECT_FALSE(watch().pulsing()) << "the player still has a move: no restart asked for";
    EXPECT_NEAR(glm::distance(low->transform().position(), lowAt), 0, 0.05f);
    EXPECT_NEAR(glm::distance(high->transform().position(), highAt), 0, 0.05f);
    // Once the pin is open the pin is no longer a move: the same balls would count as stranded.
    pin->OpenPin();
    EXPECT_FALSE(StallWatch::StillOperable(*pin));
}

TEST_F(Stall, MovingBallsAreNotAtRest) {
    // A ball drifting slowly (faster than the lost-ball speed) and one riding a platform that
    // moves up and down: neither has come to rest, so nothing is nudged.
    Ball* drifting = w.AddBall({-3, 2, 0});
    pb::GameObject* platform = w.AddWall({3, 0, 0}, {1.2f, 0.2f, 1});
    auto* body = platform->AddComponent<pb::Rigidbody>();
    body->SetKinematic(true);
    Ball* rider = w.AddBall({3, 0.36f, 0});
    Start();
    Play(0.3f);
    drifting->rb->SetUseGravity(false);
    drifting->rb->SetVelocity({0.05f, 0, 0});
    for (int i = 0; i < 400; ++i) {
        platform->transform().SetPosition({3, 0.6f * std::sin(float(i) * 0.02f), 0});
        drifting->rb->SetVelocity({0.05f, 0, 0});
        Play(LevelTestWorld::kDt);
    }
    EXPECT_EQ(watch().nudges(), 0);
    EXPECT_LT(watch().restSeconds(), 1.0f);
    EXPECT_EQ(scene.ActiveBalls.size(), 2u);
    EXPECT_GT(rider->transform().position().y, -0.5f) << "the rider fell off the platform";
}

TEST_F(Stall, ABallAtRestInStillWaterIsNudgedLikeOneOnTheBoardAndNeverGivenUp) {
    // Water is no control: a ball that came to rest on a still pool (pieces held in place) in a
    // closed cup is stranded like one on the glass.
    w.AddWall({0, -0.6f, 0}, {2.4f, 0.2f, 1});
    w.AddWall({-1.1f, 0.2f, 0}, {0.2f, 1.8f, 1});
    w.AddWall({1.1f, 0.2f, 0}, {0.2f, 1.8f, 1});
    for (float x = -0.88f; x <= 0.89f; x += 0.22f) {
        pb::GameObject* g = w.world->CreateObject("Water", w.root);
        g->transform().SetPosition({x, -0.39f, 0});
        g->SetLayer(4);
        g->AddComponent<pb::Rigidbody>()->SetConstraints(pb::RigidbodyConstraints::FreezeAll);
        g->AddComponent<pb::SphereCollider>(0.11f);
        w.scene->Waters.emplace_back(g->AddComponent<Water>());
    }
    Ball* ball = w.AddBall({0.05f, 0.2f, 0});
    Start();
    Play(1.0f);
    EXPECT_EQ(StallWatch::SupportOf(scene, *ball), StallWatch::Support::Board);
    Play(StallWatch::kNudgeAfter + 0.5f);
    EXPECT_EQ(watch().nudges(), 1);
    Play(StallWatch::kPulseAfter + 1.0f);
    EXPECT_TRUE(watch().pulsing());
    EXPECT_EQ(scene.ActiveBalls.size(), 1u);
}
