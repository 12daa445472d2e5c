// Component look-ups by class go through a number per class, learnt once: the answers must be
// those of a cast, for exact classes, bases, interfaces and classes not present.
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace pb {
namespace {

struct Shape : Component {};
struct Round : Shape {};
struct Square : Shape {};
struct Other : Component {};
struct Tappable {
    virtual ~Tappable() = default;
};
struct Button : Component, Tappable {
    int id = 0;
};

TEST(ComponentLookup, FindsByExactClassBaseAndInterfaceOnEveryObjectAlike) {
    World world;
    // The same questions on several objects: the later answers come from what was learnt.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameObject* g = world.CreateObject("g");
        auto* sq = g->AddComponent<Square>();
        auto* ro = g->AddComponent<Round>();
        auto* bu = g->AddComponent<Button>();
        bu->id = round;
        EXPECT_EQ(g->GetComponent<Round>(), ro);
        EXPECT_EQ(g->GetComponent<Square>(), sq);
        EXPECT_EQ(g->GetComponent<Shape>(), sq) << "the first of the base's classes";
        EXPECT_EQ(g->GetComponent<Other>(), nullptr);
        EXPECT_EQ(g->GetComponent<Button>()->id, round);
        EXPECT_EQ(g->GetComponent<Tappable>(), static_cast<Tappable*>(bu)) << "an interface beside Component";
        std::vector<Shape*> shapes;
        g->GetComponents(shapes);
        EXPECT_EQ(shapes, (std::vector<Shape*>{sq, ro}));
        EXPECT_EQ(sq->typeIndex(), g->GetComponent<Square>()->typeIndex());
        EXPECT_NE(sq->typeIndex(), ro->typeIndex());
        world.Destroy(sq);
        EXPECT_EQ(g->GetComponent<Shape>(), ro) << "a destroyed component is skipped";
    }
}

} // namespace
} // namespace pb
