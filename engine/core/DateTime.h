#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace pb {

/// A signed duration in 100-nanosecond ticks.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}

    /// Rounds to the nearest tick.
    static TimeSpan FromMilliseconds(double ms);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);

    constexpr int64_t Ticks() const { return ticks_; }
    double TotalMilliseconds() const { return double(ticks_) / double(TicksPerMillisecond); }
    double TotalSeconds() const { return double(ticks_) / double(TicksPerSecond); }
    double TotalMinutes() const { return double(ticks_) / double(TicksPerMinute); }
    double TotalHours() const { return double(ticks_) / double(TicksPerHour); }
    double TotalDays() const { return double(ticks_) / double(TicksPerDay); }

    /// Components of the span, each truncated toward zero (so -90 s is 0 h -1 min -30 s).
    constexpr int Days() const { return int(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return int(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return int(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return int(ticks_ / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return int(ticks_ / TicksPerMillisecond % 1000); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t ticks_ = 0;
};

/// Where "now" and the local time zone come from; tests swap in a fake.
class DateTimeSource {
public:
    virtual ~DateTimeSource() = default;
    /// Universal time as ticks since 0001-01-01 00:00:00.
    virtual int64_t UtcTicksNow() const = 0;
    /// Local time minus universal time, in ticks, at the given universal moment.
    virtual int64_t LocalOffsetTicks(int64_t utcTicks) const = 0;
};

/// The real clock and the system time zone.
class SystemDateTimeSource final : public DateTimeSource {
public:
    int64_t UtcTicksNow() const override;
    int64_t LocalOffsetTicks(int64_t utcTicks) const override;
};

/// A clock that only moves when told to, with a fixed offset.
class FakeDateTimeSource final : public DateTimeSource {
public:
    explicit FakeDateTimeSource(TimeSpan offset = TimeSpan()) : offset_(offset.Ticks()) {}

    int64_t UtcTicksNow() const override { return utc_; }
    int64_t LocalOffsetTicks(int64_t) const override { return offset_; }

    /// Sets the local wall clock (read under the current offset).
    void Set(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    void SetUtcTicks(int64_t ticks) { utc_ = ticks; }
    void SetOffset(TimeSpan offset) { offset_ = offset.Ticks(); }
    void Advance(TimeSpan by) { utc_ += by.Ticks(); }

private:
    int64_t utc_ = 0;
    int64_t offset_ = 0;
};

/// A moment on the local wall clock that remembers its offset from universal time.
/// Arithmetic moves the moment and keeps the offset; comparison and subtraction use the
/// universal moment, so spans across a daylight-saving change stay true.
struct DateTime {
    /// 0001-01-01 00:00:00, the "never" of saved records (its binary code is 0).
    constexpr DateTime() = default;

    static DateTime Now(const DateTimeSource& source);
    /// Reads a code written by ToBinary; codes without the local flag are taken as wall ticks.
    static DateTime FromBinary(int64_t code, const DateTimeSource& source);
    /// Ticks since 0001-01-01 00:00:00 of a proleptic Gregorian civil date and time.
    static int64_t CivilTicks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    /// The saved-record code: bit 63 flags local time, bits 0..61 hold the universal ticks.
    int64_t ToBinary() const;
    /// Local time with milliseconds and offset, e.g. "2026-12-23T05:04:55.123+01:00".
    std::string ToIsoString() const;

    /// Local wall-clock ticks since 0001-01-01 00:00:00.
    int64_t Ticks() const { return ticks_; }
    int64_t UtcTicks() const { return ticks_ - offset_; }
    TimeSpan Offset() const { return TimeSpan(offset_); }
    bool IsLocal() const { return local_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    DateTime Add(TimeSpan span) const;
    DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
    DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
    DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(UtcTicks() - o.UtcTicks()); }
    bool operator==(const DateTime& o) const { return UtcTicks() == o.UtcTicks(); }
    std::strong_ordering operator<=>(const DateTime& o) const { return UtcTicks() <=> o.UtcTicks(); }

private:
    constexpr DateTime(int64_t ticks, int64_t offset, bool local)
        : ticks_(ticks), offset_(offset), local_(local) {}

    int64_t ticks_ = 0;
    int64_t offset_ = 0;
    bool local_ = false;
};

} // namespace pb
