#pragma once
#include "engine/core/Event.h"
#include "engine/core/Translate.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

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
    /// Level scenes that cannot be played (the content check found their files broken): a level
    /// that maps onto one plays the next sound scene instead.
    void Skip(std::vector<int> sceneNumbers);
    void UnloadLevel();
    /// Scene number of a level: ((level - 1) mod MaxLevels) + 1.
    static int SceneNumber(int level, int maxLevels);

    void OnDisable() override;

    /// Told to the player when a level scene cannot be loaded and the first level starts instead.
    static constexpr const char* FallbackMessage = pb::N_("This level could not be loaded, so level 1 starts instead");
    /// Told when not even the first level can be loaded.
    static constexpr const char* BrokenMessage = pb::N_("The levels could not be loaded. Please reinstall the game");

  private:
    void OnSceneLoaded();
    void OnSceneLoadFailed(const std::string& scene);
    void Unsubscribe();
    void Tell(const char* message);
    pb::ListenerId subscription_ = 0;
    pb::ListenerId failure_ = 0;
    std::string requested_;
    std::vector<int> skipped_;
};

} // namespace game
