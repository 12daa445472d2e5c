// A stand full of flowers that do not pair: what the garden tells the player, the garden
// tutorial that must never lock them in, and the bot that frees the stand through the basket.
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "game/garden/FlowerBox.h"
#include "game/flow/MenuUI.h"
#include "game/screens/MetaForm.h"
#include "game/screens/Tutor3.h"
#include "game/tools/GardenBot.h"
#include "tests/game/garden/GardenRun.h"
#include "tests/game/garden/GardenTestWorld.h"

#include <fmt/format.h>

namespace gardentest {
namespace {

/// `count` flowers of stage 0.. on places 0.., types in turn: no two alike.
std::string Distinct(int count) {
    // Type cycles every place and stage rises every four, so flower 5 is type 1 stage 1 and no two
    // share both: 16 flowers are four types at stages 0 to 3. The comma comes before each entry
    // but the first, so a count of 0 gives an empty list.
    std::string out;
    for (int i = 0; i < count; ++i)
        out += fmt::format(R"({}{{"Type":{},"Stage":{},"place":{},"earning":{}}})", i ? "," : "", i % 4, i / 4, i,
                           3 + i);
    return out;
}

struct JamCase {
    const char* what;
    std::vector<std::tuple<int, int, int>> flowers; // place, type, stage
    bool jammed;
};

// GoogleTest finds this by argument lookup and prints the case's text when a test fails, instead
// of the raw bytes of the struct.
void PrintTo(const JamCase& c, std::ostream* os) { *os << c.what; }

class StandJam : public ::testing::TestWithParam<JamCase> {};

TEST_P(StandJam, OnlyAFullStandWithNoPairAndNothingOnItsWayIsJammed) {
    const JamCase c = GetParam();
    GardenWorld g;
    g.Open();
    // Put sets the flower down as already landed, so Jammed can be asked at once with no frame
    // stepped.
    for (const auto& [place, type, stage] : c.flowers)
        g.Put(place, type, stage, 5);
    EXPECT_EQ(g.stand->Jammed(), c.jammed);
}

// The garden here opens with four places, so three flowers leave one free and four fill it. Two
// flowers of type 0 at stage 9 are alike but at the merge limit, so they do not count as a pair.
INSTANTIATE_TEST_SUITE_P(
    Stands, StandJam,
    ::testing::Values(JamCase{"four different flowers", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, true},
                      JamCase{"a pair among them", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 3, 0}}, false},
                      JamCase{"a pair at the merge limit does not merge",
                              {{0, 0, 9}, {1, 1, 0}, {2, 0, 9}, {3, 3, 0}},
                              true},
                      JamCase{"a free place", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, false},
                      JamCase{"an empty stand", {}, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(StandJam, AFlowerOnItsWayOrABoxStillShutIsNotAJam) {
    {
        GardenWorld g;
        g.Open();
        for (int i = 0; i < 3; ++i)
            g.Put(i, i, 0, 5);
        // The box holds type 3 stage 0, which pairs with none of the three flowers, yet a shut box
        // alone is enough to deny the jam.
        g.stand->Spawn(3, 0, 5, false); // a gift box on the last place
        EXPECT_FALSE(g.stand->Jammed()) << "the box may hold a partner";
    }
    GardenWorld h;
    h.Open();
    for (int i = 0; i < 3; ++i)
        h.Put(i, i, 0, 5);
    h.stand->Spawn(3, 0, 5, true); // carried in
    EXPECT_FALSE(h.stand->Jammed());
    // The same four flowers become a jam once the last has landed, so only the flight held the
    // answer back before.
    h.StepSeconds(4);
    EXPECT_TRUE(h.stand->Jammed());
}

TEST(StandJam, TheIdleHintLeadsToTheBasketUntilAFlowerIsThrownAway) {
    GardenWorld g;
    g.Open();
    g.Put(0, 1, 2, 5);
    g.Put(1, 0, 1, 5); // the cheapest: worth 200
    g.Put(2, 2, 0, 5);
    g.Put(3, 3, 0, 5);
    g.stand->Tutor();
    game::Flower* hint = g.stand->tutorFlower.Get();
    ASSERT_NE(hint, nullptr) << "no pair, no room: the hand shows the basket";
    // The hint matches place 1 although places 2 and 3 hold lower stages, so stage alone does not
    // decide which flower is shown.
    EXPECT_EQ(std::tuple(hint->Type(), hint->Stage()), std::tuple(0, 1));
    const glm::vec3 basket = g.stand->TrashPoint(g.PlacePosition(1));
    const float before = glm::distance(hint->transform().position(), basket);
    g.StepSeconds(0.5f);
    // Half a second must bring it more than one unit nearer, so a slight wobble does not pass for
    // gliding.
    EXPECT_LT(glm::distance(hint->transform().position(), basket), before - 1) << "it glides to the basket";
    g.stand->FinishTutor();

    // The player throws the cheapest flower away; a flower waiting for a place takes it.
    g.stand->Spawn(2, 3, 77, true);
    // All four places are taken, so the new flower goes to the queue. It needs this time to
    // arrive, as a flower still being carried is not dropped into a freed place.
    g.StepSeconds(4);
    ASSERT_EQ(g.stand->waitingFlowers.size(), 1u);
    game::Flower* thrown = g.At(1);
    // Moving the flower and calling DropFigure stands in for a drag and release without touch
    // input. The basket point was worked out from place 1, the place of the flower thrown.
    thrown->transform().SetLocalPosition(basket);
    thrown->DropFigure();
    g.Step(2);
    EXPECT_TRUE(g.stand->waitingFlowers.empty());
    ASSERT_NE(g.At(1), nullptr);
    EXPECT_EQ(g.At(1)->Earning(), 77) << "the oldest waiting flower drops into the freed place";
    EXPECT_TRUE(g.stand->TrashTaught());

    g.StepSeconds(2);
    // Place 1 now holds type 2 stage 3, which pairs with none of the other three. The stand has to
    // be jammed again here, or the missing hint would prove nothing about the lesson being learnt.
    ASSERT_TRUE(g.stand->Jammed());
    g.stand->Tutor();
    EXPECT_EQ(g.stand->tutorFlower.Get(), nullptr) << "once learnt, the hand stays away";
}

TEST(StandQueueInFlight, AFlowerStillCarriedInIsNotDroppedIntoAFreedPlace) {
    GardenWorld g;
    g.Open();
    for (int i = 0; i < 4; ++i)
        g.Put(i, i, 0, 5);
    g.stand->Spawn(0, 3, 77, true); // won: the carrier is still bringing it to the queue
    g.Step(10);
    // The queue lists a flower from the moment it is spawned, so a size of one does not mean it
    // has arrived.
    ASSERT_EQ(g.stand->waitingFlowers.size(), 1u);
    game::Flower* thrown = g.At(1);
    thrown->transform().SetLocalPosition(g.stand->TrashPoint(g.PlacePosition(1)));
    thrown->DropFigure();
    g.StepSeconds(5);
    game::Flower* f = g.At(1);
    ASSERT_NE(f, nullptr) << "the carried flower takes the freed place once it has arrived";
    EXPECT_EQ(f->Earning(), 77);
    // Holding the place is not enough: the flower must also be visible and marked as landed.
    EXPECT_TRUE(f->gameObject().activeInHierarchy()) << "not hidden at the waiting holder";
    EXPECT_TRUE(f->onPlace);
    EXPECT_TRUE(g.stand->veskOnPlace);
}

TEST(StandBoxes, AGiftBoxCutShortInItsFallLandsWhenTheGardenShowsAgain) {
    GardenWorld g;
    g.Open();
    g.stand->Spawn(1, 2, 9, false);
    g.Step(3);
    game::FlowerBox* box = g.world->FindComponent<game::FlowerBox>();
    ASSERT_NE(box, nullptr);
    // Three frames leave the box in the air. If it had landed already, hiding the stand would
    // interrupt nothing and the test would pass for no reason.
    ASSERT_FALSE(box->onPlace);
    // The garden closes mid-fall (a level is played) and shows again.
    g.stand->gameObject().SetActive(false);
    g.stand->gameObject().SetActive(true);
    g.StepSeconds(1);
    EXPECT_TRUE(box->onPlace);
    // The stand was empty, so the box belongs on place 0, and it must end exactly there, not just
    // near it.
    EXPECT_EQ(box->transform().position(), g.PlacePosition(0));
}

using GardenScreenRun = GardenRun;

// Null when the garden screen or its card does not exist, so callers check for that before asking
// whether it is shown.
pb::GameObject* JamCard() {
    MetaForm* screen = GameC::Instance()->MenuUI()->MetaForm.Get();
    return screen ? screen->jamHint.Get() : nullptr;
}

TEST_F(GardenScreenRun, AJammedStandShowsTheBasketCardAndTheBotFreesIt) {
    StoreRecord(fmt::format(
        R"({{"Level":4,"PuckLevelsComplite":3,"Technical":false,"FirstGame":false,"PrivacyAccepted":true,"Coins":5000,"ShopStage":6,"Flowers":[{}]}})",
        Distinct(16)));
    Launch(); // the first pack was won: the game goes on in the garden
    ASSERT_TRUE(GardenBot::InGarden());
    Step(200);
    ASSERT_NE(JamCard(), nullptr);
    EXPECT_TRUE(JamCard()->activeInHierarchy()) << "full, no pair: the card says what to do";

    // The callback gives the bot its frames: each call moves the whole game on by one.
    const GardenBot::Visit v = GardenBot::PlayGarden(*world, [this] {
        Step(1);
        return true;
    });
    EXPECT_EQ(v.problem, "");
    // These build on each other: a full stand has no room for a purchase until something is thrown
    // away, and with no pair at the start a merge needs the bought flower.
    EXPECT_GE(v.trashed, 1);
    EXPECT_GE(v.bought, 1);
    EXPECT_GE(v.merges, 1) << "the bot keeps the flower its purchase pairs with";
}

TEST_F(GardenScreenRun, TheBotOpensAGiftBoxLeftShutBeforeItBuysMergesOrThrowsAway) {
    StoreRecord(fmt::format(
        R"({{"Level":4,"PuckLevelsComplite":3,"Technical":false,"FirstGame":false,"PrivacyAccepted":true,"Coins":5000,"ShopStage":6,"Flowers":[{}]}})",
        Distinct(15)));
    Launch();
    ASSERT_TRUE(GardenBot::InGarden());
    FlowerStand& stand = *GameC::Instance()->FlowerStand.Get();
    // Fifteen flowers leave one place free and the box takes it. Its type 0 stage 0 flower matches
    // the one on place 0, so throwing anything away would be needless.
    stand.Spawn(0, 0, 3, false); // bought earlier, the box landed, nobody tapped it
    Step(120);
    ASSERT_NE(world->FindComponent<game::FlowerBox>(), nullptr);
    const GardenBot::Visit v = GardenBot::PlayGarden(*world, [this] {
        Step(1);
        return true;
    });
    EXPECT_EQ(v.problem, "");
    EXPECT_EQ(world->FindComponent<game::FlowerBox>(), nullptr);
    EXPECT_GE(v.merges, 1) << "the chamomile in the box pairs with the one on place 0";
}

struct TutorialCase {
    const char* what;
    int flowers; // different flowers on places 0..
    int coins;
    bool lessonPossible;
};

void PrintTo(const TutorialCase& c, std::ostream* os) { *os << c.what; }

// GardenRun already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class TutorialLockIn : public GardenRun, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialLockIn, NeverLocksThePlayerIn) {
    const TutorialCase c = GetParam();
    // The win of level 3 ended the first pack: the garden at level 4 starts the tutorial.
    StoreRecord(fmt::format(
        R"({{"Level":4,"PuckLevelsComplite":3,"Technical":false,"FirstGame":false,"PrivacyAccepted":true,"Coins":{},"Flowers":[{}]}})",
        c.coins, Distinct(c.flowers)),
        false);
    Launch();
    Step(60 * 4);
    Tutor3* tutor = Tutor3::Instance();
    ASSERT_NE(tutor, nullptr);
    // One locked button is enough to count as locked in, even with the tutorial over.
    auto unlocked = [tutor] {
        return !tutor->TutorOn() && tutor->_play->interactable && tutor->_store->interactable &&
               tutor->_buy->interactable;
    };
    // Checked both ways: a lesson that can run must be holding the controls by now, and one that
    // cannot must have let go of them.
    EXPECT_EQ(unlocked(), !c.lessonPossible);
    if (!c.lessonPossible) return;
    // The player buys the flower the tutorial points at and opens its box.
    tutor->_buy->Click();
    Step(60 * 2);
    game::FlowerBox* box = world->FindComponent<game::FlowerBox>();
    ASSERT_NE(box, nullptr);
    // The box is pressed directly with a default event, so the test does not depend on where it
    // lies on the screen.
    box->OnPointerDown(pb::PointerEvent{});
    Step(60 * 6);
    ASSERT_EQ(world->FindComponent<game::FlowerBox>(), nullptr);
    FlowerStand& stand = *GameC::Instance()->FlowerStand.Get();
    // On the empty stand the bought flower is alone, so the lesson must end. When a pair exists
    // the lesson may go on to the merge, so nothing is asserted about the controls.
    if (!stand.CanMergeSomething()) {
        EXPECT_TRUE(unlocked()) << "a purchase that pairs with nothing ends the lesson";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stands, TutorialLockIn,
    ::testing::Values(TutorialCase{"four different flowers, no place to buy into", 4, 500, false},
                      TutorialCase{"an empty stand: the lesson runs until the purchase finds no partner", 0, 500, true},
                      TutorialCase{"three different flowers: the purchase pairs with one", 3, 500, true}),
    [](const auto& info) { return std::to_string(info.index); });

} // namespace
} // namespace gardentest
