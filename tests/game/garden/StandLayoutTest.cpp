// The stand's shelves, restoring and saving, spawning, the queue and the fast-buy button.
#include "engine/core/DateTime.h"
#include "engine/ui/UiImage.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/FlowerStand.h"
#include "tests/game/garden/GardenTestWorld.h"

#include <gtest/gtest.h>

namespace gardentest {
namespace {

using game::Flower;

// Sets up the record, runs the first stand's Init and then reads its places, covers, locks and
// queue. The order matters: the record has to be filled before Init, which restores from it, and
// the stand is opened with StartScene before flowers are spawned. A spawned flower goes to the
// first free place, as a box with a placeholder when bought, or waits in the queue when it was won
// and the stand is full. A handle to a missing object counts as not shown.
bool Shown(const pb::Handle<pb::GameObject>& h) {
    return h && h->activeSelf();
}

// Each shop stage opens two more places after the first 4, up to 16: stage 3 gives 4 + 2 * 3 = 10.
// Covers go one by one at stages 1, 3 and 5. The locks mark the two closed places of a half-opened
// shelf, so they appear at odd stages, such as places 6 and 7 at stage 1.
struct ShelfCase {
    int shopStage;
    int openPlaces;
    std::vector<bool> coversShown;
    int lockA, lockB; // places carrying the two locks, -1 when hidden
};

void PrintTo(const ShelfCase& c, std::ostream* os) {
    *os << "ShopStage " << c.shopStage;
}

class ShelfLayout : public ::testing::TestWithParam<ShelfCase> {};

TEST_P(ShelfLayout, OpenPlacesCoversAndLocksFollowTheShopStage) {
    const ShelfCase& c = GetParam();
    GardenWorld g;
    g.Record().ShopStage = c.shopStage;
    g.stand->Init();
    EXPECT_EQ(g.stand->openShelf, c.openPlaces);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(g.stand->shelfs[i]), c.coversShown[i]) << "cover " << i;
    if (c.lockA < 0) {
        EXPECT_FALSE(Shown(g.stand->locks[0]));
        EXPECT_FALSE(Shown(g.stand->locks[1]));
    } else {
        // Both handles must be valid before they are dereferenced below.
        ASSERT_TRUE(Shown(g.stand->locks[0]) && Shown(g.stand->locks[1]));
        EXPECT_EQ(g.stand->locks[0]->transform().localPosition(), g.PlacePosition(c.lockA));
        EXPECT_EQ(g.stand->locks[1]->transform().localPosition(), g.PlacePosition(c.lockB));
    }
}

// Stage 40 would compute to 84 places and has to stop at 16.
INSTANTIATE_TEST_SUITE_P(ByStage, ShelfLayout,
                         ::testing::Values(ShelfCase{0, 4, {true, true, true}, -1, -1},
                                           ShelfCase{1, 6, {false, true, true}, 6, 7},
                                           ShelfCase{2, 8, {false, true, true}, -1, -1},
                                           ShelfCase{3, 10, {false, false, true}, 10, 11},
                                           ShelfCase{5, 14, {false, false, false}, 14, 15},
                                           ShelfCase{6, 16, {false, false, false}, -1, -1},
                                           ShelfCase{40, 16, {false, false, false}, -1, -1}));

TEST(StandRecord, RestoresSavedFlowersAndSavesAGiftBoxAsItsFlower) {
    GardenWorld g;
    // The order is type, stage, place, earning.
    g.Record().Flowers[2] = {1, 3, 2, 230};
    g.Record().Flowers[5] = {0, 0, 5, 0}; // earning 0: an empty entry
    g.stand->Init();
    Flower* f = g.At(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Type(), 1);
    EXPECT_EQ(f->Stage(), 3);
    EXPECT_EQ(f->Earning(), 230);
    EXPECT_TRUE(f->onPlace);
    EXPECT_EQ(g.At(5), nullptr);

    g.stand->StartScene();
    g.stand->Spawn(0, 2, 13, false); // a gift box: its placeholder takes place 0
    ASSERT_NE(g.At(0), nullptr);
    // Type -1 marks the placeholder that holds the place until the box is opened; the flower's own
    // values are saved in its stead.
    EXPECT_EQ(g.At(0)->Type(), -1);
    g.stand->SaveStand();
    EXPECT_EQ(g.Record().Flowers[0], (game::ShopSaver{0, 2, 0, 13})) << "the unopened box is already paid for";
    EXPECT_EQ(g.Record().Flowers[2], (game::ShopSaver{1, 3, 2, 230}));
    // The rate counts the placeholder of the unopened box too.
    EXPECT_EQ(g.Record().TotalEarningPerSecond, 230 + 13);
    // Spawn also remembers the flower, in the order type, stage, earning.
    EXPECT_EQ(g.Record().lastFlower, (game::LastFlower{0, 2, 13}));
}

TEST(StandSpawn, PurchaseDropsABoxOnTheFirstFreePlace) {
    GardenWorld g;
    g.Open();
    g.Put(0, 0, 0, 3);
    g.Put(1, 0, 0, 3);
    // Counted beforehand so that only the sound of this box is tested, whatever was played
    // earlier.
    const int boxSounds = g.Plays(game::SoundCollection::box_down);
    g.stand->Spawn(2, 4, 3900, false);
    Flower* holder = g.At(2);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Type(), -1);
    EXPECT_EQ(g.Plays(game::SoundCollection::box_down), boxSounds + 1);
    game::FlowerBox* box = g.world->FindComponent<game::FlowerBox>();
    ASSERT_NE(box, nullptr);
    // The box starts 15 above its place and falls straight down onto it.
    EXPECT_EQ(box->transform().position(), g.PlacePosition(2) + glm::vec3(0, 15, 0));
    g.StepSeconds(1.0f);
    EXPECT_TRUE(box->onPlace);
    EXPECT_EQ(box->transform().position(), g.PlacePosition(2));
}

TEST(StandQueue, AWonFlowerWaitsWhileTheStandIsFullAndDropsFromAboveIntoTheFreedPlace) {
    GardenWorld g;
    g.Open();
    // A new record has 4 open places, so this fills the stand. Place 3 gets stage 1 and differs
    // from the others.
    for (int i = 0; i < 4; ++i)
        g.Put(i, 0, i == 3 ? 1 : 0, 3);
    g.Record().margeStage[0] = 1; // stage 0 merges are known: the short merge
    // The last argument marks a won flower, which is queued because no place is free.
    g.stand->Spawn(1, 0, 25, true);
    ASSERT_EQ(g.stand->waitingFlowers.size(), 1u);
    Flower* waiting = g.stand->waitingFlowers[0].Get();
    // The flag turns false while the won flower is being brought and true again once the delivery
    // is done.
    EXPECT_FALSE(g.stand->veskOnPlace);
    g.StepSeconds(3.0f);
    EXPECT_FALSE(waiting->gameObject().activeSelf()) << "hidden at the waiting holder";
    EXPECT_TRUE(g.stand->veskOnPlace);

    // Merge place 0 into place 1: place 0 is freed and the queued flower falls into it.
    Flower* dragged = g.At(0);
    dragged->transform().SetLocalPosition(g.PlacePosition(1) + glm::vec3(0.3f, 0.2f, -1.5f));
    dragged->DropFigure();
    // Stops at the first frame the flower is visible, since the start height is checked right
    // after. The limit of 200 frames keeps a failure from looping forever.
    for (int i = 0; i < 200 && !waiting->gameObject().activeSelf(); ++i)
        g.Step();
    ASSERT_TRUE(waiting->gameObject().activeSelf());
    EXPECT_EQ(g.At(0), waiting);
    // Let go 10 above the place, it has fallen one step by the end of that frame.
    const glm::vec3 start = waiting->transform().localPosition() - g.PlacePosition(0);
    EXPECT_EQ(start.x, 0);
    // The tolerance is the distance fallen in one frame plus a little for rounding.
    EXPECT_NEAR(start.y, 10, g.kDt * waiting->speedPlace + 1e-3f);
    // Holds even if speedPlace is large enough to make the tolerance above very wide.
    EXPECT_GT(start.y, 9);
    g.StepSeconds(1.0f);
    EXPECT_EQ(waiting->transform().localPosition(), g.PlacePosition(0));
    // Landing must also take the flower out of the queue, or it could be dropped again.
    EXPECT_TRUE(g.stand->waitingFlowers.empty());
}

} // namespace
} // namespace gardentest
