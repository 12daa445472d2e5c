#pragma once
#include "game/core/State.h"

namespace game {

/// The garden: the flower stand scene with its screen, the progress bar and the music.
/// Left by the garden screen's play button (StartNewGame) or its next-stand button.
class MetaGameState : public State {
  public:
    /// "Complite": true when the garden follows a finished pack; no one reads it.
    bool levelComplite = false;

    void SetParametrs(const StateParams& stateParams) override;
    void OnStart() override;
    void OnEnd() override;
};

} // namespace game
