#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pb {
class World;
}

namespace game {

/// One app frame. `seconds` > 0 asks for a frame of that length (the checker's varied pacing;
/// the fixed physics step stays as it is); 0 lets the app measure its own. False: the app quits.
using AppFrame = std::function<bool(float seconds)>;

/// What --check-levels is asked to do.
struct LevelCheckOptions {
    /// Level numbers to check; none (or only 0): every shipped level.
    std::vector<int> levels;
    /// Above 0: the hand check. Every try moves each step's time by up to ± this many seconds
    /// (a level file's "jitter" may ask for less), gives every drag 0.07 to 0.35 s and varies
    /// the frame pacing between 30 and 120 Hz.
    float jitter = 0;
    /// Tries per level of the hand check.
    int tries = 20;
    /// Seed of the hand check; a level's tries depend only on it, the level and the try.
    uint64_t seed = 1;
    /// With a file: pictures of each level's replays at these seconds after it was shown,
    /// written next to it as <stem>_L<level>_<seconds>.png (a designer's look at play); the
    /// mistake's as <stem>_L<level>_mistake_<seconds>.png, a hand check's tries as
    /// <stem>_L<level>_t<try>_<seconds>.png and <stem>_L<level>_m<try>_<seconds>.png.
    std::vector<float> shotAt;
    std::string shotFile;
    /// Plays every level only by the moves its hint button shows, at the hint's timing.
    bool byHints = false;
};

/// How --autoplay plays.
struct AutoplayOptions {
    /// As a new player would (docs/ads.md): reads each level before its first move, drags at a
    /// hand's speed, watches the win card's stars land, thinks before each garden move; the
    /// summary adds the game minutes played, the interstitials and the rating requests.
    bool humanPace = false;
    /// Seed of the reading times of a paced run.
    uint64_t seed = 1;
};

/// The share of tries of the hand check a level's solution must win (and its mistake lose).
inline constexpr float kHandCheckShare = 0.9f;

/// --check-levels: after SetUpGame, replays each level's recorded solution (and its recorded
/// mistake, which must lose) through the real input path (synthetic touches at the control's
/// screen position via InputSystem::InjectTouch; a pull drags along the pin's axis) and the real
/// states, on the world's clock; prints one line per level:
/// "level 3: WIN stars=3 rate=0.95 pot=19/20 frames=412"; with a jitter, one line of wins per
/// level. Returns 1 when any level fails. The saved record is restored afterwards.
int RunLevelCheck(pb::World& world, const LevelCheckOptions& options, const AppFrame& runFrame);
/// The plain check of `levels` with the app's own frames.
int RunLevelCheck(pb::World& world, const std::vector<int>& levels, const std::function<bool()>& runFrame);
/// --autoplay N: plays N levels through the whole flow (start, terms and consent accepted, the
/// recorded solution, win screen Continue) printing one line per level; where the flow reaches a
/// part not built yet (garden, chest room) it says so clearly and returns 0.
int RunAutoplay(pb::World& world, int levels, const std::function<bool()>& runFrame,
                const AutoplayOptions& options = {});

} // namespace game

namespace game {

/// --level-sheet FILE: renders the start frame of every shipped level (after SetUpGame, in a
/// window or SDL_VIDEODRIVER=offscreen) and writes them side by side, numbered, into one PNG.
/// Returns 1 when a level does not reach play or the picture cannot be made or written.
int RunLevelSheet(pb::World& world, const std::string& file, const std::function<bool()>& runFrame);

} // namespace game
