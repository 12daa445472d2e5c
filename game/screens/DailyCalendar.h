#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace pb {
struct DateTime;
}

namespace game {

/// The day rule of the daily reward: a week of gifts claimed one a day. Days are local
/// calendar days (midnight to midnight on the device's clock), numbered from 0001-01-01.
///
/// The first visit starts the calendar without paying: the first gift is due the next day.
/// A missed day keeps the streak (the week carries on with the next gift, never restarts).
/// A clock set back pays nothing until it passes the day of the last claim again; a clock set
/// forward by a year pays one day, like any other gap.
struct DailyCalendar {
    static constexpr int kDays = 7;

    /// The gift the next claim pays, 0..kDays-1.
    int next = 0;
    /// The day of the last claim, or of the first visit; -1 before the first visit.
    int64_t lastDay = -1;

    static int64_t DayOf(const pb::DateTime& local);

    bool Started() const { return lastDay >= 0; }
    /// A gift waits on `today`.
    bool Due(int64_t today) const { return Started() && today > lastDay; }
    /// The first visit: the calendar begins, the first gift comes tomorrow.
    void Start(int64_t today);
    /// Pays the gift due on `today` and moves to the next; the gift's index, or -1 when none
    /// is due.
    int Claim(int64_t today);
    /// Days already claimed this week (ticked on the card).
    int ClaimedThisWeek() const { return next; }

    /// The stored text, "next lastDay".
    std::string ToText() const;
    /// Reads a stored text; nothing for one that is damaged or out of range.
    static std::optional<DailyCalendar> FromText(const std::string& text);
};

} // namespace game
