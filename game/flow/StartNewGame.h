#pragma once
#include "game/core/State.h"

namespace game {

/// Shows the loading screen and asks for the current level's scene.
class StartNewGame : public State {
  public:
    void OnStart() override;
    /// The level loader's completion callback.
    void OnSceneLoaded();
};

} // namespace game
