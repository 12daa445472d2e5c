#include "game/flow/PlaingState.h"

#include "engine/scene/GameObject.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/core/InputController.h"
#include "game/flow/LoseState.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"
#include "game/flow/WinState.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/Pin.h"

namespace game {

void PlaingState::OnStart() {
    GameC* game = GameC::Instance();
    if (!game) return;
    if (game::InputController* input = game->InputController.Get()) input->SetInteractable(false);
    if (BallGameScene* scene = game->BallGameScene.Get()) {
        // Locked while the terms dialog was up.
        if (Pin* start = scene->StartPin.Get(); start && !scene->started) start->SetInteractable(true);
        scene->StartRoutine(CheckEndGame(pb::Handle<BallGameScene>(scene)));
    }
    game::MenuUI* menu = game->MenuUI();
    if (menu)
        if (PlanelForm* panel = menu->PlaneForm.Get()) panel->Show();
    if (game::MusicManager* music = game->MusicManager.Get()) music->Stop();
    // The first-move hint asks for the start pin: a level without one lets its balls go by
    // itself, and a hint to pull a pin would send the player looking for one.
    const BallGameScene* scene = game->BallGameScene.Get();
    const bool waiting = !scene || (!scene->started && scene->StartPin.IsSet());
    if (menu)
        if (pb::GameObject* hint = menu->tapToPin.Get()) hint->SetActive(waiting);
}

pb::Routine PlaingState::CheckEndGame(pb::Handle<BallGameScene> scene) {
    co_await pb::NextFrame{};
    // A restart or home press ends play without a verdict; the watch then has nothing to decide.
    while (scene && State::CurrentIs<PlaingState>()) {
        scene->CheckLostBalls();
        switch (scene->CheckWin()) {
        case WinConditions::Win:
            State::Start<WinState>();
            co_return;
        case WinConditions::Lose:
            State::Start<LoseState>();
            co_return;
        case WinConditions::None:
            scene->WatchStall();
            break;
        }
        co_await pb::NextFrame{};
    }
}

} // namespace game
