#include "PhysicsFixture.h"

using namespace pb;
using namespace pb::test;

namespace {

using ContactEvents = PhysicsTest;

TEST_F(ContactEvents, BallSettlingOnFloorBeginsOnceAndStaysTouchingWhileAsleep) {
    GameObject* floor = Floor();
    auto* floorProbe = floor->AddComponent<Probe>();
    GameObject* ball = Ball({0, 1.0f, 0});
    auto* probe = ball->AddComponent<Probe>();

    Step(300); // long enough to land, settle and fall asleep
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.01f);
    EXPECT_EQ(probe->begins, 1);
    EXPECT_EQ(probe->ends, 0);
    EXPECT_EQ(floorProbe->begins, 1);
    EXPECT_EQ(floorProbe->ends, 0);

    ASSERT_EQ(probe->beginInfo.size(), 1u);
    const ContactInfo& hit = probe->beginInfo[0];
    EXPECT_EQ(hit.other, floor->GetComponent<Collider>());
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f); // from the floor towards the ball
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    EXPECT_GT(hit.relativeSpeed, 2.0f); // about sqrt(2 g 0.75) on impact
    EXPECT_NEAR(floorProbe->beginInfo[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(floorProbe->beginInfo[0].other, ball->GetComponent<Collider>());
}

TEST_F(ContactEvents, LeavingTheFloorEndsTheContactOnce) {
    Floor();
    GameObject* ball = Ball({0, 0.3f, 0});
    auto* probe = ball->AddComponent<Probe>();
    Step(60);
    ASSERT_EQ(probe->begins, 1);
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    Step(10);
    EXPECT_EQ(probe->ends, 1);
    EXPECT_EQ(probe->begins, 1);
}

// Bullet keeps points a little apart (up to ~0.0087 for these balls); only those within the slop touch.
struct GapCase {
    float gap;
    int begins;
};
class ContactSlop : public PhysicsTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(ContactSlop, OnlyPointsWithinTheSlopTouch) {
    Floor();
    GameObject* ball = Ball({0, 0.25f + GetParam().gap, 0});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* probe = ball->AddComponent<Probe>();
    Step(10);
    EXPECT_EQ(probe->begins, GetParam().begins);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ContactSlop,
                         ::testing::Values(GapCase{0.007f, 0}, GapCase{0.003f, 1}, GapCase{0.0f, 1},
                                           GapCase{-0.01f, 1}));

TEST_F(ContactEvents, EventsReachBothObjectsInPairOrderEveryRun) {
    // Three balls land on the floor in the same step; each pair begins once, lower ids first.
    Floor();
    std::vector<Collider*> order;
    for (int i = 0; i < 3; ++i) {
        GameObject* b = Ball({float(i) * 2.0f, 0.5f, 0});
        b->AddComponent<Probe>()->onBegin = [&order](Probe& p, const ContactInfo&) {
            order.push_back(p.GetComponent<Collider>());
        };
    }
    Step(60);
    ASSERT_EQ(order.size(), 3u);
    // The balls were made in order after the floor, so their ids rise with their index.
    EXPECT_LT(order[0]->transform().position().x, order[1]->transform().position().x);
    EXPECT_LT(order[1]->transform().position().x, order[2]->transform().position().x);
}

TEST_F(ContactEvents, DisabledColliderLeavesPhysicsAtOnce) {
    GameObject* floor = Floor();
    GameObject* ball = Ball({0, 0.3f, 0});
    Step(30);
    ASSERT_TRUE(physics->RayCast({0, 5, 0}, {0, -1, 0}, 10, ~0u).has_value());

    floor->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(floor->GetComponent<Collider>()->inPhysics());
    auto hit = physics->RayCast({0, 5, 0}, {0, -1, 0}, 10, ~0u);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, ball->GetComponent<Collider>()); // the floor is gone, the ball is not
    Step(30);
    EXPECT_LT(ball->transform().position().y, -0.5f);
}

TEST_F(ContactEvents, CompoundBodyReportsTheChildColliderThatTouched) {
    Floor();
    GameObject* body = world.CreateObject("dumbbell");
    body->transform().SetPosition({0, 1.0f, 0});
    body->AddComponent<Rigidbody>();
    GameObject* low = world.CreateObject("low", body);
    low->transform().SetLocalPosition({0, -0.5f, 0});
    auto* lowBall = low->AddComponent<SphereCollider>(0.2f);
    GameObject* high = world.CreateObject("high", body);
    high->transform().SetLocalPosition({0, 0.5f, 0});
    high->AddComponent<SphereCollider>(0.2f);
    auto* probe = body->AddComponent<Probe>();
    auto* lowProbe = low->AddComponent<Probe>();

    Step(20);
    ASSERT_GE(probe->begins, 1);
    EXPECT_EQ(probe->beginInfo[0].other->gameObject().name(), "floor");
    EXPECT_EQ(lowProbe->begins, probe->begins); // the child and the body's object both hear it
    EXPECT_EQ(lowBall->attachedRigidbody(), body->GetComponent<Rigidbody>());
    EXPECT_EQ(physics->bodyCount(), 2u); // floor + one compound
}

TEST_F(ContactEvents, RebuildingATouchingBodyKeepsItsContact) {
    Floor();
    GameObject* ball = Ball({0, 0.3f, 0});
    auto* probe = ball->AddComponent<Probe>();
    Step(200);
    ASSERT_EQ(probe->begins, 1);
    GameObject* bump = world.CreateObject("bump", ball); // the ball becomes a compound
    bump->transform().SetLocalPosition({0, 0.3f, 0});
    bump->AddComponent<SphereCollider>(0.1f);
    Step(5);
    EXPECT_EQ(probe->begins, 1);
    EXPECT_EQ(probe->ends, 0);
}

} // namespace
