/*
 * Tests the garden screen as the place where a player collects what the flowers earned, gets
 * offers and starts the next level. Most tests place flowers with a known rate, set the time away,
 * call the form's own methods and compare coins, panels and the saved record. Ad offers follow one
 * path: load an ad, ask for the offer, watch it, and the effect comes with the watching. The
 * tutorial tests start the garden state and collect first, since that closes the welcome-back
 * panel and lets the tutorial begin. They then go from buying to merging to playing, and check
 * that one hand at a time points the way.
 */
#include "engine/core/DateTime.h"
#include "engine/data/Templates.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTypes.h"
#include "game/core/State.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/StartNewGame.h"
#include "game/core/Saturate.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/FlowerStand.h"
#include "game/screens/MetaForm.h"
#include "game/screens/Tutor3.h"
#include "game/screens/Tutorial.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "tests/game/screens/ScreenTestWorld.h"

#include <gtest/gtest.h>

namespace {

using game::State;
using screentest::ScreenSetup;
using screentest::ScreenWorld;

// An empty handle counts as not shown. The object's own flag is read, not its parents', so a panel
// can count as shown inside a hidden form.
bool Shown(const pb::Handle<pb::GameObject>& o) {
    return o && o->activeSelf();
}

class GardenScreenTest : public ::testing::Test {
  protected:
    // Rate 10 for 4000 seconds away pays 10 * 4000 / 16.
    void EarnWhileAway() {
        w.PutFlower(0, 3);
        w.PutFlower(1, 7);
        w.stand->lastTime = 4000;
    }
    game::MetaForm& garden() { return *w.garden; }
    ScreenWorld w;
};

TEST_F(GardenScreenTest, AReturningPlayerIsWelcomedBackOncePerStart) {
    // The default world has a returning player past level 3, so the panel is up before the test
    // does anything.
    EXPECT_TRUE(Shown(garden().DalyForm));
    EXPECT_FALSE(w.controller->FirstStart);
    garden().Collect();
    garden().Show();
    EXPECT_FALSE(Shown(garden().DalyForm)) << "showing the garden again does not bring it back";
}

TEST(GardenScreen, NoWelcomeBackOnTheFirstStartOrBeforeLevelFour) {
    // One world at a time: the controller of a game is the first one alive.
    for (const ScreenSetup setup : {ScreenSetup{.returning = false}, ScreenSetup{.level = 3}}) {
        ScreenWorld w(setup);
        EXPECT_FALSE(Shown(w.garden->DalyForm)) << "level " << setup.level;
        EXPECT_FALSE(w.controller->FirstStart);
    }
}

TEST_F(GardenScreenTest, ShowingWritesTheNextLevelAndTheCoinsEarnedAway) {
    EarnWhileAway();
    w.controller->SetLevel(7);
    garden().Show();
    EXPECT_EQ(garden().nextButtonText->text, "7");
    EXPECT_EQ(garden().coinsText->text, "2500");
}

TEST_F(GardenScreenTest, CollectAddsTheCoinsEarnedAway) {
    EarnWhileAway();
    w.controller->SetCoins(100);
    garden().Collect();
    // 100 coins held and 10 * 4000 / 16 = 2500 earned.
    EXPECT_EQ(w.controller->Coins(), 2600);
    EXPECT_FALSE(Shown(garden().DalyForm));
    EXPECT_FALSE(w.Record().FirstGame);
}

TEST_F(GardenScreenTest, CollectWithNothingEarnedStillClosesThePanel) {
    w.controller->SetCoins(100);
    // Set by hand so that the check below sees Collect clear it even when there are no coins to
    // pay.
    w.Record().FirstGame = true;
    garden().Collect();
    EXPECT_EQ(w.controller->Coins(), 100);
    EXPECT_FALSE(Shown(garden().DalyForm));
    EXPECT_FALSE(w.Record().FirstGame);
}

TEST_F(GardenScreenTest, CollectX2NeedsAWatchedAd) {
    EarnWhileAway();
    garden().CollectX2();
    EXPECT_EQ(w.controller->Coins(), 0) << "no ad loaded: nothing happens";
    EXPECT_TRUE(Shown(garden().DalyForm));

    w.LoadRewarded();
    garden().CollectX2();
    EXPECT_EQ(w.controller->Coins(), 0) << "nothing before the reward";
    w.WatchAd();
    // Twice the 2500 earned, on a balance that started at 0.
    EXPECT_EQ(w.controller->Coins(), 5000);
    EXPECT_FALSE(Shown(garden().DalyForm));
}

TEST_F(GardenScreenTest, NothingEarnedAwayOffersNoPanelAndNoDoubling) {
    ASSERT_TRUE(Shown(garden().DalyForm)) << "a returning player past level 3";
    w.controller->SetCoins(100);
    // An ad is ready, so the lack of one cannot be the reason that none is shown below.
    w.LoadRewarded();
    garden().CollectX2();
    EXPECT_FALSE(w.kits->ads().Screen().showing) << "no ad is asked to double nothing";
    // The panel was open from the start. Showing the garden again with nothing to collect has to
    // close it and mark the visit as done without paying.
    garden().Show();
    EXPECT_FALSE(Shown(garden().DalyForm)) << "nothing to collect: no panel";
    EXPECT_FALSE(w.Record().FirstGame);
    EXPECT_EQ(w.controller->Coins(), 100);
    garden().OpenWateringPanel();
    EXPECT_FALSE(Shown(garden().WateringForm)) << "no flower earns: watering would double nothing";
    // One earning flower is the sole difference between the refusal above and the offer below.
    w.PutFlower(0, 3);
    garden().OpenWateringPanel();
    EXPECT_TRUE(Shown(garden().WateringForm)) << "the garden is free for its watering offer";
}

TEST_F(GardenScreenTest, SomethingEarnedAwayKeepsThePanelWithItsDoubling) {
    EarnWhileAway();
    garden().Show();
    EXPECT_TRUE(Shown(garden().DalyForm));
    EXPECT_EQ(garden().coinsText->text, "2500");
}

TEST_F(GardenScreenTest, BoosterBooksThirtyMinutesAndExtendsARunningBoost) {
    garden().Booster();
    EXPECT_EQ(w.Record().LeykaTime, 0) << "no ad loaded: nothing happens";

    w.LoadRewarded();
    // Taken before the booster is asked for, so the booked start can be compared with a time that
    // is not later.
    const int64_t start = pb::DateTime::Now(*w.clock).ToBinary();
    garden().Booster();
    w.WatchAd();
    EXPECT_EQ(w.Record().LeykaTime, 30);
    EXPECT_FLOAT_EQ(w.stand->BoosterIndex, 0.5f);
    const int64_t booked = w.Record().WateringStartTime;
    EXPECT_GE(booked, start);

    // The second offer needs an ad loaded again. One minute has passed of the thirty, so the boost
    // is still running: its length grows from 30 to 60 while its start stays, which adds to the
    // remaining time instead of beginning anew.
    w.LoadRewarded();
    w.StepSeconds(60);
    garden().Booster();
    w.WatchAd();
    EXPECT_EQ(w.Record().LeykaTime, 60);
    EXPECT_EQ(w.Record().WateringStartTime, booked) << "the running boost keeps its start";
}

TEST_F(GardenScreenTest, TheWateringOfferWaitsForLevelFourAndTheWelcomeBack) {
    // A flower has to earn first, or the offer would be refused for that reason and the checks on
    // the panel and the level would prove nothing.
    w.PutFlower(0, 3);
    garden().OpenWateringPanel();
    EXPECT_FALSE(Shown(garden().WateringForm)) << "the welcome-back panel is open";
    garden().Collect();
    // The welcome-back panel is closed by now, so level 3 is what holds the offer back, and level
    // 4 lets it through.
    w.controller->SetLevel(3);
    garden().OpenWateringPanel();
    EXPECT_FALSE(Shown(garden().WateringForm));
    w.controller->SetLevel(4);
    garden().OpenWateringPanel();
    EXPECT_TRUE(Shown(garden().WateringForm));
    garden().CloseWateringPanel();
    EXPECT_FALSE(Shown(garden().WateringForm));
}

TEST_F(GardenScreenTest, PlayWaitsForTheCarrier) {
    State::Start<game::MetaGameState>();
    // While the carrier is away, Play leaves the state alone. The same call goes through once it
    // is back.
    w.stand->veskOnPlace = false;
    garden().Play();
    EXPECT_TRUE(State::CurrentIs<game::MetaGameState>());
    w.stand->veskOnPlace = true;
    garden().Play();
    EXPECT_TRUE(State::CurrentIs<game::StartNewGame>());
}

TEST_F(GardenScreenTest, TheHandPointsAtFastBuyWhileAPurchaseFits) {
    garden().Show();
    w.stand->_canBuy = true;
    // The wait is long enough for the hint to appear. After each change the test waits as long
    // again, so the hint has had its chance to change too.
    w.StepSeconds(2.1f);
    EXPECT_TRUE(Shown(garden()._handAnim));
    // Fills every place on the open part of the stand. Buying is still allowed by the flag, so the
    // hand has to go for want of a place.
    for (int i = 0; i < w.stand->openShelf; ++i)
        w.PutFlower(i, 1);
    w.StepSeconds(2.1f);
    EXPECT_FALSE(Shown(garden()._handAnim)) << "no free place";
    garden().Hide();
    EXPECT_FALSE(Shown(garden()._handAnim));
}

TEST(GardenTutorial, StartsOnceAtLevelFourAndLeadsFromBuyToMergeToPlay) {
    ScreenWorld w(ScreenSetup{.level = 4});
    game::MetaForm& garden = *w.garden;
    game::Tutor3* tutor = game::Tutor3::Instance();
    ASSERT_NE(tutor, nullptr);
    State::Start<game::MetaGameState>();
    garden.Collect();
    ASSERT_TRUE(tutor->TutorOn());
    // The stored mark is written when the tutorial begins, not when it ends, and the restart at
    // the end of this test relies on it.
    EXPECT_EQ(w.world->GetSystem<pb::StorageSystem>()->store().GetInt("tt"), 1);
    // During the buying step play and store are locked, which leaves the buy button as the way on.
    EXPECT_FALSE(tutor->_play->interactable);
    EXPECT_FALSE(tutor->_store->interactable);
    EXPECT_TRUE(tutor->_off->activeSelf());

    w.Tap(*tutor->_buy);
    EXPECT_FALSE(tutor->_buy->interactable) << "one purchase, then the player merges";

    // The stand moves the tutorial on through the tutorial form when a merge grows a new stage.
    ASSERT_TRUE(w.tutorial->TutorialRunning());
    w.tutorial->AdvanceTo(3);
    EXPECT_TRUE(tutor->_play->interactable);
    EXPECT_TRUE(tutor->_anim->activeSelf());

    w.Tap(*tutor->_play);
    EXPECT_FALSE(tutor->TutorOn());
    EXPECT_FALSE(tutor->_off->activeSelf());
    EXPECT_FALSE(tutor->_anim->activeSelf());
    EXPECT_TRUE(tutor->_buy->interactable);
    EXPECT_TRUE(tutor->_store->interactable);
    EXPECT_TRUE(State::CurrentIs<game::StartNewGame>()) << "play still plays";

    // The level is put back to the one that starts the tutorial, so after the restart it is the
    // stored mark that keeps it from starting again.
    w.controller->SetLevel(4);
    w.Restart();
    State::Start<game::MetaGameState>();
    // The instance is asked for anew, as the restart has replaced the world that the earlier
    // pointer belonged to.
    EXPECT_FALSE(game::Tutor3::Instance()->TutorOn()) << "never started twice";
}

TEST(GardenTutorial, AMergeKnownFromBeforeStillLeadsToPlay) {
    // Two chamomile buds merged before level 4 (a garden visit through Home): the tutorial's
    // merge is then a known one, and play must still open.
    ScreenWorld w(ScreenSetup{.level = 4});
    // Marks the first merge of flower type 0 as already seen, so the merge made below does not
    // count as a new discovery.
    w.Record().margeStage[0] |= 1;
    game::Tutor3* tutor = game::Tutor3::Instance();
    ASSERT_NE(tutor, nullptr);
    State::Start<game::MetaGameState>();
    w.garden->Collect();
    ASSERT_TRUE(tutor->TutorOn());
    w.Tap(*tutor->_buy);

    // Two buds on the first two free open places.
    std::vector<game::PlaceOnFlowerStand*> free;
    // Takes the places in order and skips those that hold a flower, so the test does not depend on
    // what the stand holds after the purchase.
    for (int i = 0; i < w.stand->openShelf && free.size() < 2; ++i)
        if (!w.places[size_t(i)]->Flower()) free.push_back(w.places[size_t(i)]);
    ASSERT_EQ(free.size(), 2u);
    game::Flower* buds[2] = {};
    for (int i = 0; i < 2; ++i) {
        game::PlaceOnFlowerStand* place = free[size_t(i)];
        pb::GameObject* g = pb::Instantiate(*w.world, "templates/garden/Flower.json", &w.stand->gameObject(),
                                            place->transform().position());
        ASSERT_NE(g, nullptr);
        // Place and flower are linked in both directions, because the drop below has to find the
        // flower on the target place and the dragged flower has to know its own. Both buds get the
        // same type and stage, which is what lets them merge.
        buds[i] = g->GetComponent<game::Flower>();
        buds[i]->Init(0, 0, 1, false);
        place->SetFlower(buds[i]);
        buds[i]->SetPlaceOnFlowerStand(place);
        w.stand->InstantiateBoxFlower(*buds[i]);
        buds[i]->onPlace = true;
    }
    // Plays the drag by hand: pick up, move onto the other bud's place, let go. The bud must be
    // over that place before the drop.
    buds[0]->TakeFigure(glm::vec2(0));
    buds[0]->transform().SetLocalPosition(free[1]->transform().localPosition());
    buds[0]->DropFigure();
    w.StepSeconds(1);
    // The dragged bud is the one that remains. It takes over the second place and grows from stage
    // 0 to 1.
    ASSERT_EQ(free[1]->Flower(), buds[0]) << "the merge took place";
    EXPECT_EQ(buds[0]->Stage(), 1);
    EXPECT_TRUE(tutor->_play->interactable);
    EXPECT_TRUE(tutor->_anim->activeSelf());
    w.Tap(*tutor->_play);
    EXPECT_FALSE(tutor->TutorOn());
    EXPECT_TRUE(State::CurrentIs<game::StartNewGame>());
}

} // namespace

TEST_F(GardenScreenTest, WelcomeBackCoinsStopAtTheCap) {
    // The two rates add up to 4,000,000,000, which is more than a 32-bit int holds even before the
    // seconds are multiplied in. The sum must end at the cap and not wrap round.
    w.PutFlower(0, 2'000'000'000);
    w.PutFlower(1, 2'000'000'000);
    w.stand->lastTime = game::FlowerStand::kMaxAwaySeconds;
    // The starts cover an empty balance, one with room for a single coin and one that is already
    // full.
    for (const int start : {0, game::kMaxCoins - 1, game::kMaxCoins}) {
        w.controller->SetCoins(start);
        garden().Collect();
        EXPECT_EQ(w.controller->Coins(), game::kMaxCoins) << "from " << start;
    }
    // The negative side: a purchase can never take the balance below nothing.
    w.controller->AddCoins(-int64_t(game::kMaxCoins) * 3);
    // Three times the cap was taken away, worked out in 64 bits so that the product itself cannot
    // overflow. The balance stops at 0.
    EXPECT_EQ(w.controller->Coins(), 0);
}

namespace {

/// Visible labels of the garden screen that `hand` lies over.
std::vector<std::string> LabelsUnder(game::MetaForm& garden, const pb::GameObject& hand) {
    std::vector<std::string> covered;
    const pb::RectF h = hand.GetComponent<pb::UiRect>()->screenRect();
    std::vector<pb::UiText*> texts;
    garden.gameObject().GetComponentsInChildren(texts);
    for (const pb::UiText* t : texts) {
        // A text with no words covers nothing a player could read, so it is passed over.
        if (t->text.empty()) continue;
        const pb::RectF overlap = h.Intersect(t->GetComponent<pb::UiRect>()->screenRect());
        // A shared edge has no area and does not count as lying over a label.
        if (overlap.width * overlap.height > 0) covered.push_back(t->text);
    }
    return covered;
}

int HandsShown(game::MetaForm& garden, game::Tutor3& tutor, game::FlowerStand& stand) {
    // Adds the four hints that can point at something, so a result of 1 means that one hand is up,
    // whichever it is.
    return Shown(garden._handAnim) + Shown(tutor._anim) + stand.BoxTapHintShown() + stand.MergeHintShown();
}

} // namespace

// The first visit walks the player one way at a time: buy, open the box, merge, play. Each
// step shows one hand, and no hand sits on a price or a caption.
TEST(GardenTutorial, OneHandAtATimeAndNoneOverAPriceOrLabel) {
    ScreenWorld w(ScreenSetup{.level = 4});
    game::MetaForm& garden = *w.garden;
    game::Tutor3& tutor = *game::Tutor3::Instance();
    auto* ui = w.world->GetSystem<pb::UiSystem>();
    State::Start<game::MetaGameState>();
    garden.Collect();
    w.stand->_canBuy = true;
    w.StepSeconds(2.1f);
    // Layout runs before the hand's and the labels' rectangles are compared, so both are up to
    // date.
    ui->Layout();
    ASSERT_TRUE(Shown(garden._handAnim)) << "step 1: the hand points at the buy button";
    EXPECT_EQ(HandsShown(garden, tutor, *w.stand), 1);
    // Compared with an empty list so that a failure prints the labels the hand covers.
    EXPECT_EQ(LabelsUnder(garden, *garden._handAnim), std::vector<std::string>{});

    w.Tap(*tutor._buy);
    // The bought flower lands in its gift box, which shows its own tap hint on this level.
    pb::GameObject* boxObject = w.world->CreateObject("Box", &w.stand->gameObject());
    auto* box = boxObject->AddComponent<game::FlowerBox>();
    pb::GameObject* tapHint = w.world->CreateObject("Tap", boxObject);
    // Gives the box its tap hint by hand, since this box is put together in the test and not made
    // from a template.
    box->_tt = tapHint;
    w.Step();
    EXPECT_FALSE(Shown(garden._handAnim)) << "the disabled buy button is no longer pointed at";
    EXPECT_EQ(HandsShown(garden, tutor, *w.stand), 1);
    EXPECT_EQ(tutor._message->text, tutor.openMessage) << "the box is the next thing to tap";
    // Waits as long as the buy hint took to appear in step 1, to show that it does not come back
    // while the box waits.
    w.StepSeconds(2.1f);
    EXPECT_FALSE(Shown(garden._handAnim));

    w.world->Destroy(boxObject); // opened
    // With the box gone, the tutorial's message has to move on from opening to merging.
    w.Step(2);
    EXPECT_EQ(tutor._message->text, tutor.mergeMessage);

    w.tutorial->AdvanceTo(3); // the first merge into a new stage
    w.Step();
    ui->Layout();
    ASSERT_TRUE(Shown(tutor._anim)) << "step 3: the hand points at play";
    EXPECT_EQ(HandsShown(garden, tutor, *w.stand), 1);
    EXPECT_EQ(LabelsUnder(garden, *tutor._anim), std::vector<std::string>{});
    w.StepSeconds(2.1f);
    EXPECT_EQ(HandsShown(garden, tutor, *w.stand), 1) << "the buy hint waits while play is pointed at";
}
