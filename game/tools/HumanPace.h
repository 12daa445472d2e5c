#pragma once
#include <memory>
#include <vector>

namespace pb {
class DateTimeSource;
class Random;
class World;
} // namespace pb

namespace game {

struct SolutionStep;

/// How a player new to the game paces a run of `--autoplay N --pace human` (docs/ads.md).
struct HumanPace {
    /// Seconds spent looking at a new level before its first move.
    static constexpr float kReadMin = 1.5f, kReadMax = 3.0f;
    /// Seconds a hand's pull or slide takes.
    static constexpr float kDrag = 0.25f;
    /// Seconds spent on the win card once its stars have landed.
    static constexpr float kAfterStars = 1.0f;
    /// Seconds spent reading a rating request before "Not now".
    static constexpr float kReadRating = 1.5f;
    /// Seconds before each tap or drag in the garden and the chest room.
    static constexpr float kGardenThinking = 1.5f;
};

/// The recorded moves as a reading player makes them: the first one 1.5 to 3 s after the level
/// is shown (never sooner than recorded), the others as far after it as recorded, every drag at
/// a hand's speed.
std::vector<SolutionStep> HumanSteps(std::vector<SolutionStep> steps, pb::Random& random);

/// A local clock that starts at the real one and then follows the world's game time: a run that
/// plays faster (or slower) than real time sees the minutes it plays, so the interval between
/// two ads, a request's delay and the garden's earnings come as they would to a player.
std::shared_ptr<pb::DateTimeSource> GameClockDateTime(const pb::World& world);

} // namespace game
