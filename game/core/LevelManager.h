#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace game {

/// Maps the ever-growing level number onto the shipped level scenes and loads them on top of
/// the permanent scene.
class LevelManager : public pb::Component {
  public:
    int MaxLevels = 1;
    std::string SceneToLoad;
    int curLevel = 0;
    std::function<void()> LoadSceneCallback;

    void LoadLevel(int level, std::function<void()> loadSceneCallback);
    void UnloadLevel();
    /// Scene number of a level: ((level - 1) mod MaxLevels) + 1.
    static int SceneNumber(int level, int maxLevels);

    void OnDisable() override;

  private:
    void OnSceneLoaded();
    pb::ListenerId subscription_ = 0;
};

} // namespace game
