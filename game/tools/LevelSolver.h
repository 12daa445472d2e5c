#pragma once
#include "game/tools/LevelPlay.h"
#include "game/tools/SolutionPlayer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pb {
class World;
}

namespace game {

class BallGameScene;

/// One thing a player can do in a level: a recorded move's action on one control.
struct LevelMove {
    std::string action; ///< "tap", "pull" or "slide"
    std::string target; ///< "#path/from/the/level/root"
    float amount = 0;
    float hold = 0;
    /// How often one play may use it: a pin opens once, a disc may be turned back.
    int uses = 1;
    /// Played first, before everything else (the start pin).
    bool first = false;
    /// A second target pulled by the other finger at the same moment (a two-finger pull).
    std::string partner;
    /// Something that moves by itself (a cart): its moment is chosen from the finer waits.
    bool timed = false;
};

/// A play to try: moves by index into the level's move list, each after a wait (seconds after
/// the move before it; the first after the level is shown).
struct TriedPlay {
    std::vector<int> moves;
    std::vector<float> waits;
    double EndTime() const;
    bool operator==(const TriedPlay&) const = default;
};

struct SolverOptions {
    /// Longest play searched, start pin not counted.
    int maxMoves = 4;
    /// The waits tried between moves, seconds.
    std::vector<float> waits{0.6f, 1.2f, 2.0f, 3.2f};
    /// The waits tried before a timed move (a tap on a moving cart), seconds.
    std::vector<float> timedWaits{0.3f, 0.6f, 1.0f, 1.5f, 2.2f, 3.0f};
    /// Waits added between any two moves of a level where something moves by itself: a pin
    /// that waits for a cart is pulled most of the cart's leg after the move before it.
    std::vector<float> longWaits{4.5f, 6.0f};
    /// Seconds from the level shown to the first move.
    float firstMove = 0.8f;
    /// Plays tried at most for one length (a sample of them when there are more).
    int perLength = 600;
    /// Random legal plays drawn for the difficulty figure.
    int samples = 200;
    /// Winning plays kept, shortest first.
    int keep = 3;
    uint64_t seed = 1;
    /// Timing spreads the best play is tried at, narrowest first, and the tries at each.
    std::vector<float> spreads{0.1f, 0.2f, 0.3f, 0.5f, 0.8f, 1.2f};
    int spreadTries = 20;
};

struct SolverReport {
    /// Winning plays of the shortest length that wins, fastest first (at most `keep`).
    std::vector<TriedPlay> shortest;
    int tried = 0;
    int sampled = 0;
    int sampledWins = 0;
    /// Share of random legal plays that win (0 to 1): the level's difficulty figure, "how
    /// likely a play without thought wins" (0: no random play wins; lower is harder).
    double WinShare() const { return sampled > 0 ? double(sampledWins) / sampled : 0; }
    double simulated = 0;
    /// The widest timing spread (seconds, of SolverOptions::spreads) at which one of the winning
    /// plays still wins at least 90 % of its jittered tries (every wait but the first moved);
    /// 0 when none survives the narrowest.
    float tolerance = 0;
};

/// Plays a batch, in order; one outcome each.
using PlayBatch = std::function<std::vector<PlayOutcome>(const std::vector<TriedPlay>&)>;

/// What a player can do in the loaded level, from its controls (and start pin) in list order:
/// pull a pin (and any two pins together with two fingers), slide a shutter quickly or slide
/// and hold it, tap a cart at a chosen moment, tap either half of a round gate, tap a switch,
/// disc, magnet or a platform's handle.
std::vector<LevelMove> MovesOf(const BallGameScene& scene);
/// The move kinds a play uses ("two fingers", "hold", "timed tap", "gate half"), in that order.
std::vector<std::string> KindsOf(const std::vector<LevelMove>& moves, const TriedPlay& play);
/// The play with every wait but the first moved by up to ±`spread` seconds (never below 0),
/// from `seed`.
TriedPlay Jittered(const TriedPlay& play, float spread, uint64_t seed);
/// The recorded moves of a play.
std::vector<SolutionStep> StepsOf(const std::vector<LevelMove>& moves, const TriedPlay& play);
/// Every play of exactly `length` moves (the start pin ahead of them, when there is one), in a
/// fixed order; a seeded sample of `perLength` of them when there are more. Length 0 is the
/// start pin alone.
std::vector<TriedPlay> PlaysOfLength(const std::vector<LevelMove>& moves, int length, const SolverOptions& o);
/// `samples` random legal plays of 1 to maxMoves moves, from the seed.
std::vector<TriedPlay> RandomPlays(const std::vector<LevelMove>& moves, const SolverOptions& o);
/// Searches the shortest winning plays length by length and rates the level by random plays.
SolverReport Solve(const std::vector<LevelMove>& moves, const SolverOptions& o, const PlayBatch& play);

/// --solve-level N: loads the level, searches it on worker processes (one game world each, on
/// every core) and prints the shortest winning plays, the difficulty figure and the speed in
/// simulated seconds per wall second; with `write`, the best play becomes the level file's
/// recorded solution. Returns 1 when no play wins.
int RunLevelSolver(pb::World& world, int level, bool write, int samples, const std::string& exe,
                   const std::function<bool()>& runFrame, int workers = 0);
/// --solve-worker FILE: plays the tasks a solver wrote into FILE and writes the outcomes next to it.
int RunSolverWorker(pb::World& world, const std::string& tasks, const std::function<bool()>& runFrame);

} // namespace game
