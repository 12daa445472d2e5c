#include "game/flow/StartNewGame.h"

#include "engine/core/Log.h"
#include "game/core/GameC.h"
#include "game/core/LevelManager.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"

namespace game {

void StartNewGame::OnStart() {
    GameC* game = GameC::Instance();
    if (!game) return;
    if (game::MenuUI* menu = game->MenuUI())
        if (UIForm* loading = menu->StartForm.Get()) loading->Show();
    pb::log::Info("Load Lvl: {}", game->Level());
    // A state replaced before its level arrives (a developer jump) leaves the load to its successor.
    std::weak_ptr<State> self = weak_from_this();
    if (LevelManager* levels = game->LevelManager.Get())
        levels->LoadLevel(game->Level(), [self] {
            if (auto state = self.lock()) static_cast<StartNewGame&>(*state).OnSceneLoaded();
        });
}

void StartNewGame::OnSceneLoaded() {
    pb::log::Info("StartNewGame: the level scene has loaded; the level scene code does not set it up yet");
}

} // namespace game
