/*
 * Loads a level scene through world-wide events: LoadLevel stores the callback, picks a scene,
 * subscribes to success and failure, then starts the load. Success ends the subscriptions and runs
 * the callback. Failure tries Level_1 under the same subscriptions, and gives up if Level_1 was
 * the scene that failed.
 */
#include "game/core/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/Notice.h"
#include "game/flow/MenuUI.h"

#include <algorithm>
#include <cstdint>

namespace game {

// With 10 scenes, level 10 gives 9 % 10 + 1 = 10 and level 11 starts over at 1.
int LevelManager::SceneNumber(int level, int maxLevels) {
    if (maxLevels <= 0) return 1;
    // 64-bit, so the lowest level cannot wrap; C++ remainder takes the dividend's sign.
    return int((int64_t(level) - 1) % maxLevels) + 1;
}

void LevelManager::LoadLevel(int level, std::function<void()> loadSceneCallback) {
    LoadSceneCallback = std::move(loadSceneCallback);
    curLevel = SceneNumber(level, MaxLevels);
    const int wanted = curLevel;
    // Steps round the ring past skipped scenes, so that scene 3 of 3 is followed by 1. The limit
    // on tries ends the search after one full turn, back at the wanted scene, when every scene is
    // skipped.
    for (int tries = 0; tries < MaxLevels && std::find(skipped_.begin(), skipped_.end(), curLevel) != skipped_.end(); ++tries)
        curLevel = curLevel % std::max(MaxLevels, 1) + 1;
    if (curLevel != wanted)
        pb::log::Warning("LevelManager: Level_{} cannot be played (see the content problems above); Level_{} is played "
                         "instead",
                         wanted, curLevel);
    pb::log::Debug("ADD Listener");
    // Without this a second LoadLevel would overwrite the ids of the earlier listeners and leave
    // them attached.
    Unsubscribe();
    subscription_ = world().OnSceneLoaded.Subscribe([this](pb::Scene&) { OnSceneLoaded(); }, this);
    failure_ = world().OnSceneLoadFailed.Subscribe([this](const std::string& s) { OnSceneLoadFailed(s); }, this);
    requested_ = SceneToLoad.empty() ? "Level_" + std::to_string(curLevel) : SceneToLoad;
    world().LoadSceneAsync(requested_);
}

void LevelManager::Skip(std::vector<int> sceneNumbers) {
    skipped_ = std::move(sceneNumbers);
}

void LevelManager::OnSceneLoaded() {
    pb::log::Debug("OnSceneLoaded EVENT");
    Unsubscribe();
    if (LoadSceneCallback) {
        // Runs a copy, since the callback may call LoadLevel, which would replace the member while
        // it is still running.
        auto cb = LoadSceneCallback;
        cb();
    }
}

void LevelManager::UnloadLevel() {
    world().UnloadSceneAsync("Level_" + std::to_string(curLevel));
}

// A level that cannot be built would leave the loading screen up for ever: the player is told
// and gets the first level, which the content check at start-up vouches for.
void LevelManager::OnSceneLoadFailed(const std::string& scene) {
    // The event reports failures of other scenes too; only the one requested here counts.
    if (scene != requested_) return;
    if (scene == "Level_1") {
        pb::log::Error("LevelManager: Level_1 cannot be loaded either; no level to play");
        Unsubscribe();
        Tell(BrokenMessage);
        return;
    }
    pb::log::Error("LevelManager: {} cannot be loaded; playing Level_1 instead", scene);
    Tell(FallbackMessage);
    curLevel = 1;
    requested_ = "Level_1";
    world().LoadSceneAsync(requested_);
}

void LevelManager::Tell(const char* message) {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    if (Notice* notice = menu ? menu->Notice.Get() : nullptr) notice->Show(message);
}

void LevelManager::Unsubscribe() {
    if (subscription_) world().OnSceneLoaded.Unsubscribe(subscription_);
    if (failure_) world().OnSceneLoadFailed.Unsubscribe(failure_);
    subscription_ = failure_ = 0;
}

void LevelManager::OnDisable() { Unsubscribe(); }

} // namespace game
