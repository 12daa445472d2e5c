#pragma once
#include "engine/scene/Component.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

/// Keeps the watering boost on real time. The boost is booked as a start on the device's clock
/// plus minutes; a clock set back would stretch it until the clock caught up (years, if the
/// player likes). Whenever the clock is seen to go back, while the game runs or between two
/// runs, the booked start goes back by as much, so the time still to run never grows. A clock
/// set forward only spends the boost sooner.
class BoostClock : public pb::Component {
  public:
    /// Store key of the last moment a running boost was seen (with the start it belongs to).
    static constexpr const char* SeenKey = "LeykaSeen";

    void Update() override;

    /// The booked start (date-time ticks) after the clock moved from `lastSeen` to `now`.
    static int64_t FollowClock(int64_t start, int64_t lastSeen, int64_t now);

  private:
    struct Seen {
        int64_t start = 0;
        int64_t at = 0;
    };
    std::optional<Seen> ReadSeen() const;
    void WriteSeen(const Seen& seen);

    std::optional<Seen> seen_;
    int64_t lastWrittenSecond_ = 0;
};

} // namespace game
