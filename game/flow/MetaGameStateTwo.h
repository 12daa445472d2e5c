#pragma once
#include "game/core/State.h"

namespace game {

/// The second stand's state: only the progress bar and the music. The second stand and its
/// screen are driven by controls bound in the scene.
class MetaGameStateTwo : public State {
  public:
    bool levelComplite = false;

    void SetParametrs(const StateParams& stateParams) override;
    void OnStart() override;
    void OnEnd() override;
};

} // namespace game
