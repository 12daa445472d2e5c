/*
 * Casts rays through a short row of boxes and checks which ones are reported, at what distance and
 * in what order. The fixture's SetUp rebuilds the row for every test, and Mask turns layer names
 * into the bits a ray accepts. The tests vary mask, trigger flag and length, then cover disabled
 * collisions, sorting, a ray starting inside a box, and bodies that were just added or moved.
 */
#include "PhysicsFixture.h"

#include <limits>

using namespace pb;
using namespace pb::test;

namespace {

// Along +x from the origin: a trigger at 3, an obstacle at 5 and a bomb at 8 (each 1 wide).
class Raycasts : public PhysicsTest {
protected:
    // The near faces lie half a unit before the centres, at x = 2.5, 4.5 and 7.5; these are the
    // expected distances. The trigger keeps its default layer.
    void SetUp() override {
        const PhysicsLayers& l = physics->layers();
        trigger = Box("trigger", {3, 0, 0}, {1, 1, 1}, true);
        obstacle = Box("obstacle", {5, 0, 0}, {1, 1, 1});
        obstacle->SetLayer(l.NameToLayer("Obstacle"));
        bomb = Box("bomb", {8, 0, 0}, {1, 1, 1});
        bomb->SetLayer(l.NameToLayer("Bomb"));
    }
    uint32_t Mask(std::initializer_list<std::string_view> names) const { return physics->layers().GetMask(names); }
    GameObject* trigger = nullptr;
    GameObject* obstacle = nullptr;
    GameObject* bomb = nullptr;
};

TEST_F(Raycasts, MaskAndTriggersChooseTheClosestHit) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        uint32_t mask;
        bool triggers;
        float maxDistance;
        const char* expect; // null: no hit
        float distance;
    };
    // An infinite length must work like a finite one. The "too short" ray ends at 2.0, half a unit
    // before the first face at 2.5.
    const Case cases[] = {
        {"everything", ~0u, true, inf, "trigger", 2.5f},
        {"no triggers", ~0u, false, inf, "obstacle", 4.5f},
        {"bomb only", Mask({"Bomb"}), true, inf, "bomb", 7.5f},
        {"bomb or obstacle", Mask({"Bomb", "Obstacle"}), true, 100, "obstacle", 4.5f},
        {"too short", ~0u, true, 2.0f, nullptr, 0},
        {"empty mask", 0u, true, inf, nullptr, 0},
        {"pins only", 1u << PhysicsLayers::kPin, true, inf, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = physics->RayCast({0, 0, 0}, {1, 0, 0}, c.maxDistance, c.mask, c.triggers);
        if (!c.expect) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->gameObject().name(), c.expect);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along x, so the hit's x equals its distance; the
        // normal points back towards the start.
        EXPECT_NEAR(hit->point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    }
}

TEST_F(Raycasts, LayersThatDoNotCollideWithTheDefaultLayerAreStillHit) {
    // Bullet's own filter also asks the body's mask about the ray's group; ours asks the mask only.
    PhysicsLayers& l = physics->layers();
    // The loop also clears the bomb layer against itself and the default layer, so no pair
    // involving it collides any more. The mask given to the ray must still find it.
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) l.SetCollision(l.NameToLayer("Bomb"), layer, false);
    Step();
    auto hit = physics->RayCast({0, 0, 0}, {1, 0, 0}, 100, Mask({"Bomb"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->gameObject(), bomb);
}

TEST_F(Raycasts, AllHitsAreSortedByDistance) {
    // Created last but spanning x 3.75..4.25, it belongs second in the result, so creation order
    // cannot pass for sorting.
    Box("near obstacle", {4, 0, 0}, {0.5f, 1, 1})->SetLayer(physics->layers().NameToLayer("Obstacle"));
    // The direction has length 2 on purpose: callers need not normalise it.
    auto hits = physics->RayCastAll({0, 0, 0}, {2, 0, 0}, 100);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "trigger");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "near obstacle");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "obstacle");
    EXPECT_EQ(hits[3].collider->gameObject().name(), "bomb");
    EXPECT_EQ(physics->RayCastAll({0, 0, 0}, {1, 0, 0}, 100, ~0u, false).size(), 3u);
}

TEST_F(Raycasts, RayStartingInsideAVolumeDoesNotHitIt) {
    // The start is the obstacle's centre. The trigger lies behind it, which leaves the bomb's face
    // 2.5 units ahead as the first hit.
    auto hit = physics->RayCast({5, 0, 0}, {1, 0, 0}, 100, ~0u);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->gameObject(), bomb);
}

TEST_F(Raycasts, SeesBodiesAtOnceAndTheirNewPlaces) {
    GameObject* ball = Ball({1, 0, 0}, 0.25f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    // No step has run since the ball was created, so a new body must be visible to rays
    // immediately. Its near side is at 1 - 0.25 = 0.75.
    auto hit = physics->RayCast({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->gameObject(), ball);
    EXPECT_NEAR(hit->distance, 0.75f, 1e-3f);

    obstacle->transform().SetPosition({5, 10, 0}); // moved by code: seen after the next step
    Step();
    // The other objects are near y = 0, so at y = 10 only the moved obstacle can be hit.
    hit = physics->RayCast({0, 10, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->gameObject(), obstacle);
}

} // namespace
