#pragma once
#include "game/tools/SolutionPlayer.h"

#include <functional>
#include <string>
#include <vector>

namespace pb {
class World;
}

namespace game {

class BallGameScene;

/// How one play of a level ended, for tools that try many plays (the solver).
struct PlayOutcome {
    enum class Kind { Win, Lose, NoResult, NotStarted, Quit } kind = Kind::NotStarted;
    int stars = 0;
    /// Seconds of the world's clock the play took, from the level shown to its verdict.
    double simulated = 0;
    std::string note;
};

/// Loads `level` through the real flow (the terms and consent answered for it) and waits for
/// play; the level scene, or null when it did not get there.
BallGameScene* LoadLevelForPlay(pb::World& world, int level, const std::function<bool()>& runFrame);
/// Loads `level` afresh and plays `steps` on it through the real input path, on the world's clock.
PlayOutcome PlayMoves(pb::World& world, int level, const std::vector<SolutionStep>& steps,
                      const std::function<bool()>& runFrame);

} // namespace game
