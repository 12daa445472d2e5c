/*
 * Drives the end-of-level flow on a FlowWorld and checks where it leads. The pack tests set level,
 * win count and EndOffGame by hand and ask the panel whether the pack is finished. The ending
 * tests start EndOfGame, then compare coins, level, win count and the state that became current.
 * The last group saves, restarts and resumes, so it depends on the record surviving Restart. The
 * level must already be advanced when a win is simulated, because the pack rule looks back at the
 * level before it.
 */
#include "game/core/State.h"
#include "game/flow/ChestRoomState.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/PlanelForm.h"
#include "game/flow/StartNewGame.h"
#include "tests/game/flow/FlowTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using flowtest::FlowWorld;

namespace {

// Levels 1-3 form a pack of 3, levels 4-7 a pack of 4, level 8 stands alone, then packs of 3.
const std::vector<int> kPacks = {3, 3, 3, 3, 4, 4, 4, 4, 1, 3, 3, 3};

// One row of the pack rule: the controller's level, the wins counted in the pack and the panel's
// flag go in, and `finished` is the expected answer. After a win `level` is the level to come, not
// the one just played.
struct PackCase {
    const char* what;
    int level;
    int won;
    bool endOffGame;
    bool finished;
};

} // namespace

// The expected answers compare the win count with the entry one below the level: level 4 with 3
// wins meets entry 3 (size 3) and is finished, while level 7 with 2 wins falls short of entry 6
// (size 4). An entry of 1 at the level itself also finishes the pack, but only while EndOffGame is
// false: level 8 with one win passes although entry 7 is 4, and fails once the flag is set.
TEST(CheckFinishLevelsStack, FollowsThePackOfTheLevelJustWonAndTheOneToCome) {
    const PackCase cases[] = {
        {"last level of a pack just won", 4, 3, false, true},
        {"middle of a pack", 3, 2, false, false},
        {"home pressed on the last level before winning it", 4, 3, true, true},
        {"pack counter short of the pack size", 7, 2, false, false},
        {"the next level is a pack of one", 8, 1, false, true},
        {"a pack of one ahead but the level not won", 8, 1, true, false},
        {"last table level uses entries 117 and 118", 118, 3, false, true},
        {"from level 119 on entries 1 and 2 decide", 119, 3, false, true},
        {"from level 119 on, short of entry 1", 250, 2, false, false},
        // A count may pass the size: a skipped last level carries it into a smaller pack, and
        // the last table pack (of 4 here) is followed by packs the size of entry 1 (3).
        {"a count past the size of the pack just won", 7, 5, false, true},
        {"level 119 after a last table pack larger than entry 1", 119, 4, false, true},
    };
    FlowWorld w({kPacks});
    for (const PackCase& c : cases) {
        w.controller->SetLevel(c.level);
        w.Record().PuckLevelsComplite = c.won;
        w.panel->EndOffGame = c.endOffGame;
        EXPECT_EQ(w.panel->CheckFinishLevelsStack(), c.finished) << c.what;
    }
}

// Zero wins isolate the pack-of-one rule: entry 1 is still 3, so the count alone cannot finish
// anything at level 300. Only entry 2, set to 1 here, can give true, and setting EndOffGame
// switches that off.
TEST(CheckFinishLevelsStack, APackOfOneAtEntryTwoFinishesEveryLevelFrom119) {
    std::vector<int> packs = kPacks;
    packs[2] = 1;
    FlowWorld w({packs});
    w.controller->SetLevel(300);
    w.Record().PuckLevelsComplite = 0;
    w.panel->EndOffGame = false;
    EXPECT_TRUE(w.panel->CheckFinishLevelsStack());
    w.panel->EndOffGame = true;
    EXPECT_FALSE(w.panel->CheckFinishLevelsStack());
}

namespace {

struct EndCase {
    const char* what;
    EndParam how;
    int level;      // Level when EndOfGame starts (a win has already advanced it)
    int won;        // PuckLevelsComplite then
    // Three keys lead to the chest room only after a win in these cases; the lose row also holds 3
    // and still goes to the garden.
    int keys;
    bool endOffGame;
    int coins;      // coins gained
    bool interstitial;
    int levelAfter;
    int wonAfter;
    const char* next; // "StartNewGame", "MetaGameState", "ChestRoomState"
    // Compared only when `next` is MetaGameState; the other rows carry false as a filler.
    bool complite;
};

class EndOfGameBranches : public ::testing::Test {
protected:
    FlowWorld w{{kPacks}};

    // Plays one row from start to finish. The record fields are set after Restart because saved
    // values outlive it, and Restart also has to give an unused interstitial timer: the second row
    // tries an advertisement and the third expects none.
    void Run(const EndCase& c) {
        SCOPED_TRACE(c.what);
        w.Restart();
        w.Record().PuckLevelsComplite = c.won;
        w.Record().currentActiveKeys = c.keys;
        w.controller->SetLevel(c.level);
        // A non-zero start shows a grant as a difference, so the row worth 150 must end at 250 and
        // the others at exactly 100.
        w.controller->SetCoins(100);
        w.panel->EndOffGame = c.endOffGame;
        const int games = w.controller->Game;
        StartEndOfGame(c.how);
        EXPECT_EQ(w.controller->Coins(), 100 + c.coins);
        EXPECT_EQ(w.InterstitialTried(), c.interstitial);
        EXPECT_EQ(w.controller->Level(), c.levelAfter);
        EXPECT_EQ(w.Record().PuckLevelsComplite, c.wonAfter);
        // The game counter goes up once for each ending, including home, restart and skip.
        EXPECT_EQ(w.controller->Game, games + 1);
        const std::string next = c.next;
        if (next == "StartNewGame") {
            EXPECT_TRUE(State::CurrentIs<StartNewGame>());
            // Rows that go straight to a level stop here, so the check of the saved count below
            // covers the garden and the chest room only.
            return;
        }
        if (next == "MetaGameState") {
            auto* garden = dynamic_cast<MetaGameState*>(State::Current());
            ASSERT_NE(garden, nullptr);
            EXPECT_EQ(garden->levelComplite, c.complite);
        } else {
            EXPECT_TRUE(State::CurrentIs<ChestRoomState>());
        }
        // What was saved is what the next run sees.
        const int saved = w.Record().PuckLevelsComplite;
        w.Restart();
        EXPECT_EQ(w.Record().PuckLevelsComplite, saved);
    }
};

} // namespace

// Read the rows as level and count before against after. A finished pack is settled to 0 on the
// way to the garden (3 becomes 0), but the chest room row keeps its 4, since ChestRoomState
// settles the pack when the player leaves it. Skip is the one ending that moves the level itself,
// from 6 to 7.
TEST_F(EndOfGameBranches, EachEndingGoesWhereItShould) {
    const EndCase cases[] = {
        {"continue after level 3: 150 coins, no interstitial, pack done", EndParam::Win, 4, 3, 0, false, 150, false, 4,
         0, "MetaGameState", true},
        {"continue after level 4: an interstitial and no coins", EndParam::Win, 5, 1, 0, false, 0, true, 5, 1,
         "StartNewGame", false},
        {"continue after level 2: next level of the pack", EndParam::Win, 3, 2, 0, false, 0, false, 3, 2,
         "StartNewGame", false},
        {"three keys open the chest room even when the pack is done", EndParam::Win, 8, 4, 3, false, 0, true, 8, 4,
         "ChestRoomState", false},
        {"home from the win screen after level 3: nothing granted", EndParam::Home, 4, 3, 0, false, 0, false, 4, 0,
         "MetaGameState", false},
        {"home during a level mid-pack keeps the pack count", EndParam::Home, 6, 2, 0, true, 0, false, 6, 2,
         "MetaGameState", false},
        {"home from the lose screen of a level mid-pack", EndParam::Lose, 6, 1, 3, true, 0, false, 6, 1,
         "MetaGameState", false},
        {"restart plays the same level", EndParam::Restart, 6, 2, 0, true, 0, false, 6, 2, "StartNewGame", false},
        {"skip moves on one level without counting a pack win", EndParam::Skip, 6, 2, 0, true, 0, false, 7, 2,
         "StartNewGame", false},
    };
    for (const EndCase& c : cases) Run(c);
}

// Missing parameters fall back to a restart: first no table at all, then a table with only
// "Complite". Even with that value true, nothing may be handled as a win, so the level stays 6 and
// no interstitial is tried.
TEST_F(EndOfGameBranches, WithoutATableOrItsKeyItRestartsTheSameLevel) {
    w.controller->SetLevel(6);
    State::Start<EndOfGame>();
    EXPECT_TRUE(State::CurrentIs<StartNewGame>());
    EXPECT_EQ(w.controller->Level(), 6);
    State::Start<EndOfGame>(StateParams{{"Complite", true}});
    EXPECT_TRUE(State::CurrentIs<StartNewGame>());
    EXPECT_EQ(w.controller->Level(), 6);
    EXPECT_FALSE(w.InterstitialTried());
}

TEST_F(EndOfGameBranches, TheLevelPanelButtonsEndTheLevel) {
    w.controller->SetLevel(5);
    w.panel->Show();
    w.panel->RestartLevel();
    EXPECT_TRUE(State::CurrentIs<StartNewGame>());
    EXPECT_FALSE(w.panel->IsShown());
    // RestartLevel has hidden the panel, so it is shown again before the second button is pressed.
    w.panel->Show();
    w.panel->ReturnHome();
    auto* garden = dynamic_cast<MetaGameState*>(State::Current());
    ASSERT_NE(garden, nullptr);
    EXPECT_FALSE(garden->levelComplite);
    EXPECT_EQ(w.controller->Level(), 5);
}

// The restart stands for the game being closed between the win and the button that would have
// settled the pack. ResumeFinishedPack has to clear the count and save it, otherwise the old 3
// would be added to the wins of the next pack.
TEST(PackHandOver, AGameEndedOnThePacksLastWinScreenStartsTheNextPackFromZero) {
    FlowWorld w({kPacks});
    // Level 3 closes the first pack; the game dies on its win screen.
    w.controller->SetLevel(4);
    w.Record().PuckLevelsComplite = 3;
    w.controller->SaveLoadSystem().Save();
    w.Restart();
    ASSERT_EQ(w.Record().PuckLevelsComplite, 3);
    EXPECT_TRUE(w.controller->ResumeFinishedPack());
    EXPECT_TRUE(State::CurrentIs<MetaGameState>());
    EXPECT_EQ(w.Record().PuckLevelsComplite, 0);
    w.Restart();
    EXPECT_EQ(w.Record().PuckLevelsComplite, 0) << "saved";
    EXPECT_FALSE(w.controller->ResumeFinishedPack()) << "a settled pack is not resumed twice";
    // The next pack (levels 4 to 7) ends after exactly four wins.
    for (int win = 1; win <= 4; ++win) {
        w.panel->Show();
        // Show sets EndOffGame to true, so it is cleared again to put the panel in the state of a
        // won level.
        w.panel->EndOffGame = false;
        w.controller->SetLevel(w.controller->Level() + 1);
        w.Record().PuckLevelsComplite += 1;
        // Win 3 leaves level 7 with 3 wins against entry 6 (size 4), so the pack is still open;
        // win 4 leaves level 8 with 4 against entry 7 and closes it.
        EXPECT_EQ(w.panel->CheckFinishLevelsStack(), win == 4) << "win " << win;
    }
}

// Two wins at level 6 are short of entry 5 (size 4), and entry 6 is not 1 either, so resuming must
// return false and leave the count untouched.
TEST(PackHandOver, AGameInTheMiddleOfAPackIsNotResumed) {
    FlowWorld w({kPacks});
    w.controller->SetLevel(6);
    w.Record().PuckLevelsComplite = 2;
    EXPECT_FALSE(w.controller->ResumeFinishedPack());
    EXPECT_EQ(w.Record().PuckLevelsComplite, 2);
}
