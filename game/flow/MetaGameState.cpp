/*
 * Runs the garden as a pair of mirrored steps: entering starts the flower stand, its screen, the
 * progress bar and the music, and leaving stops or hides all of these but the music.
 */
#include "game/flow/MetaGameState.h"

#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/core/GameScene.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"

namespace game {

void MetaGameState::SetParametrs(const StateParams& stateParams) {
    TryGetParam(stateParams, "Complite", levelComplite);
}

void MetaGameState::OnStart() {
    GameC* game = GameC::Instance();
    if (!game) return;
    // Each part is looked up and checked by itself, so a missing stand still leaves the screen,
    // the bar and the music working.
    if (GameScene* stand = game->FlowerStand.base()) stand->StartScene();
    if (game::MenuUI* menu = game->MenuUI()) {
        if (UIForm* screen = menu->MetaForm.base()) screen->Show();
        if (UIForm* progress = menu->StageDemoForm.base()) progress->Show();
    }
    if (game::MusicManager* music = game->MusicManager.Get()) music->Play();
}

// The music plays on until a level starts and the playing state stops it.
void MetaGameState::OnEnd() {
    GameC* game = GameC::Instance();
    if (!game) return;
    if (GameScene* stand = game->FlowerStand.base()) stand->StopScene();
    if (game::MenuUI* menu = game->MenuUI()) {
        if (UIForm* screen = menu->MetaForm.base()) screen->Hide();
        if (UIForm* progress = menu->StageDemoForm.base()) progress->Hide();
    }
}

} // namespace game
