// The second stand: where it departs from the first, and the saved entries the two share.
#include "engine/core/DateTime.h"
#include "engine/data/Templates.h"
#include "engine/scene/World.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/FlowerStandTwo.h"
#include "game/garden/Watering.h"
#include "tests/game/garden/GardenTestWorld.h"

#include <gtest/gtest.h>

namespace gardentest {
namespace {

using game::Flower;
using game::FlowerStand;
using game::FlowerStandTwo;

/// The garden world with the second stand loaded from its template beside the first.
struct TwoStands {
    // Holds the world both stands live in, along with the record they share; `two` merely points
    // into it.
    GardenWorld g;
    FlowerStandTwo* two = nullptr;

    // Throws on failure because gtest's ASSERT macros return from the function and cannot be used
    // in a constructor.
    TwoStands() {
        pb::GameObject* o = pb::Instantiate(*g.world, "templates/garden/FlowerStandTwo.json", nullptr, glm::vec3(0));
        two = o ? o->GetComponent<FlowerStandTwo>() : nullptr;
        if (!two) throw std::runtime_error("the second stand template did not load");
    }
    // Init restores from the record and StartScene opens the stand, so a test must change the
    // record before calling this.
    void Open() {
        two->Init();
        two->StartScene();
    }
    // Null both for a place that does not exist and for one with no flower.
    Flower* At(int index) const {
        game::PlaceOnFlowerStand* p = two->Place(index);
        return p ? p->Flower() : nullptr;
    }
};

// Encodes a moment `ago` before the world's fake clock in the form the record stores. A negative
// span gives a moment in the future, which is how a clock set back is imitated.
int64_t CodeOf(GardenWorld& g, pb::TimeSpan ago) {
    return (pb::DateTime::Now(g.world->dateTime()) - ago).ToBinary();
}

TEST(SecondStand, AFreshRecordStartsWithAChamomileOnPlaceZero) {
    TwoStands s;
    // Guards the setup: the starter depends on this flag being true in a new record.
    ASSERT_TRUE(s.g.Record().FirstGame);
    s.Open();
    Flower* starter = s.At(0);
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->Type(), 0);
    EXPECT_EQ(starter->Stage(), 0);
    EXPECT_EQ(starter->Earning(), 3);
    EXPECT_TRUE(starter->onPlace);
    EXPECT_EQ(starter->PlaceOnFlowerStand(), s.two->Place(0));
    // Opening clears the flag, so the starter is given only once.
    EXPECT_FALSE(s.g.Record().FirstGame);
    EXPECT_EQ(s.g.Record().Flowers[0].earning, 3) << "the starter is saved like any flower";
}

TEST(SecondStand, AKnownRecordGetsNoStarter) {
    TwoStands s;
    s.g.Record().FirstGame = false;
    s.Open();
    EXPECT_EQ(s.At(0), nullptr);
}

// One absence, judged by either stand from the same saved flowers.
struct AwayCase {
    const char* name;
    bool second;
    int64_t secondsAway;
    int collected;
};

void PrintTo(const AwayCase& c, std::ostream* os) {
    *os << c.name;
}

class StandAwayEarnings : public ::testing::TestWithParam<AwayCase> {};

TEST_P(StandAwayEarnings, FollowTheStandsOwnRule) {
    const AwayCase& c = GetParam();
    TwoStands s;
    s.g.Record().FirstGame = false;
    // The entries read type, stage, place, earning, so these two flowers earn 4 + 6 = 10 a second.
    s.g.Record().Flowers[1] = {0, 2, 1, 4};
    s.g.Record().Flowers[2] = {0, 2, 2, 6};
    s.g.Record().DateTime = CodeOf(s.g, pb::TimeSpan::FromSeconds(double(c.secondsAway)));
    // Both stands are driven through the base type; Init alone settles the absence, without
    // opening the stand.
    FlowerStand& stand = c.second ? *s.two : *s.g.stand;
    stand.Init();
    EXPECT_EQ(stand.CollectCoins(), c.collected);
}

// Two days are 172800 s. The first stand counts 43000 of them and pays a sixteenth: 430000 / 16 =
// 26875. The second pays 10 for every second, 1728000. A negative absence pays nothing rather than
// taking coins away.
INSTANTIATE_TEST_SUITE_P(
    Absences, StandAwayEarnings,
    ::testing::Values(AwayCase{"first stand, two days: capped and a sixteenth", false, 2 * 86400, 10 * 43000 / 16},
                      AwayCase{"second stand, two days: the whole rate, no cap", true, 2 * 86400, 10 * 2 * 86400},
                      AwayCase{"second stand, the clock set back", true, -3600, 0}));

// `booked` goes into LeykaTime and must not influence the result; only the minutes since the start
// do.
struct BoostCase {
    int minutesAgo;
    int booked;
    bool active;
};

void PrintTo(const BoostCase& c, std::ostream* os) {
    *os << c.minutesAgo << " min ago, " << c.booked << " booked";
}

class SecondStandBoost : public ::testing::TestWithParam<BoostCase> {};

TEST_P(SecondStandBoost, IsJudgedByElapsedTimeAloneOnTheFirstStand) {
    const BoostCase& c = GetParam();
    TwoStands s;
    s.g.Record().FirstGame = false;
    s.g.Record().LeykaTime = c.booked;
    s.g.Record().WateringStartTime = CodeOf(s.g, pb::TimeSpan::FromMinutes(c.minutesAgo));
    s.g.stand->BoosterIndex = c.active ? 1.0f : 0.5f; // the opposite, so the opening must set it
    s.Open();
    // 0.5 is the boosted value and 1 the normal one. It is read from the first stand although the
    // second was opened.
    EXPECT_FLOAT_EQ(s.g.stand->BoosterIndex, c.active ? 0.5f : 1.0f);
    // An expired boost clears the booked time; a running one leaves it alone.
    EXPECT_EQ(s.g.Record().LeykaTime, c.active ? c.booked : 0);
    EXPECT_EQ(s.two->WateringLastTime, c.minutesAgo);
    EXPECT_EQ(s.g.screen->wateringPanels, 0) << "the second stand offers no watering";
}

// The limit is 30 minutes: 29 is still active, 30 is not, even with 600 booked, and 5 is active
// with nothing booked.
INSTANTIATE_TEST_SUITE_P(Openings, SecondStandBoost,
                         ::testing::Values(BoostCase{29, 30, true}, BoostCase{30, 30, false},
                                           BoostCase{30, 600, false}, BoostCase{5, 0, true}));

TEST(SecondStand, MergeLimitsLetIncognitoFlowersGrow) {
    struct Limit {
        int type, first, second;
    };
    // -1 means the type never merges. The stands differ only for type 4, which the second lets
    // grow to stage 15.
    for (const Limit& l : {Limit{0, 9, 9}, Limit{1, 11, 11}, Limit{2, 13, 13}, Limit{3, 15, 15}, Limit{4, -1, 15},
                           Limit{5, -1, -1}}) {
        EXPECT_EQ(FlowerStand::MergeLimit(l.type), l.first) << "type " << l.type;
        EXPECT_EQ(FlowerStandTwo::MergeLimit(l.type), l.second) << "type " << l.type;
    }
}

TEST(SecondStand, TwoIncognitoFlowersOfStageThreeMergeIntoStageFour) {
    TwoStands s;
    s.g.Record().FirstGame = false;
    s.Open();
    // Builds a resting flower by hand, as GardenWorld::Put serves the first stand. Place and
    // flower are linked in both directions, and onPlace is set last, once everything is connected.
    auto put = [&](int index) {
        game::PlaceOnFlowerStand* place = s.two->Place(index);
        pb::GameObject* o =
            pb::Instantiate(*s.g.world, s.two->flowerTemplate, &s.two->gameObject(), place->transform().position());
        auto* f = o->GetComponent<Flower>();
        f->Init(4, 3, 5, false);
        place->SetFlower(f);
        f->SetPlaceOnFlowerStand(place);
        s.two->InstantiateBoxFlower(*f);
        f->onPlace = true;
        return f;
    };
    Flower* a = put(0);
    // A handle, since this flower is destroyed by the merge and must be seen to be gone.
    const pb::Handle<Flower> b(put(1));
    a->TakeFigure(glm::vec2(0));
    a->transform().SetLocalPosition(s.two->Place(1)->transform().localPosition() + glm::vec3(0.2f, 0.2f, -1.5f));
    a->DropFigure();

    // A first merge: the grown flower holds its new stage while the reveal still hides it.
    Flower* grown = s.At(1);
    ASSERT_NE(grown, nullptr);
    EXPECT_FALSE(b);
    EXPECT_EQ(grown->Stage(), 4);
    // Bit 3 of type 4 is recorded at the drop, before the reveal has finished.
    EXPECT_NE(s.g.Record().margeStage[4] & (1 << 3), 0);
    EXPECT_FALSE(grown->gameObject().activeSelf());
    // 4.3 s and then 0.3 s more enclose the 4.45 s mark; the first stand's 3 s reveal would
    // already be over.
    s.g.StepSeconds(4.3f);
    EXPECT_FALSE(grown->gameObject().activeSelf()) << "the second stand's reveal lasts 4.45 s";
    s.g.StepSeconds(0.3f);
    EXPECT_TRUE(grown->gameObject().activeSelf());
    // Checked again because raising the stage a second time when the reveal ends would give 5.
    EXPECT_EQ(grown->Stage(), 4) << "raised once, at the start";
}

TEST(SecondStand, TheSpawnButtonDropsAFreeBoxOfTheLastFlowerBought) {
    TwoStands s;
    s.g.Record().FirstGame = false;
    // Type 1, stage 2, earning 9: what the button should drop again.
    s.g.Record().lastFlower = {1, 2, 9};
    s.g.controller->SetCoins(0);
    s.Open();
    s.two->SpawnButton();
    Flower* placeholder = s.At(0);
    ASSERT_NE(placeholder, nullptr) << "a box lands on the first free place even with no coins";
    // The placeholder carries the earning of the flower inside the box.
    EXPECT_EQ(placeholder->Earning(), 9);
    EXPECT_EQ(s.g.Plays(game::SoundCollection::box_down), 1);
    EXPECT_TRUE(s.g.shop->tabs.empty() || s.g.shop->checks == 0);
}

TEST(SecondStand, OnANewRecordTheSpawnButtonGivesAChamomileWithEarningFour) {
    TwoStands s;
    s.g.Record().FirstGame = false;
    s.Open();
    s.two->SpawnButton();
    Flower* placeholder = s.At(0);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Stage(), 0);
    // Without a remembered purchase the earning is 4, not the 3 of the starter flower.
    EXPECT_EQ(placeholder->Earning(), 4);
}

TEST(SecondStand, OpeningAndClosingItLeavesTheFirstStandsSavedFlowersAsTheyWere) {
    TwoStands s;
    game::SaveLoadData& data = s.g.Record();
    data.FirstGame = false;
    // Stage 2 opens 8 places, so the flower on place 7 stands on an open one.
    data.ShopStage = 2;
    data.Flowers[0] = {0, 3, 0, 12};
    data.Flowers[2] = {1, 5, 2, 40};
    data.Flowers[5] = {2, 1, 5, 70};
    data.Flowers[7] = {3, 0, 7, 300};
    s.g.Open();
    s.g.stand->StopScene();
    // A copy, not a reference; otherwise the comparison below would set the record against itself.
    const auto before = data.Flowers;
    const int rate = data.TotalEarningPerSecond;

    s.Open();
    for (int i : {0, 2, 5, 7}) {
        ASSERT_NE(s.At(i), nullptr) << "place " << i;
        EXPECT_EQ(s.At(i)->Stage(), before[size_t(i)].Stage);
    }
    // Lets the open stand run for a while, so that a change made during its updates would show
    // too.
    s.g.Step(30);
    s.two->StopScene();

    ASSERT_EQ(data.Flowers.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(data.Flowers[i].Type, before[i].Type) << "entry " << i;
        EXPECT_EQ(data.Flowers[i].Stage, before[i].Stage) << "entry " << i;
        EXPECT_EQ(data.Flowers[i].place, before[i].place) << "entry " << i;
        EXPECT_EQ(data.Flowers[i].earning, before[i].earning) << "entry " << i;
    }
    EXPECT_EQ(data.TotalEarningPerSecond, rate);

    // And the first stand opens on them again.
    s.g.stand->StartScene();
    EXPECT_EQ(s.g.At(5)->Earning(), 70);
}

TEST(SecondStand, SavesItsFlowersWhenTheGameQuitsOnceItIsInUse) {
    TwoStands s;
    game::SaveLoadData& data = s.g.Record();
    data.FirstGame = false;
    s.g.Open();
    s.g.stand->StopScene();
    // The second stand is loaded but was never opened, so this save must not bring in anything
    // from it.
    s.g.controller->SaveOnQuit();
    EXPECT_EQ(data.Flowers[1].earning, 0);

    s.Open();
    // Type 2, stage 1, earning 70. The box lands on place 0, the first free one, and is saved
    // there.
    s.two->Spawn(2, 1, 70, false); // a box bought on the second stand: kept as its flower
    s.g.Step(2);
    s.g.controller->SaveOnQuit();
    // The first stand, which knows nothing of the box, saves first; the stand in use after it.
    EXPECT_EQ(data.Flowers[0], (game::ShopSaver{2, 1, 0, 70}));
}

} // namespace
} // namespace gardentest
