/*
 * Plays level 1 up to the pulled start pin, where the restart button becomes visible, then
 * switches its pulse on, off and on again. The label belongs to the first pulse only, and that
 * memory is kept by RestartPulse beyond a single Show call, so the order of the calls matters.
 */
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlaingState.h"
#include "game/flow/PlanelForm.h"
#include "game/flow/PoliticsState.h"
#include "game/flow/RestartPulse.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/Pin.h"
#include "game/services/KitServices.h"
#include "kits/consent/ConsentKit.h"
#include "tests/game/FullGameWorld.h"

#include <gtest/gtest.h>

using namespace game;

TEST(RestartPulse, TheRestartButtonPulsesWithItsLabelTheFirstTimeAndSettlesBackWhenItStops) {
    fullgame::FullGameWorld g;
    ASSERT_TRUE(g.Launch());
    ASSERT_TRUE(g.StepUntil([] { return State::CurrentIs<PoliticsState>(); }));
    g.world->GetSystem<KitServices>()->consent().Accept();
    ASSERT_TRUE(g.StepUntil([] { return State::CurrentIs<PlaingState>(); }));
    BallGameScene* level = g.Level();
    ASSERT_TRUE(level && level->StartPin);
    g.Step(20);
    level->StartPin->OpenPin();
    ASSERT_TRUE(g.StepUntil([&] { return level->started; }));
    MenuUI& menu = *GameC::Instance()->MenuUI();
    pb::GameObject& button = menu.PlaneForm->RestartBtn->gameObject();
    ASSERT_TRUE(button.activeInHierarchy()) << "restart is offered once play started";

    // Clears the memory of the label having been shown, so the result does not depend on pulses
    // from earlier in the run.
    RestartPulse::ForgetLabel();
    RestartPulse::Show(menu, true);
    RestartPulse* pulse = RestartPulse::Of(menu);
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->pulsing());
    EXPECT_TRUE(pulse->labelShown()) << "no \"Stuck? Restart\" the first time";
    // The scale rises and falls, so the peak over 60 frames is taken instead of one sample that
    // could land near rest.
    float largest = 1;
    for (int i = 0; i < 60; ++i) {
        g.Step();
        largest = std::max(largest, button.transform().localScale().x);
    }
    EXPECT_GT(largest, 1.1f) << "the button does not swell";
    RestartPulse::Show(menu, false);
    EXPECT_FALSE(pulse->pulsing());
    // Checked without a step in between: stopping must restore the scale at once, wherever in the
    // swing the button was.
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 1.0f);
    EXPECT_FALSE(pulse->labelShown());

    // The label has been read: the next pulse of the run is the button alone.
    RestartPulse::Show(menu, true);
    EXPECT_TRUE(pulse->pulsing());
    EXPECT_FALSE(pulse->labelShown());
    RestartPulse::Show(menu, false);
}
