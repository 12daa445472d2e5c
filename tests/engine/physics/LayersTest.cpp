/*
 * Covers the layer table by itself, then its effect on simulated bodies. The first test uses a
 * bare PhysicsLayers object; the LayerMatrix tests edit the table owned by the running
 * PhysicsWorld and watch whether a ball rests on the floor or drops through it. They change the
 * rules before the first step, after an object has settled, and while a contact is already open.
 */
#include "PhysicsFixture.h"

using namespace pb;
using namespace pb::test;

namespace {

TEST(PhysicsLayers, DefaultNamesAndMatrix) {
    PhysicsLayers l;
    const std::pair<const char*, int> named[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2},
                                                 {"Water", 4},   {"UI", 5},            {"Bomb", 8},
                                                 {"Obstacle", 9}, {"Blocks", 10},      {"Pin", 11},
                                                 {"Constant", 12}};
    for (auto [name, layer] : named) {
        EXPECT_EQ(l.NameToLayer(name), layer) << name;
        EXPECT_EQ(l.LayerToName(layer), name);
    }
    EXPECT_EQ(PhysicsLayers::kPin, 11);
    EXPECT_EQ(l.NameToLayer("Nope"), -1);
    EXPECT_EQ(l.NameToLayer(""), -1); // free layers have empty names
    EXPECT_EQ(l.LayerToName(3), "");
    EXPECT_EQ(l.LayerToName(32), "");
    for (int a = 0; a < PhysicsLayers::kCount; ++a) EXPECT_EQ(l.CollisionMask(a), ~0u);

    // The matrix is symmetric: the pair is written as (8, 11) and read back as (11, 8). Only bit
    // 11 leaves the mask of layer 8, and GetMask skips the unknown name, giving 0x300.
    l.SetCollision(8, 11, false);
    EXPECT_FALSE(l.Collides(11, 8));
    EXPECT_TRUE(l.Collides(8, 8));
    EXPECT_EQ(l.CollisionMask(8), ~(1u << 11));
    EXPECT_EQ(l.GetMask({"Bomb", "Obstacle", "Nope"}), (1u << 8) | (1u << 9));
}

using LayerMatrix = PhysicsTest;

TEST_F(LayerMatrix, BallFallsThroughALayerItDoesNotCollideWith) {
    physics->layers().SetCollision(0, PhysicsLayers::kPin, false);
    GameObject* pin = Floor();
    pin->SetLayer(PhysicsLayers::kPin);
    auto* probe = pin->AddComponent<Probe>();
    // The ball's lowest point starts at y = 0.25, above the floor, so passing y = -1 means it
    // crossed the whole slab.
    GameObject* ball = Ball({0, 0.5f, 0});
    Step(40);
    EXPECT_LT(ball->transform().position().y, -1.0f);
    EXPECT_EQ(probe->begins, 0);
}

TEST_F(LayerMatrix, ChangingAnObjectsLayerTakesEffect) {
    physics->layers().SetCollision(0, PhysicsLayers::kPin, false);
    Floor();
    GameObject* ball = Ball({0, 0.3f, 0});
    Step(30);
    ASSERT_NEAR(ball->transform().position().y, 0.25f, 0.01f);
    ball->SetLayer(PhysicsLayers::kPin);
    // RefreshLayer follows SetLayer here, before the ray and the next steps depend on the new
    // layer.
    physics->RefreshLayer(*ball);
    // The ball's top is near y = 0.5, above the floor at 0, so a ray from above would meet the
    // ball first if it still counted as layer 0.
    auto hit = physics->RayCast({0, 5, 0}, {0, -1, 0}, 10, 1u); // the default layer only
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), "floor");
    ball->GetComponent<Rigidbody>()->WakeUp();
    Step(30);
    EXPECT_LT(ball->transform().position().y, -1.0f);
}

TEST_F(LayerMatrix, MatrixChangeAppliesToPairsThatAlreadyTouch) {
    GameObject* floor = Floor();
    GameObject* ball = Ball({0, 0.3f, 0});
    auto* probe = floor->AddComponent<Probe>();
    Step(30);
    ASSERT_EQ(probe->begins, 1);
    // Ball and floor are both on layer 0, so this clears the layer's collision with itself. The
    // open contact must then close with one end event.
    physics->layers().SetCollision(0, 0, false);
    ball->GetComponent<Rigidbody>()->WakeUp();
    Step(30);
    EXPECT_EQ(probe->ends, 1);
    EXPECT_LT(ball->transform().position().y, -1.0f);
}

} // namespace
