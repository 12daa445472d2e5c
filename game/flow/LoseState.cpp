/*
 * Turns a lost level into what the player sees and what is recorded. OnStart puts up the lose
 * form, plays the fail sound, takes down the level panel, reports the finish and counts the loss
 * towards the hint; OnEnd takes the form down again. Forms and sounds that are absent are skipped,
 * so the report still goes out without them.
 */
#include "game/flow/LoseState.h"

#include "engine/core/Log.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"
#include "game/flow/WinState.h"
#include "game/levels/hints/HintAllowance.h"
#include "game/levels/hints/HintButton.h"

namespace game {

void LoseState::OnStart() {
    GameC* game = GameC::Instance();
    if (!game) return;
    pb::log::Debug("End");
    pb::log::Info("Level {} lost", game->Level());
    game::MenuUI* menu = game->MenuUI();
    if (menu)
        if (UIForm* lose = menu->LoseForm.Get()) lose->Show();
    if (game::SoundManager* sound = game->SoundManager.Get()) sound->Play(SoundCollection::fail);
    if (menu)
        if (PlanelForm* panel = menu->PlaneForm.Get()) panel->Hide();
    SendLevelFinish("lose");
    // Two losses in a row on a level and its next try offers the hint by itself.
    if (auto allowance = HintButton::Allowance(game->world())) allowance->CountLoss(game->Level());
}

void LoseState::OnEnd() {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    if (!menu) return;
    // Only the lose form is undone here: the level panel hidden in OnStart stays hidden until
    // another state shows it.
    if (UIForm* lose = menu->LoseForm.Get()) lose->Hide();
}

} // namespace game
