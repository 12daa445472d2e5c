/*
 * Checks when a FixedJoint enters and leaves the simulation, and what its bodies do afterwards.
 * The parameterised tests run once against the world and once against a kinematic body, with Plank
 * building either setup. They destroy the joint between steps and from inside a contact hook,
 * where its removal shows in jointCount only later. The last test ties the joint's presence to
 * whether its connected body is active.
 */
#include "PhysicsFixture.h"

using namespace pb;
using namespace pb::test;

namespace {

enum class Anchor { World, KinematicBody };

class Joints : public PhysicsTest, public ::testing::WithParamInterface<Anchor> {
protected:
    // Without a connected body the joint holds the plank to the world. The hook spans x -1.3..-1.1
    // and the plank starts at x = -1, so the two never touch and only the joint carries the plank.
    GameObject* Plank() {
        GameObject* plank = world.CreateObject("plank");
        plank->transform().SetPosition({0, 3, 0});
        plank->AddComponent<Rigidbody>();
        plank->AddComponent<BoxCollider>(glm::vec3(2, 0.2f, 0.5f));
        auto* joint = plank->AddComponent<FixedJoint>();
        if (GetParam() == Anchor::KinematicBody) {
            GameObject* hook = Box("hook", {-1.2f, 3, 0}, {0.2f, 0.2f, 0.2f});
            hook->AddComponent<Rigidbody>()->SetKinematic(true);
            joint->SetConnectedBody(hook->GetComponent<Rigidbody>());
        }
        return plank;
    }
};

TEST_P(Joints, HeldPlankFallsOnceTheJointIsDestroyed) {
    GameObject* plank = Plank();
    Step(200); // held long enough to fall asleep
    EXPECT_EQ(physics->jointCount(), 1u);
    EXPECT_NEAR(plank->transform().position().y, 3.0f, 0.01f);
    EXPECT_TRUE(plank->GetComponent<Rigidbody>()->IsSleeping());

    // Destroying the joint has to wake the plank as well: a body left asleep would hang at y = 3
    // with nothing holding it.
    world.Destroy(plank->GetComponent<FixedJoint>());
    EXPECT_EQ(physics->jointCount(), 0u);
    EXPECT_FALSE(plank->GetComponent<Rigidbody>()->IsSleeping());
    Step(30);
    EXPECT_LT(plank->transform().position().y, 2.0f);
}

TEST_P(Joints, RemovingTheJointInsideAContactHookIsSafe) {
    GameObject* plank = Plank();
    Step(10);
    GameObject* ball = Ball({0.5f, 4, 0});
    ball->AddComponent<Probe>()->onBegin = [&](Probe&, const ContactInfo& info) {
        // The ball may report other contacts too; only the one with the plank triggers the
        // removal.
        if (&info.other->gameObject() != plank) return;
        world.Destroy(plank->GetComponent<FixedJoint>());
        EXPECT_EQ(physics->jointCount(), 1u); // the constraint leaves after the dispatch
    };
    Step(60);
    EXPECT_EQ(physics->jointCount(), 0u);
    EXPECT_LT(plank->transform().position().y, 2.5f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, Joints, ::testing::Values(Anchor::World, Anchor::KinematicBody));

TEST_F(PhysicsTest, JointWaitsForItsConnectedBodyAndBreaksWithIt) {
    GameObject* a = Ball({0, 2, 0});
    GameObject* b = Ball({1, 2, 0});
    // With b inactive the joint has only one usable body, so it must stay out of the simulation
    // until b returns.
    b->SetActive(false);
    auto* joint = a->AddComponent<FixedJoint>();
    joint->SetConnectedBody(b->GetComponent<Rigidbody>());
    Step();
    EXPECT_FALSE(joint->inPhysics());
    b->SetActive(true);
    Step();
    EXPECT_TRUE(joint->inPhysics());
    Step(30); // the pair falls as one, keeping its spacing
    EXPECT_NEAR(glm::length(b->transform().position() - a->transform().position()), 1.0f, 1e-3f);
    // No step follows: the joint must be gone as soon as b is deactivated, before the solver runs
    // again.
    b->SetActive(false);
    EXPECT_FALSE(joint->inPhysics());
    EXPECT_EQ(physics->jointCount(), 0u);
}

} // namespace
