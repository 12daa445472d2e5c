/*
 * Keeps a seven-gift cycle as two numbers, the next gift and the last claimed day, and converts
 * them to and from text.
 */
#include "game/screens/DailyCalendar.h"

#include "engine/core/DateTime.h"

#include <charconv>
#include <fmt/format.h>

namespace game {

int64_t DailyCalendar::DayOf(const pb::DateTime& local) {
    // Whole division drops the time of day, so 23:59 and 00:01 the next morning are different
    // days.
    return local.Ticks() / pb::TimeSpan::TicksPerDay;
}

void DailyCalendar::Start(int64_t today) {
    if (Started()) return;
    next = 0;
    lastDay = today;
}

int DailyCalendar::Claim(int64_t today) {
    if (!Due(today)) return -1;
    const int paid = next;
    // After gift 6 the index wraps to 0.
    next = (next + 1) % kDays;
    lastDay = today;
    return paid;
}

std::string DailyCalendar::ToText() const {
    return fmt::format("{} {}", next, lastDay);
}

std::optional<DailyCalendar> DailyCalendar::FromText(const std::string& text) {
    DailyCalendar c;
    const char* p = text.data();
    const char* end = p + text.size();
    auto [afterNext, e1] = std::from_chars(p, end, c.next);
    if (e1 != std::errc() || afterNext == end || *afterNext != ' ') return std::nullopt;
    auto [afterDay, e2] = std::from_chars(afterNext + 1, end, c.lastDay);
    if (e2 != std::errc() || afterDay != end) return std::nullopt;
    // A calendar not yet started is written as "0 -1", which is rejected here and reads back as
    // nothing.
    if (c.next < 0 || c.next >= kDays || c.lastDay < 0) return std::nullopt;
    return c;
}

} // namespace game
