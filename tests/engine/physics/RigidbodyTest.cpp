#include "PhysicsFixture.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

using namespace pb;
using namespace pb::test;

namespace {

using Bodies = PhysicsTest;
using C = RigidbodyConstraints;

TEST_F(Bodies, FrozenZKeepsTheBallInItsPlane) {
    // A ramp tilted about x would deflect the ball along z.
    GameObject* ramp = Box("ramp", {0, -1, 0}, {6, 0.2f, 6});
    ramp->transform().SetRotation(glm::angleAxis(glm::radians(25.0f), glm::vec3(1, 0, 0)));
    GameObject* ball = Ball({0, 0.5f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetConstraints(C::FreezePositionZ);
    rb->SetVelocity({1, 2, 3}); // before the body exists
    EXPECT_EQ(rb->velocity().z, 0.0f);
    Step(30);
    rb->SetVelocity({0, 1, -4}); // and after
    EXPECT_EQ(rb->velocity().z, 0.0f);
    EXPECT_FLOAT_EQ(rb->velocity().y, 1.0f);
    Step(60);
    EXPECT_EQ(ball->transform().position().z, 0.0f);
    EXPECT_GT(ball->transform().position().x, 0.3f);
    EXPECT_LT(ball->transform().position().y, 0.0f); // it did roll down the ramp
}

TEST_F(Bodies, SetConstraintsReplacesTheWholeSet) {
    GameObject* ball = Ball({0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(C::FreezePositionX | C::FreezePositionZ);
    rb->SetVelocity({1, 1, 1});
    Step(6);
    EXPECT_EQ(ball->transform().position().x, 0.0f);
    rb->SetConstraints(C::FreezePositionZ); // x is free again, z stays frozen
    EXPECT_EQ(rb->constraints(), C::FreezePositionZ);
    rb->SetVelocity({1, 1, 1});
    Step(6);
    EXPECT_GT(ball->transform().position().x, 0.05f);
    EXPECT_EQ(ball->transform().position().z, 0.0f);
}

TEST_F(Bodies, InstantaneousForcesChangeVelocityAtOnce) {
    struct Case {
        ForceMode mode;
        float expectedVx;
    };
    for (Case c : {Case{ForceMode::Impulse, 2.0f}, Case{ForceMode::VelocityChange, 4.0f}}) {
        for (bool created : {false, true}) {
            SCOPED_TRACE(int(c.mode) * 10 + created);
            GameObject* ball = Ball({0, 0, float(created) * 3});
            auto* rb = ball->GetComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetMass(2);
            if (created) Step();
            rb->AddForce({4, 0, 0}, c.mode);
            EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-5f);
        }
    }
}

TEST_F(Bodies, ContinuousDetectionStopsFastBallsAtThinPins) {
    Box("pin", {0, 0, 0}, {0.05f, 2, 2})->SetLayer(PhysicsLayers::kPin);
    GameObject* ball = Ball({-1, 0, 0}, 0.1f);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({60, 0, 0}); // one unit per step: ten radii
    Step(10);
    EXPECT_LT(ball->transform().position().x, 0.0f);
}

TEST_F(Bodies, GrowingRadiusLiftsABallRestingOnTheFloor) {
    Floor();
    GameObject* ball = world.CreateObject("ball");
    ball->transform().SetPosition({0, 0.1f, 0});
    ball->AddComponent<Rigidbody>();
    auto* sphere = ball->AddComponent<SphereCollider>(0.0f);
    auto* probe = ball->AddComponent<Probe>();
    Step(60);
    ASSERT_NEAR(ball->transform().position().y, 0.0f, 0.01f);
    for (float r = 0; r < 0.2f; r += 1.0f / 60.0f) {
        sphere->SetRadius(r);
        Step();
    }
    Step(30);
    EXPECT_NEAR(ball->transform().position().y, sphere->radius(), 0.01f);
    EXPECT_EQ(probe->begins, 1); // resized in place: the contact never broke
}

TEST_F(Bodies, ResizingKeepsTheBodyMoving) {
    GameObject* ball = Ball({0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({2, 0, 0});
    Step(5);
    ball->GetComponent<SphereCollider>()->SetRadius(0.5f);
    Step(5);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(ball->transform().position().x, 20.0f / 60.0f, 1e-3f);
}

TEST_F(Bodies, ScaleAppliesToShapes) {
    Floor();
    GameObject* ball = Ball({0, 2, 0}, 0.25f);
    ball->transform().SetLocalScale({2, 4, 2}); // the largest axis scales a sphere
    Step(120);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.01f);
}

// Code moving a body without a Rigidbody (a pin, a shutter) or a kinematic one pushes balls.
enum class Mover { StaticCollider, KinematicBody, ParentOfCollider };

class Pushing : public PhysicsTest, public ::testing::WithParamInterface<Mover> {};

TEST_P(Pushing, CodeDrivenBodyPushesABall) {
    Floor();
    GameObject* ball = Ball({0, 0.25f, 0});
    GameObject* driven = world.CreateObject("pusher");
    driven->transform().SetPosition({-1, 0.5f, 0});
    GameObject* pusher = driven;
    if (GetParam() == Mover::ParentOfCollider) pusher = world.CreateObject("blade", driven);
    pusher->AddComponent<BoxCollider>(glm::vec3(0.2f, 1, 1));
    if (GetParam() == Mover::KinematicBody) driven->AddComponent<Rigidbody>()->SetKinematic(true);
    Step(150); // the ball is asleep by now
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());

    float fastest = 0;
    for (int i = 0; i < 40; ++i) {
        driven->transform().Translate({0.05f, 0, 0});
        Step();
        fastest = std::max(fastest, ball->GetComponent<Rigidbody>()->velocity().x);
    }
    EXPECT_GT(ball->transform().position().x, 0.9f);
    EXPECT_GT(fastest, 2.0f); // pushed with the pusher's speed (3 m/s), not shoved out of overlap
    EXPECT_NEAR(driven->transform().position().x, 1.0f, 1e-4f) << "a driven body never moves on its own";
}

INSTANTIATE_TEST_SUITE_P(Movers, Pushing,
                         ::testing::Values(Mover::StaticCollider, Mover::KinematicBody, Mover::ParentOfCollider));

// A ball asleep on a shelf falls when the shelf goes, however it goes: Bullet itself wakes a
// sleeper only through a contact in a step where a moving body still touches it, so a shelf
// that clears it in one long frame or leaves the world would leave the ball in the air.
enum class Leaving { JumpsAwayInOneFrame, Deactivated, Destroyed, ColliderDisabled };

class SupportLeaves : public PhysicsTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(SupportLeaves, ASleepingBallFalls) {
    Floor(-5);
    GameObject* shelf = Box("shelf", {0, -0.1f, 0}, {2, 0.2f, 1});
    GameObject* ball = Ball({0, 0.25f, 0});
    Step(200);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());

    switch (GetParam()) {
    case Leaving::JumpsAwayInOneFrame: shelf->transform().Translate({6, 0, 0}); break;
    case Leaving::Deactivated: shelf->SetActive(false); break;
    case Leaving::Destroyed: world.Destroy(shelf); break;
    case Leaving::ColliderDisabled: shelf->GetComponent<BoxCollider>()->SetEnabled(false); break;
    }
    Step(30);
    EXPECT_LT(ball->transform().position().y, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Ways, SupportLeaves,
                         ::testing::Values(Leaving::JumpsAwayInOneFrame, Leaving::Deactivated, Leaving::Destroyed,
                                           Leaving::ColliderDisabled));

TEST_F(Bodies, ASleeperNextToAMovedBodyStaysAsleep) {
    // Only what touches the moved body wakes: balls asleep elsewhere keep sleeping.
    Floor();
    GameObject* near = Ball({0, 0.25f, 0});
    GameObject* far = Ball({5, 0.25f, 0});
    GameObject* post = Box("post", {-0.35f, 0.5f, 0}, {0.2f, 1, 1});
    Step(200);
    ASSERT_TRUE(near->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_TRUE(far->GetComponent<Rigidbody>()->IsSleeping());
    post->transform().Translate({-3, 0, 0});
    Step();
    EXPECT_FALSE(near->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_TRUE(far->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(Bodies, ASphereGrowingFromNothingStaysFinite) {
    // A ball born at radius 0 (it grows its collider in) on a static block, with rolling
    // friction: a point has no inertia for that friction to divide by.
    Floor();
    GameObject* seed = Ball({0, -0.01f, 0});
    auto* rb = seed->GetComponent<Rigidbody>();
    PhysicsMaterial rolling;
    rolling.rollingFriction = 0.004f;
    rb->SetMaterial(rolling);
    auto* sphere = seed->GetComponent<SphereCollider>();
    sphere->SetRadius(0);
    for (int i = 0; i < 60; ++i) {
        Step();
        const glm::vec3 p = seed->transform().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "frame " << i;
        if (i % 10 == 9) sphere->SetRadius(std::min(0.25f, sphere->radius() + 0.05f));
    }
    EXPECT_GT(seed->transform().position().y, -0.1f) << "it rests on the floor";
}

TEST_F(Bodies, ChildColliderMovedByCodeMovesWithinItsBody) {
    GameObject* body = world.CreateObject("body");
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* blade = world.CreateObject("blade", body);
    blade->AddComponent<BoxCollider>(glm::vec3(0.5f));
    Step();
    blade->transform().SetLocalPosition({3, 0, 0});
    Step();
    auto hit = physics->RayCast({3, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 0.25f, 1e-3f);
    EXPECT_NEAR(body->transform().position().x, 0.0f, 1e-5f); // the body itself stayed
}

TEST_F(Bodies, CodeWrittenPoseTeleportsAndKeepsVelocity) {
    GameObject* ball = Ball({0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Step(3);
    ball->transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_NEAR(ball->transform().position().x, 10 + 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(Bodies, SleepAndWake) {
    GameObject* ball = Ball({0, 5, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Step();
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    const float y = ball->transform().position().y;
    Step(10);
    EXPECT_EQ(ball->transform().position().y, y);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    Step(10);
    EXPECT_LT(ball->transform().position().y, y);
}

TEST_F(Bodies, GravityIsConfigurableAlsoForSleepers) {
    Floor();
    GameObject* ball = Ball({0, 0.25f, 0});
    Step(200);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    physics->SetGravity({0, 9.81f, 0});
    EXPECT_EQ(physics->gravity(), glm::vec3(0, 9.81f, 0));
    ball->GetComponent<Rigidbody>()->WakeUp();
    Step(30);
    EXPECT_GT(ball->transform().position().y, 1.0f);
}

TEST_F(Bodies, RigidbodyAddedToAStaticColliderTakesItOver) {
    Floor();
    GameObject* crate = Box("crate", {0, 2, 0}, {1, 1, 1});
    Step();
    const size_t bodies = physics->bodyCount();
    crate->AddComponent<Rigidbody>();
    Step(60);
    EXPECT_EQ(physics->bodyCount(), bodies); // the static body became the dynamic one
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);
    crate->GetComponent<Rigidbody>()->SetEnabled(false); // and back to static
    Step(5);
    EXPECT_EQ(physics->bodyCount(), bodies);
    EXPECT_TRUE(crate->GetComponent<Collider>()->inPhysics());
}

} // namespace
