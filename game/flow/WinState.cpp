/*
 * Settles a won level. OnStart reports and counts the win, gives the pot's flower its final look
 * and stores it on the flower stand, swaps the play panel for the win form, then advances the
 * level and saves. The order matters: the log and the report read the current level, so they must
 * come before the level moves on. OnEnd takes the win form down again.
 */
#include "game/flow/WinState.h"

#include "engine/core/Log.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/core/Saturate.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"
#include "game/garden/FlowerStand.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/hints/HintAllowance.h"
#include "game/levels/hints/HintButton.h"
#include "game/screens/RateUsForm.h"
#include "game/services/AnalyticsHelper.h"

namespace game {

namespace {

void HideForm(UIForm* form) {
    if (form) form->Hide();
}

} // namespace

int ProgressPercent(float winRate) { return static_cast<int>(winRate * 100.0f); }

void SendLevelFinish(const char* result) {
    GameC* game = GameC::Instance();
    if (!game) return;
    // With no scene the report still goes out, with time and progress both 0.
    const BallGameScene* scene = game->BallGameScene.Get();
    const int time = scene ? scene->GetTime() : 0;
    const int progress = scene ? ProgressPercent(scene->WinRate()) : 0;
    AnalyticsHelper::SendLevelFinishEvent(game->Level(), "Level_" + std::to_string(game->Level()), game->Game, "",
                                          result, time, progress);
}

void WinState::OnStart() {
    GameC* game = GameC::Instance();
    if (!game) return;
    pb::log::Debug("Win");
    if (const BallGameScene* played = game->BallGameScene.Get())
        pb::log::Info("Level {} won: {} of {} balls in the pot, {} star(s)", game->Level(),
                      played->Box ? played->Box->Count : 0, played->maxBalls, played->Stars());
    // Sent before SetLevel below, so that the event carries the number of the level just won, not
    // the next one.
    SendLevelFinish("Win");
    if (auto allowance = HintButton::Allowance(game->world())) allowance->CountWin();
    if (game::SoundManager* sound = game->SoundManager.Get()) sound->Play(SoundCollection::win);
    BallGameScene* scene = game->BallGameScene.Get();
    game::Box* pot = scene ? scene->Box.Get() : nullptr;
    // A missing scene, pot or flower skips the whole transfer and leaves the stand untouched.
    if (FlowerCore* flower = pot ? pot->currentFlower.Get() : nullptr) {
        if (FlowerStand* stand = game->FlowerStand.Get()) {
            // The stand gets its values before KeepFlowers runs, which would otherwise act on
            // those of an earlier flower.
            stand->Stage = flower->Stage();
            stand->Type = flower->Type();
            stand->Earing = flower->Earing();
            flower->setFlower(stand->Type, stand->Stage, stand->Earing);
            // The won flower is the player's from now on, also if the game ends before the garden.
            stand->KeepFlowers();
        } else {
            // Without a stand there is nowhere to store the flower; it still gets its look from
            // its own values.
            flower->setFlower(flower->Type(), flower->Stage(), flower->Earing());
        }
    }
    game::MenuUI* menu = game->MenuUI();
    if (menu)
        if (UIForm* win = menu->WinForm.Get()) win->Show();
    PlanelForm* panel = menu ? menu->PlaneForm.Get() : nullptr;
    HideForm(panel);
    game->SetLevel(SaturatingAdd(game->Level(), 1));
    // A reference into the save data, so the assignment below changes the record itself and must
    // come before Save.
    int& won = game->SaveLoadSystem().Data().PuckLevelsComplite;
    won = SaturatingAdd(won, 1);
    game->SaveLoadSystem().Save();
    if (menu)
        if (RateUsForm* rate = menu->RateUs.Get()) rate->Show();
    if (panel) panel->EndOffGame = false;
}

void WinState::OnEnd() {
    // The state can end when the game or its menu is already gone, so both are checked.
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    if (menu) HideForm(menu->WinForm.Get());
}

} // namespace game
