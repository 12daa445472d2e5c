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
    if (game::MenuUI* menu = game->MenuUI())
        if (UIForm* progress = menu->StageDemoForm.base()) progress->Hide();
}

} // namespace game
