/*
 * Delays a recorded solution to a reading player's pace and supplies a date clock that advances
 * with the world's unscaled time.
 */
#include "game/tools/HumanPace.h"

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "game/tools/SolutionPlayer.h"

#include <algorithm>

namespace game {

namespace {

class GameClockSource final : public pb::DateTimeSource {
public:
    // start_ is the real time less the time already played, so the first reading is the real time.
    // Its initializer reads world_ and system_, which must stay declared before it.
    explicit GameClockSource(const pb::World& world)
        : world_(world), start_(system_.UtcTicksNow() - Played()) {}

    int64_t UtcTicksNow() const override { return start_ + Played(); }
    int64_t LocalOffsetTicks(int64_t utcTicks) const override { return system_.LocalOffsetTicks(utcTicks); }

private:
    int64_t Played() const {
        return static_cast<int64_t>(world_.clock().unscaledTime() * double(pb::TimeSpan::TicksPerSecond));
    }
    const pb::World& world_;
    pb::SystemDateTimeSource system_;
    int64_t start_;
};

} // namespace

std::vector<SolutionStep> HumanSteps(std::vector<SolutionStep> steps, pb::Random& random) {
    if (steps.empty()) return steps;
    const float read = random.Range(HumanPace::kReadMin, HumanPace::kReadMax);
    // With 2 s of reading, moves at 0.5 and 1.2 s shift by 1.5 s to 2 and 2.7 s; a first move at 4
    // s shifts nothing.
    const float later = std::max(0.0f, read - steps.front().time);
    for (SolutionStep& s : steps) {
        s.time += later;
        s.drag = HumanPace::kDrag;
    }
    return steps;
}

std::shared_ptr<pb::DateTimeSource> GameClockDateTime(const pb::World& world) {
    return std::make_shared<GameClockSource>(world);
}

} // namespace game
