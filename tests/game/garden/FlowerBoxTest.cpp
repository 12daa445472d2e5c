#include "engine/scene/World.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/GardenStateHooks.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

size_t Listening() { return game::OpenFlowerBox::OnBoxOpen.Count(); }

/// A gift box on its own holder, made and initialised the way the stand makes one.
struct BoxOnHolder {
    pb::GameObject* holder = nullptr;
    game::FlowerBox* box = nullptr;
};

BoxOnHolder MakeBox(pb::World& world, bool shut) {
    BoxOnHolder made;
    made.holder = world.CreateObject("Stand");
    made.holder->SetActive(!shut);
    made.box = world.CreateObject("Box", made.holder)->AddComponent<game::FlowerBox>();
    made.box->Init(1, 0, 5, nullptr, nullptr);
    return made;
}

// The list of box openings is shared by every world of the process: a box left on it after its
// world is gone is called by the next box that opens anywhere. A stand that is shut (the garden
// closed) makes boxes that never wake, so they get no OnDestroy.
TEST(FlowerBoxList, ABoxOnAShutStandLeavesNothingOnTheSharedListWhenItsWorldGoes) {
    const size_t before = Listening();
    auto world = std::make_unique<pb::World>();
    MakeBox(*world, true);
    world->Frame(1.0f / 60);
    world.reset();
    EXPECT_EQ(Listening(), before);

    // A second world in the same process opens a box of its own: only that box listens.
    pb::World second;
    BoxOnHolder open = MakeBox(second, false);
    EXPECT_EQ(Listening(), before + 1);
    second.Destroy(open.holder);
    second.Frame(1.0f / 60);
    EXPECT_EQ(Listening(), before);
}

TEST(FlowerBoxList, ABoxDestroyedBeforeItWokeLeavesNothingOnTheSharedList) {
    const size_t before = Listening();
    pb::World world;
    BoxOnHolder shut = MakeBox(world, true);
    world.Destroy(&shut.box->gameObject());
    world.Frame(1.0f / 60);
    EXPECT_EQ(Listening(), before);
}

TEST(FlowerBoxList, ABoxListensFromWhenItsStandOpensUntilItIsDestroyed) {
    const size_t before = Listening();
    pb::World world;
    BoxOnHolder shut = MakeBox(world, true);
    shut.holder->SetActive(true);
    EXPECT_EQ(Listening(), before + 1) << "the garden opened: the box waits for its opening";
    shut.holder->SetActive(false);
    shut.holder->SetActive(true);
    EXPECT_EQ(Listening(), before + 1) << "once however often the garden opens";
    world.Destroy(shut.holder);
    world.Frame(1.0f / 60);
    EXPECT_EQ(Listening(), before);
}

} // namespace
