#include "game/flow/MetaGameStateTwo.h"

#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"

namespace game {

void MetaGameStateTwo::SetParametrs(const StateParams& stateParams) {
    TryGetParam(stateParams, "Complite", levelComplite);
}

void MetaGameStateTwo::OnStart() {
    GameC* game = GameC::Instance();
    if (!game) return;
    if (game::MenuUI* menu = game->MenuUI())
        if (UIForm* progress = menu->StageDemoForm.base()) progress->Show();
    if (game::MusicManager* music = game->MusicManager.Get()) music->Play();
}

void MetaGameStateTwo::OnEnd() {
    GameC* game = GameC::Instance();
    if (!game) return;
    if (game::MenuUI* menu = game->MenuUI()) {
        if (UIForm* progress = menu->StageDemoForm.base()) progress->Hide();
        // The scene's buttons show the second stand's screen; leaving the state by any way
        // (play, back, a test) must not leave it over the next screen.
        if (UIForm* screen = menu->MetaFormTwo.base(); screen && screen->IsShown()) screen->Hide();
    }
}

} // namespace game
