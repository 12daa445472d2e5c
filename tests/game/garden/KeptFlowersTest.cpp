// Every flower the player won or bought outlives the game: the record's 16 entries, the waiting
// flowers' own key, a game killed between the two writes, and records too large to bring.
#include "engine/data/StorageSystem.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/WaitingFlowers.h"
#include "game/GameSetup.h"
#include "tests/game/garden/GardenRun.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <tuple>

using namespace game;

namespace {

using gardentest::GardenRun;
using Kept = GardenRun::Kept;

// Each case starts the game on a stored record, fills the open places and queues more flowers,
// kills the run, launches again and compares what came back with what was there. Placed and
// waiting flowers share the record's 16 entries, placed ones first; only waiting flowers that do
// not fit go under WaitingFlowers::kKey. Because key and record are written separately, each list
// in the key carries a tag of the record it belongs to, and loading picks the list by that tag.
// The last two tests check that text form and that choice directly, with no game running.
struct KeptCase {
    const char* what;
    int shopStage; // 0: 4 open places, 6: all 16
    // Flowers queued behind a stand whose open places are all taken.
    int queued;
    // Adds one flower that exists only in the stand's Type, Stage and Earing fields when the game
    // dies.
    bool wonNotBrought;
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.what; }

class KeptFlowersCase : public GardenRun, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptFlowersCase, EveryPlacedQueuedAndWonFlowerIsThereAfterAKill) {
    const KeptCase c = GetParam();
    // Doubled braces are fmt's escape for literal ones; only the ShopStage value is filled in.
    StoreRecord(fmt::format(R"({{"Level":9,"Technical":false,"FirstGame":false,"ShopStage":{}}})", c.shopStage));
    Launch();
    FlowerStand* stand = &Garden();
    std::vector<Kept> waiting = FillAndQueue(*stand, c.queued);
    const std::vector<Kept> placed = Placed(*stand);
    // Every open place must be taken, or the flowers meant to wait would have somewhere to stand.
    ASSERT_EQ(int(placed.size()), stand->openShelf);
    if (c.wonNotBrought) {
        // Won in a level after the visit: the win saves before the carrier brings it.
        stand->Type = 3;
        stand->Stage = 2;
        stand->Earing = 999;
        stand->KeepFlowers();
        GameC::Instance()->SaveLoadSystem().Save();
        // The won flower is the newest, so it is expected at the end of the queue.
        waiting.emplace_back(3, 2, 999);
    }
    Kill();

    Launch();
    // The pointer from the first run is dead after Kill, so the stand is fetched again.
    stand = &Garden();
    EXPECT_EQ(Placed(*stand), placed);
    EXPECT_EQ(Queue(*stand), waiting) << "every waiting flower, oldest first";
    EXPECT_EQ(GameC::Instance()->SaveLoadSystem().Data().Flowers.size(), size_t(FlowerStand::kPlaces))
        << "the record keeps its 16 entries";
    // With 4 placed, 14 queued and 1 won there are 19 flowers: 16 fill the record and 3 need the
    // key. With 4 placed and 5 queued, 9 fit and the key must be absent.
    EXPECT_EQ(Store().Has(WaitingFlowers::kKey), int(placed.size() + waiting.size()) > FlowerStand::kPlaces)
        << "the key is there only for flowers the record cannot hold";
}

// The totals are 20, 36, 19, 9 and 16. The last sits exactly on the limit, where the key must
// still be absent. Tests are named by index because the descriptions hold spaces, which test names
// do not allow.
INSTANTIATE_TEST_SUITE_P(
    Stands, KeptFlowersCase,
    ::testing::Values(KeptCase{"a full stand of 16, three queued and one won", 6, 3, true},
                      KeptCase{"a full stand of 16, twenty queued", 6, 20, false},
                      KeptCase{"4 places: twelve wait in the record, the rest under the key", 0, 14, true},
                      KeptCase{"4 places, a queue the record holds", 0, 5, false},
                      KeptCase{"a full stand of 16 and nothing waiting", 6, 0, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(GardenRun, AGameKilledBetweenTheKeyAndTheRecordFindsTheListSavedWithTheRecord) {
    // Four places: the record holds them and twelve waiting flowers, the key the last two.
    StoreRecord(R"({"Level":9,"Technical":false,"FirstGame":false})");
    Launch();
    FlowerStand* stand = &Garden();
    // Taken before place 0 changes; these older lists are what the second launch must bring back.
    const std::vector<Kept> queued = FillAndQueue(*stand, 14);
    const std::vector<Kept> placed = Placed(*stand);
    ASSERT_TRUE(Store().Has(WaitingFlowers::kKey));

    // A flower leaves place 0 and the first waiting one takes it: every entry of the record
    // moves. The key is written for that state; the game dies before the record is.
    Flower* gone = stand->Place(0)->Flower();
    world->Destroy(&gone->gameObject());
    stand->DropWaitingFlower();
    // No Save follows, so the stored record stays one state behind the key.
    stand->KeepFlowers();
    Kill();

    Launch();
    stand = &Garden();
    EXPECT_EQ(Placed(*stand), placed);
    EXPECT_EQ(Queue(*stand), queued) << "the list saved with that record, not the newer one";
}

TEST_F(GardenRun, AnEditedRecordWithThousandsOfWaitingFlowersKeepsThePlacedOnesAndTheFirstHundred) {
    std::string flowers;
    for (int i = 0; i < 4; ++i)
        flowers += fmt::format(R"({{"Type":{},"Stage":0,"place":{},"earning":3}},)", i, i);
    // Place -1 marks a waiting flower. The earning 10 + i differs for each one, so a lost or
    // reordered entry shows.
    for (int i = 0; i < 1000; ++i)
        flowers += fmt::format(R"({{"Type":{},"Stage":{},"place":-1,"earning":{}}},)", i % 4, i % 3, 10 + i);
    // Drops the comma after the last entry, which would make the JSON invalid.
    flowers.pop_back();
    const std::string text = R"({"Level":9,"Technical":false,"FirstGame":false,"Flowers":[)" + flowers + "]}";
    StoreRecord(text);
    Launch();
    EXPECT_EQ(Store().GetString("Data.corrupt"), text) << "the refused flowers are kept aside, not deleted";
    FlowerStand& stand = Garden();
    EXPECT_EQ(Placed(stand), (std::vector<Kept>{{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {3, 0, 3}}));
    const std::vector<Kept> queue = Queue(stand);
    ASSERT_EQ(queue.size(), WaitingFlowers::kMost);
    EXPECT_EQ(queue.front(), (Kept{0, 0, 10}));
    // With 100 kept, the last is i = 99: type 99 % 4 = 3, stage 99 % 3 = 0, earning 109.
    EXPECT_EQ(queue.back(), (Kept{3, 0, 10 + int(WaitingFlowers::kMost) - 1})) << "the first ones, in order";
}

TEST_F(GardenRun, PrintSaveShowsTheFlowersWaitingBeyondTheRecord) {
    StoreRecord(R"({"Level":9,"Technical":false,"FirstGame":false,"ShopStage":6})");
    Launch();
    // All 16 places are taken, so both queued flowers lie beyond the record and can only be
    // printed from the key.
    FillAndQueue(Garden(), 2);
    Kill();
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(PrintSave(dir.path()), 0);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Skips the first printed line and keeps the rest, including its final newline.
    const std::string second = printed.substr(printed.find('\n') + 1);
    EXPECT_EQ(second, R"({"waitingFlowers":[{"Type":0,"Stage":0,"earning":200},{"Type":1,"Stage":1,"earning":201}]})"
                      "\n");
}

TEST(WaitingFlowersText, OwnTextsReadBackAndOthersAreRefused) {
    const std::vector<WaitingFlowers::Version> versions = {{"a1", {{0, 1, 6}}}, {"b2", {{2, 0, 40}, {1, 3, 9}}}};
    std::vector<WaitingFlowers::Version> back;
    ASSERT_TRUE(WaitingFlowers::FromText(WaitingFlowers::ToText(versions), back));
    EXPECT_EQ(back, versions);
    // Among these are a wrong outer type, a wrong element type, a number as tag, a string as Type,
    // an earning too large for an int and very deep nesting.
    for (const char* text :
         {"", "{}", "[1]", R"([{"for":1,"Flowers":[]}])", R"([{"for":"a","Flowers":[{"Type":"0"}]}])",
          R"([{"for":"a","Flowers":[{"Type":0,"Stage":0,"earning":99999999999}]}])",
          "[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WaitingFlowers::FromText(text, back));
    }
}

TEST(WaitingFlowersText, TheListThatGoesWithARecordIsTheNewestWithItsTag) {
    const std::vector<ShopSaver> a(16, ShopSaver{0, 1, 0, 6}), b(16, ShopSaver{0, 2, 0, 7});
    const std::vector<WaitingFlowers::Version> versions = {{WaitingFlowers::Tag(a), {{1, 0, 1}}},
                                                           {WaitingFlowers::Tag(b), {{2, 0, 2}}}};
    bool matched = false;
    EXPECT_EQ(WaitingFlowers::For(versions, a, &matched), (std::vector<LastFlower>{{1, 0, 1}}));
    EXPECT_TRUE(matched);
    EXPECT_EQ(WaitingFlowers::For(versions, b, &matched), (std::vector<LastFlower>{{2, 0, 2}}));
    // Default entries differ from both a and b, so neither tag fits and the last list in the
    // vector is taken.
    const std::vector<ShopSaver> other(16);
    EXPECT_EQ(WaitingFlowers::For(versions, other, &matched), (std::vector<LastFlower>{{2, 0, 2}}))
        << "a record from elsewhere takes the newest list";
    // The flag was true after the first lookup, so a miss has to clear it and not just leave it
    // alone.
    EXPECT_FALSE(matched);
}

} // namespace
