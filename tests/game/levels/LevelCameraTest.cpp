#include "engine/render/Camera.h"
#include "game/levels/multiTargetCamera.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

class LevelCameraTest : public ::testing::Test {
protected:
    LevelTestWorld w;
    multiTargetCamera* follower = nullptr;
    pb::GameObject* target = nullptr;

    void SetUp() override {
        follower = w.camera->gameObject().AddComponent<multiTargetCamera>();
        follower->Init();
        follower->SetExtent({0, -10, 0}, {0, 3, 0});
        target = w.world.CreateObject("Target");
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
        EXPECT_GE(y, last);
        EXPECT_LE(y, 3.0f);
        last = y;
    }
    EXPECT_NEAR(last, 3.0f, 0.01f);
}

TEST_F(LevelCameraTest, KeepsTheXAndZItHadWhenSwitchedOn) {
    w.camera->transform().SetPosition({1.5f, 0, -20});
    follower->SetInteractable(true);
    target->transform().SetPosition({-4, 1, 0});
    w.camera->transform().SetPosition({3, 0, -20});
    w.StepSeconds(3);
    EXPECT_NEAR(w.camera->transform().position().x, 1.5f, 1e-3f);
    EXPECT_NEAR(w.camera->transform().position().z, -20.0f, 1e-3f);
    EXPECT_NEAR(w.camera->transform().position().y, 1.0f, 0.01f);
}

TEST_F(LevelCameraTest, TheZoomGoalFollowsTheSpreadAndTheViewEasesTowardsIt) {
    pb::GameObject* other = w.world.CreateObject("Other");
    other->transform().SetPosition({25, 0, 0});
    follower->AddTarget(*other);
    EXPECT_FLOAT_EQ(follower->ZoomGoal(), 25.0f);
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
