/*
 * Tests the developer panel from its text field to the game it starts. The parsing rule is checked
 * alone, then the panel is shown, given a text and told to start, and the tests read the level,
 * the saved record, the current state and the count of games. The last test opens the panel as a
 * player would, by holding a finger on the coin counter.
 */
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/State.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/PlaingState.h"
#include "game/flow/StartNewGame.h"
#include "game/screens/CoinsForm.h"
#include "game/screens/DevPanel.h"
#include "tests/game/screens/ScreenTestWorld.h"

#include <gtest/gtest.h>

namespace {

using game::DevPanel;
using game::State;
using screentest::ScreenWorld;

TEST(DevPanelInput, OnlyAWholeNumberOfAtLeastOneNamesALevel) {
    // Spaces around the number and one plus sign are accepted. Letters, a fraction, two signs and
    // a number too large for a 32-bit int are refused.
    const struct {
        const char* text;
        int level; // 0: refused
    } cases[] = {
        {"12", 12},
        {" 7 ", 7},
        {"+3", 3},
        {"1", 1},
        // A level below 1 names no level scene.
        {"0", 0},
        {"-4", 0},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"12a", 0},
        {"1.5", 0},
        {"99999999999", 0},
        {"+-2", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DevPanel::ParseLevel(c.text).value_or(0), c.level) << '"' << c.text << '"';
}

class DevPanelTest : public ::testing::Test {
  protected:
    // The panel is shown first because showing writes the current level into the field, which
    // would replace a text typed earlier.
    void Type(const std::string& text) {
        w.dev->Show();
        w.dev->levelInput->text = text;
    }
    ScreenWorld w;
};

TEST_F(DevPanelTest, ShowingWritesTheCurrentLevel) {
    w.controller->SetLevel(9);
    w.dev->Show();
    EXPECT_EQ(w.dev->levelInput->text, "9");
}

TEST_F(DevPanelTest, InTheGardenTheTypedLevelStartsAtOnce) {
    State::Start<game::MetaGameState>();
    // The count is kept to tell the two ways of starting apart: from the garden it stays the same,
    // while from a level in play it rises by one.
    const int games = w.controller->Game;
    Type("12");
    w.dev->StartDebugLevel();
    EXPECT_FALSE(w.dev->IsShown());
    EXPECT_EQ(w.controller->Level(), 12);
    EXPECT_EQ(w.Record().Level, 12) << "saved";
    EXPECT_TRUE(State::CurrentIs<game::StartNewGame>());
    EXPECT_EQ(w.controller->Game, games) << "no level was ended on the way";
}

TEST_F(DevPanelTest, ElsewhereTheLevelInPlayIsEndedWithARestart) {
    State::Start<game::PlaingState>();
    const int games = w.controller->Game;
    Type("3");
    w.dev->StartDebugLevel();
    EXPECT_EQ(w.controller->Level(), 3);
    EXPECT_TRUE(State::CurrentIs<game::StartNewGame>());
    EXPECT_EQ(w.controller->Game, games + 1) << "through the end of the level";
}

TEST_F(DevPanelTest, TextThatNamesNoLevelOnlyHidesThePanel) {
    State::Start<game::MetaGameState>();
    // Each text gets a fresh showing of the panel, so every pass proves again that it hides while
    // level and state stay as they were.
    for (const char* text : {"abc", "0", "-2"}) {
        Type(text);
        w.dev->StartDebugLevel();
        EXPECT_FALSE(w.dev->IsShown()) << text;
        EXPECT_EQ(w.controller->Level(), w.setup.level) << text;
        EXPECT_TRUE(State::CurrentIs<game::MetaGameState>()) << text;
    }
}

TEST_F(DevPanelTest, HoldingTheCoinCounterThreeSecondsOpensThePanel) {
    auto* input = w.world->GetSystem<pb::InputSystem>();
    // Layout runs before the rectangle is read, as the touch needs the counter's place on the
    // screen.
    w.world->GetSystem<pb::UiSystem>()->Layout();
    const glm::vec2 at =
        w.coins->gameObject().Find("Pill")->GetComponent<pb::UiRect>()->hitScreenRect().center();

    input->InjectTouch(0, pb::TouchPhase::Began, at);
    w.StepSeconds(2.9f);
    EXPECT_FALSE(w.dev->IsShown()) << "2.9 seconds are not enough";
    input->InjectTouch(0, pb::TouchPhase::Ended, at);
    // The wait brings the time since the first touch to 3.4 seconds, so a count that ran on after
    // the release would open the panel here.
    w.StepSeconds(0.5f);
    EXPECT_FALSE(w.dev->IsShown()) << "releasing early does nothing";

    input->InjectTouch(0, pb::TouchPhase::Began, at);
    // A new touch has to last the full time by itself. The release and the two frames after it
    // leave no finger down at the end.
    w.StepSeconds(3.1f);
    EXPECT_TRUE(w.dev->IsShown());
    input->InjectTouch(0, pb::TouchPhase::Ended, at);
    w.Step(2);
}

} // namespace
