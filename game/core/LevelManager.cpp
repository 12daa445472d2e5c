#include "game/core/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

#include <cstdint>

namespace game {

int LevelManager::SceneNumber(int level, int maxLevels) {
    if (maxLevels <= 0) return 1;
    // 64-bit, so the lowest level cannot wrap; C++ remainder takes the dividend's sign.
    return int((int64_t(level) - 1) % maxLevels) + 1;
}

void LevelManager::LoadLevel(int level, std::function<void()> loadSceneCallback) {
    LoadSceneCallback = std::move(loadSceneCallback);
    curLevel = SceneNumber(level, MaxLevels);
    pb::log::Info("ADD Listener");
    if (subscription_) world().OnSceneLoaded.Unsubscribe(subscription_);
    subscription_ = world().OnSceneLoaded.Subscribe([this](pb::Scene&) { OnSceneLoaded(); }, this);
    world().LoadSceneAsync(SceneToLoad.empty() ? "Level_" + std::to_string(curLevel) : SceneToLoad);
}

void LevelManager::OnSceneLoaded() {
    pb::log::Info("OnSceneLoaded EVENT");
    world().OnSceneLoaded.Unsubscribe(subscription_);
    subscription_ = 0;
    if (LoadSceneCallback) {
        auto cb = LoadSceneCallback;
        cb();
    }
}

void LevelManager::UnloadLevel() {
    world().UnloadSceneAsync("Level_" + std::to_string(curLevel));
}

void LevelManager::OnDisable() {
    if (subscription_) world().OnSceneLoaded.Unsubscribe(subscription_);
    subscription_ = 0;
}

} // namespace game
