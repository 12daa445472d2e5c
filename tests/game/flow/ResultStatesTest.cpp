/*
 * Drives the win and lose states on a small flow world and checks what they change: the current
 * level, the pack count, the finish event, the stored record and the forms on screen. A test sets
 * the progress, adds a level with a given pot count and total, starts the state directly, then
 * steps time to follow the delayed parts of the form. The form's own actions, such as Restart,
 * Home, Skip and Continue, lead on to the next state or pay out, so they are called only after the
 * state has been started.
 */
#include "engine/scene/GameObject.h"
#include "game/core/Notice.h"
#include "game/core/State.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/LoseState.h"
#include "game/flow/PlanelForm.h"
#include "game/flow/StartNewGame.h"
#include "game/flow/WinState.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/Key.h"
#include "game/screens/AnimatedStarsUIControl.h"
#include "game/screens/ConfettiEffect.h"
#include "game/screens/LoseForm.h"
#include "game/screens/WinForm.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "tests/game/flow/FlowTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using flowtest::FlowWorld;

TEST(WinState, AdvancesTheLevelCountsThePackAndRevealsTheStarsAfterAPause) {
    FlowWorld w;
    w.controller->SetLevel(3);
    w.Record().PuckLevelsComplite = 2;
    // 18 of 20 is a rate of 0.9, which gives the progress of 90 in the event and the three stars
    // below.
    w.AddPlayedLevel(18, 20);
    w.panel->Show();
    State::Start<WinState>();

    EXPECT_EQ(w.controller->Level(), 4);
    EXPECT_EQ(w.Record().PuckLevelsComplite, 3);
    EXPECT_FALSE(w.panel->EndOffGame);
    EXPECT_FALSE(w.panel->IsShown());
    ASSERT_TRUE(w.win->IsShown());
    const auto finish = w.Events("level_finish");
    ASSERT_EQ(finish.size(), 1u);
    // The event names the level that was played, 3, although the controller already stands at 4.
    // The whole text is compared, so field order counts too.
    EXPECT_EQ(finish[0].dump(), R"({"level":3,"level_name":"Level_3","level_count":0,"level_diff":"","result":"Win","time":0,"progress":90})");

    AnimatedStarsUIControl* stars = w.win->Stars.Get();
    pb::GameObject* back = w.win->StarsBack.Get();
    ASSERT_TRUE(stars && back);
    // The reveal is staged: nothing at 1.1 s, the backing by 1.3 s, the stars control by 1.8 s and
    // its single stars by 3.3 s.
    w.StepSeconds(1.1f);
    EXPECT_FALSE(back->activeSelf());
    EXPECT_FALSE(stars->gameObject().activeSelf());
    w.StepSeconds(0.2f);
    EXPECT_TRUE(back->activeSelf());
    EXPECT_FALSE(stars->gameObject().activeSelf());
    w.StepSeconds(0.5f);
    EXPECT_TRUE(stars->gameObject().activeSelf());
    EXPECT_EQ(stars->State(), 3);
    w.StepSeconds(1.5f);
    for (auto& star : stars->stars) EXPECT_TRUE(star->activeSelf());

    // Saved at once: a crash on the win screen keeps the win.
    w.Restart();
    EXPECT_EQ(w.controller->Level(), 4);
    EXPECT_EQ(w.Record().PuckLevelsComplite, 3);
}

TEST(WinState, TheReportedProgressIsTheWinRateTruncated) {
    struct Case {
        int inPot, total;
        bool won;
        int progress;
    } const cases[] = {{999, 1000, true, 99}, {19, 20, true, 95}, {749, 1000, false, 74}, {0, 10, false, 0}};
    for (const Case& c : cases) {
        FlowWorld w;
        w.AddPlayedLevel(c.inPot, c.total);
        // The outcome comes from the table because the state is started directly; the rate does
        // not choose it here.
        if (c.won)
            State::Start<WinState>();
        else
            State::Start<LoseState>();
        const auto finish = w.Events("level_finish");
        ASSERT_EQ(finish.size(), 1u);
        EXPECT_EQ(finish[0]["progress"], c.progress) << c.inPot << "/" << c.total;
        EXPECT_EQ(finish[0]["result"], c.won ? "Win" : "lose");
        // The helper is checked against the same number as the event, so the two cannot drift
        // apart.
        EXPECT_EQ(ProgressPercent(float(c.inPot) / float(c.total)), c.progress);
    }
}

TEST(WinState, RestartFromTheWinScreenReplaysTheLevelAndUndoesThePackCount) {
    FlowWorld w;
    w.controller->SetLevel(7);
    w.Record().PuckLevelsComplite = 1;
    w.AddPlayedLevel(20, 20);
    State::Start<WinState>();
    ASSERT_EQ(w.controller->Level(), 8);
    // The win had already moved level 7 to 8 and raised the pack count from 1, so a replay has to
    // take both back or the same level would count twice.
    w.win->Restart();
    EXPECT_EQ(w.controller->Level(), 7);
    EXPECT_EQ(w.Record().PuckLevelsComplite, 1);
    EXPECT_TRUE(State::CurrentIs<StartNewGame>());
    EXPECT_FALSE(w.win->IsShown());
    // The undone count must also be in the stored record, since the win itself was saved at once.
    w.Restart();
    EXPECT_EQ(w.Record().PuckLevelsComplite, 1);
}

TEST(LoseState, ALossNeverAdvancesTheLevel) {
    FlowWorld w;
    w.controller->SetLevel(6);
    w.Record().PuckLevelsComplite = 2;
    w.AddPlayedLevel(3, 20);
    State::Start<LoseState>();
    EXPECT_TRUE(w.lose->IsShown());
    EXPECT_FALSE(w.panel->IsShown());
    w.lose->Restart();
    EXPECT_TRUE(State::CurrentIs<StartNewGame>());
    EXPECT_FALSE(w.lose->IsShown());
    EXPECT_EQ(w.controller->Level(), 6);

    // A second loss on the same world covers the other way out of the form, to the garden.
    w.AddPlayedLevel(3, 20);
    State::Start<LoseState>();
    w.lose->Home();
    // The cast gives null if another state is current, so the assert below checks the state as
    // well as the pointer.
    auto* garden = dynamic_cast<MetaGameState*>(State::Current());
    ASSERT_NE(garden, nullptr);
    EXPECT_FALSE(garden->levelComplite);
    EXPECT_EQ(w.controller->Level(), 6);
    EXPECT_EQ(w.Record().PuckLevelsComplite, 2);
}

TEST(LoseState, SkipNeedsAWatchedRewardedAdAndMovesOnOneLevel) {
    FlowWorld w({.adSeconds = 3});
    w.controller->SetLevel(6);
    w.Record().PuckLevelsComplite = 2;
    w.AddPlayedLevel(3, 20);
    State::Start<LoseState>();
    // The ad kit has not been started yet, so this first attempt must leave the state and the form
    // as they are.
    w.lose->Skip();
    EXPECT_TRUE(State::CurrentIs<LoseState>()) << "no rewarded ad is ready before the ad kit starts";
    EXPECT_TRUE(w.lose->IsShown());
    // The player is told why nothing happens, and the message goes away by itself.
    Notice* said = w.lose->noVideo.Get();
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->Showing());
    EXPECT_EQ(said->Message(), "No video available, try again soon");
    w.StepSeconds(said->seconds + 0.1f);
    EXPECT_FALSE(said->Showing());

    w.ads->Init();
    w.StepSeconds(1.5f);
    w.lose->Skip();
    ASSERT_TRUE(w.kits->ads().Screen().showing);
    EXPECT_FALSE(said->Showing()) << "a ready video plays without the message";
    EXPECT_TRUE(State::CurrentIs<LoseState>()) << "the skip waits for the reward";
    // The ad runs for 3 seconds, so 3.5 takes it past its end and the reward is granted.
    w.StepSeconds(3.5f);
    EXPECT_TRUE(State::CurrentIs<StartNewGame>());
    EXPECT_EQ(w.controller->Level(), 7);
    // A skip moves level 6 to 7 but is no win, so the pack count stays at 2.
    EXPECT_EQ(w.Record().PuckLevelsComplite, 2);
}

// The card lets the win land first, then shows what the level earned: its flower always, the
// coins the early win pays, and a key when one was picked up on the way.
TEST(WinCard, ComesInABeatAfterTheWinAndShowsWhatTheLevelEarned) {
    struct Case {
        int level;
        bool keyCollected;
        bool coins;
    };
    // The three cases separate the rewards: level 3 pays coins without a key, level 5 brings a key
    // without coins, and level 6 shows the flower alone.
    for (const Case c : {Case{3, false, true}, Case{5, true, false}, Case{6, false, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        FlowWorld w;
        w.controller->SetLevel(c.level);
        BallGameScene& level = w.AddPlayedLevel(20, 20);
        auto* flower = w.world->CreateObject("Flower", &level.Box->gameObject())->AddComponent<FlowerCore>();
        // The first two values come back in the icon path checked below, flowers/icon/2/1.
        flower->setFlower(2, 1, 420);
        level.Box->currentFlower = flower;
        w.panel->Show();
        // The key goes through the panel's own pickup call before the win starts, so the card has
        // it to report.
        if (c.keyCollected) w.panel->DoColect(*w.world->CreateObject("Key", &level.gameObject())->AddComponent<Key>());
        State::Start<WinState>();
        pb::GameObject* card = w.win->Card.Get();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(w.win->IsShown());
        EXPECT_EQ(card->transform().localScale().x, 0.0f) << "the win is felt before the card comes";
        w.StepSeconds(WinForm::kCardDelay + WinForm::kCardPop + 0.1f);
        EXPECT_EQ(card->transform().localScale().x, 1.0f);
        ASSERT_TRUE(w.win->RewardFlower);
        EXPECT_TRUE(w.win->RewardFlower->gameObject().activeInHierarchy());
        EXPECT_EQ(w.win->RewardFlower->sprite, "flowers/icon/2/1");
        EXPECT_EQ(w.win->RewardCoins->activeSelf(), c.coins);
        // The text is checked only when the coins are visible; on a hidden element it says nothing
        // to the player.
        if (c.coins) {
            EXPECT_EQ(w.win->RewardCoinsText->text, "+150");
        }
        EXPECT_EQ(w.win->RewardKey->activeSelf(), c.keyCollected);
        // What the card says it paid is what Continue pays.
        const int before = w.controller->Coins();
        w.win->Continue();
        EXPECT_EQ(w.controller->Coins() - before, c.coins ? 150 : 0);
    }
}

TEST(WinCard, ConfettiFliesBehindTheCardAndItsButtons) {
    FlowWorld w;
    pb::GameObject& root = w.win->gameObject();
    // -1 marks a part that was not found, which the asserts after the loop catch.
    int confetti = -1, card = -1;
    for (size_t i = 0; i < root.children().size(); ++i) {
        const pb::GameObject& child = *root.children()[i];
        // Searches the child's whole subtree, because draw order among siblings is decided by the
        // top-level child that holds the effect. A later match overwrites an earlier one, so the
        // last confetti child is the one compared.
        if (child.GetComponentInChildren<ConfettiEffect>(true)) confetti = int(i);
        if (&child == w.win->Card.Get()) card = int(i);
    }
    ASSERT_GE(confetti, 0);
    ASSERT_GE(card, 0);
    EXPECT_LT(confetti, card) << "the UI draws siblings in order: confetti first, the card over it";
}

TEST(WinCard, SaysUnderTheStarsWhatTheNextStarNeeds) {
    struct Case {
        int inPot, total, stars;
        const char* line; // "" hides it
    };
    // The lines fit thresholds of 0.75, 0.85 and 0.9, rounded up to whole counts. For 20 the
    // second star needs 17 and the third 18. For 12 it is 10.2, so 11, and 11/12 is already above
    // 0.9. For 34 it is 28.9, so 29, and 29/34 is about 0.853, which stops at two stars.
    for (const Case c : {Case{15, 20, 1, "15 of 20 in the pot — 17 for two stars"},
                         Case{17, 20, 2, "17 of 20 in the pot — 18 for three stars"},
                         Case{18, 20, 3, ""}, Case{20, 20, 3, ""},
                         // 11 of 12 is past both higher thresholds: the line names the stars it wins.
                         Case{9, 12, 1, "9 of 12 in the pot — 11 for three stars"},
                         // A big ball counts 15: the counts are the pot's, not the balls'.
                         Case{26, 34, 1, "26 of 34 in the pot — 29 for two stars"}}) {
        SCOPED_TRACE(std::to_string(c.inPot) + " of " + std::to_string(c.total));
        FlowWorld w;
        w.controller->SetLevel(4);
        w.AddPlayedLevel(c.inPot, c.total);
        w.panel->Show();
        State::Start<WinState>();
        pb::UiText* line = w.win->NextStar.Get();
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->gameObject().activeSelf()) << "the line comes with the stars";
        // Waits out both delays and leaves time for the stars to settle before the line is read.
        w.StepSeconds(WinForm::kStarsBackDelay + WinForm::kStarsDelay + 1.5f);
        EXPECT_EQ(w.win->Stars->State(), c.stars);
        EXPECT_EQ(line->text, c.line);
        // A first character of zero means the expected text is empty, and then the line's object
        // must be inactive too.
        EXPECT_EQ(line->gameObject().activeSelf(), *c.line != '\0');
    }
    // 14/20 is 0.7, below the first threshold.
    EXPECT_EQ(NextStarLine(14, 20, {0.75f, 0.85f, 0.9f}), "") << "no stars is no win: nothing to say";
}
