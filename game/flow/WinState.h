#pragma once
#include "game/core/State.h"

namespace game {

/// The level was won: reports it, shows the win screen over the level, advances the level and
/// counts it in the pack.
class WinState : public State {
public:
    void OnStart() override;
    void OnEnd() override;
};

/// The level-finish progress value: the win rate in whole percent, truncated (0.999 gives 99).
int ProgressPercent(float winRate);

/// Reports the end of the current level with the result text ("Win" or "lose").
void SendLevelFinish(const char* result);

} // namespace game
