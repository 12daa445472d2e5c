#include "engine/scene/GameObject.h"
#include "game/core/State.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/LoseState.h"
#include "game/flow/PlanelForm.h"
#include "game/flow/StartNewGame.h"
#include "game/flow/WinState.h"
#include "game/screens/AnimatedStarsUIControl.h"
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
    w.game->SetLevel(3);
    w.Record().PuckLevelsComplite = 2;
    w.AddPlayedLevel(18, 20);
    w.panel->Show();
    State::Start<WinState>();

    EXPECT_EQ(w.game->Level(), 4);
    EXPECT_EQ(w.Record().PuckLevelsComplite, 3);
    EXPECT_FALSE(w.panel->EndOffGame);
    EXPECT_FALSE(w.panel->IsShown());
    ASSERT_TRUE(w.win->IsShown());
    const auto finish = w.Events("level_finish");
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0].dump(), R"({"level":3,"level_name":"Level_3","level_count":0,"level_diff":"","result":"Win","time":0,"progress":90})");

    AnimatedStarsUIControl* stars = w.win->Stars.Get();
    pb::GameObject* back = w.win->StarsBack.Get();
    ASSERT_TRUE(stars && back);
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
    EXPECT_EQ(w.game->Level(), 4);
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
        if (c.won)
            State::Start<WinState>();
        else
            State::Start<LoseState>();
        const auto finish = w.Events("level_finish");
        ASSERT_EQ(finish.size(), 1u);
        EXPECT_EQ(finish[0]["progress"], c.progress) << c.inPot << "/" << c.total;
        EXPECT_EQ(finish[0]["result"], c.won ? "Win" : "lose");
        EXPECT_EQ(ProgressPercent(float(c.inPot) / float(c.total)), c.progress);
    }
}

TEST(WinState, RestartFromTheWinScreenReplaysTheLevelAndUndoesThePackCount) {
    FlowWorld w;
    w.game->SetLevel(7);
    w.Record().PuckLevelsComplite = 1;
    w.AddPlayedLevel(20, 20);
    State::Start<WinState>();
    ASSERT_EQ(w.game->Level(), 8);
    w.win->Restart();
    EXPECT_EQ(w.game->Level(), 7);
    EXPECT_EQ(w.Record().PuckLevelsComplite, 1);
    EXPECT_TRUE(State::CurrentIs<StartNewGame>());
    EXPECT_FALSE(w.win->IsShown());
    w.Restart();
    EXPECT_EQ(w.Record().PuckLevelsComplite, 1);
}

TEST(LoseState, ALossNeverAdvancesTheLevel) {
    FlowWorld w;
    w.game->SetLevel(6);
    w.Record().PuckLevelsComplite = 2;
    w.AddPlayedLevel(3, 20);
    State::Start<LoseState>();
    EXPECT_TRUE(w.lose->IsShown());
    EXPECT_FALSE(w.panel->IsShown());
    w.lose->Restart();
    EXPECT_TRUE(State::CurrentIs<StartNewGame>());
    EXPECT_FALSE(w.lose->IsShown());
    EXPECT_EQ(w.game->Level(), 6);

    w.AddPlayedLevel(3, 20);
    State::Start<LoseState>();
    w.lose->Home();
    auto* garden = dynamic_cast<MetaGameState*>(State::Current());
    ASSERT_NE(garden, nullptr);
    EXPECT_FALSE(garden->levelComplite);
    EXPECT_EQ(w.game->Level(), 6);
    EXPECT_EQ(w.Record().PuckLevelsComplite, 2);
}

TEST(LoseState, SkipNeedsAWatchedRewardedAdAndMovesOnOneLevel) {
    FlowWorld w({.adSeconds = 3});
    w.game->SetLevel(6);
    w.Record().PuckLevelsComplite = 2;
    w.AddPlayedLevel(3, 20);
    State::Start<LoseState>();
    w.lose->Skip();
    EXPECT_TRUE(State::CurrentIs<LoseState>()) << "no rewarded ad is ready before the ad kit starts";
    EXPECT_TRUE(w.lose->IsShown());

    w.ads->Init();
    w.StepSeconds(1.5f);
    w.lose->Skip();
    ASSERT_TRUE(w.kits->ads().Screen().showing);
    EXPECT_TRUE(State::CurrentIs<LoseState>()) << "the skip waits for the reward";
    w.StepSeconds(3.5f);
    EXPECT_TRUE(State::CurrentIs<StartNewGame>());
    EXPECT_EQ(w.game->Level(), 7);
    EXPECT_EQ(w.Record().PuckLevelsComplite, 2);
}
