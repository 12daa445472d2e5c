/*
 * Takes the game from the loading screen into a playable level. OnStart shows the loading form and
 * asks the level manager for the current level; the loader's callback runs OnSceneLoaded, which
 * finds the tagged scene, publishes it on GameC, prepares and starts it, hides the form and hands
 * over to PoliticsState.
 */
#include "game/flow/StartNewGame.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameBackManager.h"
#include "game/core/GameC.h"
#include "game/core/LevelManager.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PoliticsState.h"
#include "game/flow/UIForm.h"
#include "game/levels/BallGameScene.h"
#include "game/services/AnalyticsHelper.h"

namespace game {

void StartNewGame::OnStart() {
    GameC* game = GameC::Instance();
    if (!game) return;
    if (game::MenuUI* menu = game->MenuUI())
        if (UIForm* loading = menu->StartForm.Get()) loading->Show();
    pb::log::Debug("Load Lvl: {}", game->Level());
    pb::log::Info("Level {} is loading", game->Level());
    // A state replaced before its level arrives (a developer jump) leaves the load to its successor.
    std::weak_ptr<State> self = weak_from_this();
    if (LevelManager* levels = game->LevelManager.Get())
        levels->LoadLevel(game->Level(), [self] {
            // The locked pointer also keeps this state alive until OnSceneLoaded returns, though
            // that call ends by starting another state.
            if (auto state = self.lock()) static_cast<StartNewGame&>(*state).OnSceneLoaded();
        });
}

void StartNewGame::OnSceneLoaded() {
    GameC* game = GameC::Instance();
    if (!game) return;
    pb::GameObject* root = game->world().FindWithTag("BallGameScene");
    BallGameScene* scene = root ? root->GetComponent<BallGameScene>() : nullptr;
    // Leaves before GameC's scene reference changes, so no half-found scene is started or
    // reported.
    if (!scene) {
        const LevelManager* levels = game->LevelManager.Get();
        pb::log::Error("StartNewGame: levels/Level_{}.json holds no object tagged \"BallGameScene\" with a BallGameScene",
                       levels ? levels->curLevel : 0);
        return;
    }
    game->BallGameScene = scene;
    scene->Init();
    game::GameBackManager* back = game->GameBackManager.Get();
    // The camera goes in between Init and StartScene, so the scene starts with it already set.
    if (back) scene->SceneCamera = back->SceneCamera;
    scene->StartScene();
    if (back) back->StartScene();
    if (game::MenuUI* menu = game->MenuUI())
        if (UIForm* loading = menu->StartForm.Get()) loading->Hide();
    const std::string name = "Level_" + std::to_string(game->Level());
    AnalyticsHelper::SendLevelStartEvent(game->Level(), name, game->Game, "");
    State::Start<PoliticsState>();
}

} // namespace game
