/*
 * Checks how the chest room and garden states open their screens, react to the way they are left
 * and close them again. Each test starts a state on a fresh ScreenWorld, acts through a form or
 * the controller, and reads back the current state, the visible screens and the pack count.
 */
#include "game/core/State.h"
#include "game/flow/ChestRoomState.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/StartNewGame.h"
#include "game/garden/FlowerStand.h"
#include "game/screens/ChestRoomForm.h"
#include "game/screens/MetaForm.h"
#include "game/screens/StageDemoForm.h"
#include "tests/game/screens/ScreenTestWorld.h"

#include <gtest/gtest.h>

namespace {

using game::State;
using screentest::ScreenWorld;

// The argument of NoThanksButton selects the exit: 0 declines and 1 continues. Declining with 1
// win of 3 goes on to the next level and keeps the 1, while declining with 3 goes to the garden
// and resets the count to 0. Continuing leads to the garden either way.
TEST(ChestRoomState, TheExitAndThePackDecideWhereThePlayerGoes) {
    enum class Exit { NoThanks, Continue };
    const struct {
        Exit exit;
        int packWins; // of 3
        bool toGarden;
        int packWinsAfter;
    } cases[] = {
        {Exit::NoThanks, 1, false, 1},
        {Exit::NoThanks, 3, true, 0},
        {Exit::Continue, 1, true, 1},
        {Exit::Continue, 3, true, 0}, // a finished pack is settled on either way out
    };
    for (const auto& c : cases) {
        ScreenWorld w;
        w.Record().PuckLevelsComplite = c.packWins;
        State::Start<game::ChestRoomState>();
        EXPECT_TRUE(w.room->IsShown());
        w.room->NoThanksButton(c.exit == Exit::NoThanks ? 0 : 1);
        const std::string where = c.toGarden ? "garden" : "next level";
        EXPECT_EQ(State::CurrentIs<game::MetaGameState>(), c.toGarden) << where << " after " << c.packWins;
        EXPECT_EQ(State::CurrentIs<game::StartNewGame>(), !c.toGarden) << where << " after " << c.packWins;
        EXPECT_EQ(w.Record().PuckLevelsComplite, c.packWinsAfter) << where << " after " << c.packWins;
        EXPECT_FALSE(w.room->IsShown());
    }
}

// A plain Close carries no choice of exit, so the state must not move on by itself.
TEST(ChestRoomState, AnyOtherCloseLeavesThePlayerInTheRoomState) {
    ScreenWorld w;
    State::Start<game::ChestRoomState>();
    w.room->Close();
    EXPECT_TRUE(State::CurrentIs<game::ChestRoomState>());
}

TEST(ChestRoomState, EndedAnotherWayItHidesTheRoomAndHearsNoLaterClose) {
    ScreenWorld w;
    // With one win, a "no thanks" that was still heard would start the next level, as the table
    // above shows. Staying in the garden therefore proves that the ended state has stopped
    // listening.
    w.Record().PuckLevelsComplite = 1;
    State::Start<game::ChestRoomState>();
    State::Start<game::MetaGameState>();
    EXPECT_FALSE(w.room->IsShown());
    w.room->Show();
    w.room->NoThanksButton(0);
    EXPECT_TRUE(State::CurrentIs<game::MetaGameState>());
}

TEST(MetaGameState, OpensTheGardenWithItsScreenAndProgressAndClosesThemAgain) {
    ScreenWorld w;
    State::Start<game::MetaGameState>(game::StateParams{{"Complite", true}});
    auto* garden = dynamic_cast<game::MetaGameState*>(State::Current());
    ASSERT_NE(garden, nullptr);
    EXPECT_TRUE(garden->levelComplite);
    EXPECT_TRUE(w.stand->Visible());
    EXPECT_TRUE(w.garden->IsShown());
    EXPECT_TRUE(w.stageDemo->IsShown());

    // Starting a game replaces the garden state, whose end must hide the stand and both screens it
    // opened.
    w.controller->StartNewGame();
    EXPECT_FALSE(w.stand->Visible());
    EXPECT_FALSE(w.garden->IsShown());
    EXPECT_FALSE(w.stageDemo->IsShown());
}

} // namespace
