/*
 * Converts between calendar dates, ticks of 100 nanoseconds counted from 0001-01-01, and a 64-bit
 * form for storage. A DateTime holds wall-clock ticks, plus the offset from UTC if it is local;
 * the calendar getters work on the wall-clock ticks directly. The current time and the zone offset
 * come from a DateTimeSource, so a fake one can replace the system clock.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fmt/format.h>

namespace pb {
namespace {

// In the stored form the top bit marks a local moment and the low 62 bits hold the ticks.
constexpr int64_t kLocalFlag = INT64_MIN;
constexpr int64_t kTicksCeiling = int64_t(1) << 62;
constexpr int64_t kTicksMask = kTicksCeiling - 1;
// A local moment just after the epoch east of Greenwich has negative universal ticks; they are
// stored wrapped below the ceiling, and an offset never exceeds a day.
constexpr int64_t kWrappedFrom = kTicksCeiling - TimeSpan::TicksPerDay;
constexpr int64_t kDaysFrom0001To1970 = 719'162;
constexpr int64_t kUnixEpochTicks = kDaysFrom0001To1970 * TimeSpan::TicksPerDay;

// Rounds toward minus infinity where plain division rounds toward zero: -1 by 10 gives -1, not 0.
// Moments before the epoch need this to land in the day before.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Rounds to the nearest tick, with halves going away from zero.
TimeSpan RoundedSpan(double value, int64_t ticksPerUnit) {
    return TimeSpan(std::llround(value * double(ticksPerUnit)));
}

// Days since 0001-01-01 of a proleptic Gregorian date, counting eras of 400 years that start
// on 1 March so the leap day falls at the end of each era's year.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as the end of the previous year. For 1970-01-01 this gives year
    // 1969, era 4, year of era 369 and day of year 306, which ends at 719162, the constant above.
    // The day is not checked: 32 January comes out as 1 February.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468 + kDaysFrom0001To1970;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil. Day 719162 gives era 4, year of era 369, day of year 306 and month
// index 10 counted from March, which is January 1970.
Civil CivilFromDays(int64_t days) {
    const int64_t z = days - kDaysFrom0001To1970 + 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t doe = z - era * 146'097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return {int(yoe + era * 400 + (month <= 2)), month, day};
}

// Stays within 0 and one day even for negative ticks, thanks to the floored division.
int64_t TimeOfDay(int64_t ticks) {
    return ticks - FloorDiv(ticks, TimeSpan::TicksPerDay) * TimeSpan::TicksPerDay;
}

} // namespace

TimeSpan TimeSpan::FromMilliseconds(double ms) {
    return RoundedSpan(ms, TicksPerMillisecond);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return RoundedSpan(seconds, TicksPerSecond);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return RoundedSpan(minutes, TicksPerMinute);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return RoundedSpan(hours, TicksPerHour);
}
TimeSpan TimeSpan::FromDays(double days) {
    return RoundedSpan(days, TicksPerDay);
}

int64_t SystemDateTimeSource::UtcTicksNow() const {
    using Tick = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<Tick>(sinceUnix).count();
}

int64_t SystemDateTimeSource::LocalOffsetTicks(int64_t utcTicks) const {
    // localtime_r need not look at TZ again by itself; a changed zone should show at once.
    tzset();
    const std::time_t t = std::time_t(FloorDiv(utcTicks - kUnixEpochTicks, TimeSpan::TicksPerSecond));
    std::tm local{};
    // If the system cannot convert the time, the offset is 0 and local time equals UTC.
    if (!localtime_r(&t, &local)) return 0;
    return int64_t(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// The arguments are local wall time: with an offset of two hours, 12:00 is kept as 10:00 UTC.
void FakeDateTimeSource::Set(int year, int month, int day, int hour, int minute, int second) {
    utc_ = DateTime::CivilTicks(year, month, day, hour, minute, second) - offset_;
}

DateTime DateTime::Now(const DateTimeSource& source) {
    const int64_t utc = source.UtcTicksNow();
    // The offset is asked for this very moment, because it can change over the year with daylight
    // saving.
    const int64_t offset = source.LocalOffsetTicks(utc);
    return DateTime(utc + offset, offset, true);
}

DateTime DateTime::FromBinary(int64_t code, const DateTimeSource& source) {
    if (!(code & kLocalFlag)) return DateTime(code & kTicksMask, 0, false);
    int64_t utc = code & kTicksMask;
    // Undoes the wrapping of slightly negative UTC ticks: a stored kTicksCeiling - 1 becomes -1
    // again.
    if (utc > kWrappedFrom) utc -= kTicksCeiling;
    // The offset is not stored but looked up anew, so a moment saved in one zone shows the wall
    // time of the zone it is read in.
    const int64_t offset = source.LocalOffsetTicks(utc);
    return DateTime(utc + offset, offset, true);
}

int64_t DateTime::CivilTicks(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
           minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond;
}

int64_t DateTime::ToBinary() const {
    if (!local_) return ticks_ & kTicksMask;
    return kLocalFlag | (UtcTicks() & kTicksMask);
}

std::string DateTime::ToIsoString() const {
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}", Year(), Month(), Day(),
                                   Hour(), Minute(), Second(), Millisecond());
    if (local_) {
        // The sign is written separately, so the digits come from the absolute value: -210 minutes
        // gives "-03:30".
        const int64_t minutes = std::llabs(offset_) / TimeSpan::TicksPerMinute;
        text += fmt::format("{}{:02}:{:02}", offset_ < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return text;
}

int DateTime::Year() const {
    return CivilFromDays(FloorDiv(ticks_, TimeSpan::TicksPerDay)).year;
}
int DateTime::Month() const {
    return CivilFromDays(FloorDiv(ticks_, TimeSpan::TicksPerDay)).month;
}
int DateTime::Day() const {
    return CivilFromDays(FloorDiv(ticks_, TimeSpan::TicksPerDay)).day;
}
int DateTime::Hour() const {
    return int(TimeOfDay(ticks_) / TimeSpan::TicksPerHour);
}
int DateTime::Minute() const {
    return int(TimeOfDay(ticks_) / TimeSpan::TicksPerMinute % 60);
}
int DateTime::Second() const {
    return int(TimeOfDay(ticks_) / TimeSpan::TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return int(TimeOfDay(ticks_) / TimeSpan::TicksPerMillisecond % 1000);
}

DateTime DateTime::Add(TimeSpan span) const {
    // The offset is carried over unchanged, even if the sum crosses a daylight saving change.
    return DateTime(ticks_ + span.Ticks(), offset_, local_);
}

} // namespace pb
