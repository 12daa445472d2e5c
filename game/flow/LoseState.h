#pragma once
#include "game/core/State.h"

namespace game {

/// The level was lost: shows the lose screen over the level and reports it.
class LoseState : public State {
public:
    void OnStart() override;
    void OnEnd() override;
};

} // namespace game
