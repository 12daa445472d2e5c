/*
 * Pins down the arithmetic, calendar fields, text and saved binary form of DateTime and TimeSpan.
 * Time enters through a clock source: a FakeDateTimeSource is given a moment and a UTC offset, and
 * DateTime::Now turns them into a value that carries its own offset. Ticks count from the start of
 * year 1, ten million to the second. The last tests read the real SystemDateTimeSource, whose
 * offset depends on the process-wide TZ variable, so their fixture restores it.
 */
#include "engine/core/DateTime.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace pb;

namespace {

constexpr int64_t kHour = TimeSpan::TicksPerHour;
constexpr int64_t kMinute = TimeSpan::TicksPerMinute;

// Builds a moment from wall-clock fields at the given offset: 09:00 with one hour means 08:00 UTC.
// The clock is gone once this returns, so the result has to stand on its own.
DateTime LocalAt(int64_t offsetTicks, int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    FakeDateTimeSource clock{TimeSpan(offsetTicks)};
    clock.Set(y, mo, d, h, mi, s);
    return DateTime::Now(clock);
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// A separate month table gives the calendar walk something to compare with that does not come from
// DateTime itself.
int DaysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

} // namespace

TEST(DateTime, CivilTicksMatchKnownMoments) {
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t ticks;
    };
    // The 1970 row is 719,162 days of 864,000,000,000 ticks. The 9999 row stops one second, or
    // 10,000,000 ticks, before year 10000 begins.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1, 1, 2, 0, 0, 0, TimeSpan::TicksPerDay},
        {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000},
        {2000, 1, 1, 0, 0, 0, 630'822'816'000'000'000},
        {9999, 12, 31, 23, 59, 59, 3'155'378'975'990'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTime::CivilTicks(c.y, c.mo, c.d, c.h, c.mi, c.s), c.ticks) << c.y;
}

TEST(DateTime, EveryDayFollowsTheGregorianCalendar) {
    FakeDateTimeSource clock;
    int y = 1, m = 1, d = 1;
    for (int64_t day = 0; y < 10000; ++day) {
        // Reading at 13:00 rather than midnight makes the date fields drop a part of a day, while
        // CivilTicks below must still return the exact midnight.
        clock.SetUtcTicks(day * TimeSpan::TicksPerDay + 13 * kHour);
        const DateTime t = DateTime::Now(clock);
        // A fatal assertion ends the walk at the first wrong day; otherwise one slip could print
        // millions of failures.
        ASSERT_EQ(t.Year(), y) << "day " << day;
        ASSERT_EQ(t.Month(), m) << "day " << day;
        ASSERT_EQ(t.Day(), d) << "day " << day;
        ASSERT_EQ(DateTime::CivilTicks(y, m, d), day * TimeSpan::TicksPerDay);
        if (++d > DaysIn(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
}

TEST(DateTime, FieldsReadTheLocalWallClock) {
    FakeDateTimeSource clock{TimeSpan(-5 * kHour)};
    // 02:30:15 UTC on 1 January minus five hours is 21:30:15 on 31 December, so year, month and
    // day all have to roll back with the hour.
    clock.SetUtcTicks(DateTime::CivilTicks(2027, 1, 1, 2, 30, 15) + 250 * TimeSpan::TicksPerMillisecond);
    const DateTime t = DateTime::Now(clock);
    EXPECT_EQ(t.Year(), 2026);
    EXPECT_EQ(t.Month(), 12);
    EXPECT_EQ(t.Day(), 31);
    EXPECT_EQ(t.Hour(), 21);
    EXPECT_EQ(t.Minute(), 30);
    EXPECT_EQ(t.Second(), 15);
    EXPECT_EQ(t.Millisecond(), 250);
}

TEST(DateTime, BinaryCodeRoundTripsTheLocalMoment) {
    struct Case {
        int64_t offset;
        int64_t localTicks;
    };
    // The offsets include one that is not a whole hour, and the first row has a fraction of
    // 1,234,567 ticks, which would be lost if the code kept only milliseconds.
    const Case cases[] = {
        {kHour, DateTime::CivilTicks(2026, 12, 23, 5, 4, 55) + 1234567},
        {-5 * kHour, DateTime::CivilTicks(2026, 3, 8, 23, 59, 59)},
        {5 * kHour + 45 * kMinute, DateTime::CivilTicks(2024, 2, 29, 12)},
        {0, DateTime::CivilTicks(1970, 1, 1)},
        // East of Greenwich just after the epoch the universal time is negative.
        {2 * kHour, DateTime::CivilTicks(1, 1, 1, 0, 30)},
        {-10 * kHour, DateTime::CivilTicks(9999, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        FakeDateTimeSource clock{TimeSpan(c.offset)};
        // Ticks are set directly because Set goes no finer than seconds. Subtracting the offset
        // turns local time into UTC.
        clock.SetUtcTicks(c.localTicks - c.offset);
        const DateTime now = DateTime::Now(clock);
        const int64_t code = now.ToBinary();

        EXPECT_LT(code, 0) << "local flag in bit 63";
        // The low 62 bits hold the UTC ticks modulo 2^62. For 00:30 on the first day at +2 hours,
        // UTC is -54,000,000,000 ticks, stored as 2^62 minus that amount; masking both sides makes
        // negative and positive values comparable.
        EXPECT_EQ(code & ((int64_t(1) << 62) - 1), (c.localTicks - c.offset) & ((int64_t(1) << 62) - 1));
        // The code carries no offset, so it is read with the same clock to get the original wall
        // time back.
        const DateTime back = DateTime::FromBinary(code, clock);
        EXPECT_EQ(back.Ticks(), c.localTicks);
        EXPECT_EQ(back.Offset().Ticks(), c.offset);
        EXPECT_TRUE(back.IsLocal());
        EXPECT_EQ(back.ToBinary(), code);
    }
}

TEST(DateTime, ZeroCodeIsTheEpoch) {
    // A zero code has no local flag, so the three-hour offset must not be applied: the hour stays
    // 0 instead of becoming 3.
    FakeDateTimeSource clock{TimeSpan(3 * kHour)};
    const DateTime epoch = DateTime::FromBinary(0, clock);
    EXPECT_EQ(epoch.Ticks(), 0);
    EXPECT_EQ(epoch.Year(), 1);
    EXPECT_EQ(epoch.Month(), 1);
    EXPECT_EQ(epoch.Day(), 1);
    EXPECT_EQ(epoch.Hour(), 0);
    EXPECT_EQ(epoch.ToBinary(), 0);
    EXPECT_EQ(DateTime().ToBinary(), 0);
    EXPECT_EQ(epoch, DateTime());
}

TEST(DateTime, SavedMomentReadInAnotherZoneKeepsTheInstant) {
    const DateTime saved = LocalAt(kHour, 2026, 6, 1, 9);
    FakeDateTimeSource abroad{TimeSpan(-7 * kHour)};
    const DateTime read = DateTime::FromBinary(saved.ToBinary(), abroad);
    // 09:00 at +1 is 08:00 UTC, which is 01:00 at -7. Equality compares the instants, not the
    // differing wall clocks.
    EXPECT_EQ(read.Hour(), 1);
    EXPECT_EQ(read.Offset().Ticks(), -7 * kHour);
    EXPECT_EQ(read, saved);
    EXPECT_EQ((read - saved).Ticks(), 0);
}

TEST(DateTime, ArithmeticCrossesDayMonthAndYear) {
    const DateTime t = LocalAt(kHour, 2026, 12, 31, 23, 59, 30);
    const DateTime later = t.AddSeconds(45);
    EXPECT_EQ(later.ToIsoString(), "2027-01-01T00:00:15.000+01:00");
    EXPECT_EQ(t.AddDays(-365).ToIsoString(), "2025-12-31T23:59:30.000+01:00");
    // Adding 24 hours to 28 February gives the 29th in leap year 2024 but March in 2023.
    EXPECT_EQ(LocalAt(0, 2024, 2, 28, 12).AddHours(24).Day(), 29);
    EXPECT_EQ(LocalAt(0, 2023, 2, 28, 12).AddHours(24).Month(), 3);

    EXPECT_DOUBLE_EQ((later - t).TotalSeconds(), 45.0);
    EXPECT_LT(t, later);
    EXPECT_EQ(later - TimeSpan::FromSeconds(45), t);
}

TEST(DateTime, FakeClockAdvances) {
    FakeDateTimeSource clock{TimeSpan(2 * kHour)};
    clock.Set(2026, 5, 4, 10, 0, 0);
    const DateTime start = DateTime::Now(clock);
    EXPECT_EQ(start.Hour(), 10);
    clock.Advance(TimeSpan::FromHours(1.5));
    const DateTime later = DateTime::Now(clock);
    EXPECT_EQ(later.Hour(), 11);
    EXPECT_EQ(later.Minute(), 30);
    EXPECT_DOUBLE_EQ((later - start).TotalMinutes(), 90.0);
}

TEST(TimeSpan, ComponentsTruncateTowardZero) {
    struct Case {
        TimeSpan span;
        int days, hours, minutes, seconds, ms;
    };
    // Parts share the sign of the whole: -90 seconds is -1 minute and -30 seconds, where rounding
    // down would give -2 and +30. Likewise -4381 minutes is -3 days, -1 hour and -1 minute. The
    // last row is one tick short of a second and must not round up to 1000 ms.
    const Case cases[] = {
        {TimeSpan::FromSeconds(-90), 0, 0, -1, -30, 0},
        {TimeSpan::FromSeconds(86400 + 2 * 3600 + 3 * 60 + 4.005), 1, 2, 3, 4, 5},
        {TimeSpan::FromMinutes(-(3 * 1440 + 61)), -3, -1, -1, 0, 0},
        {TimeSpan(TimeSpan::TicksPerSecond - 1), 0, 0, 0, 0, 999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.span.Days(), c.days) << c.span.Ticks();
        EXPECT_EQ(c.span.Hours(), c.hours) << c.span.Ticks();
        EXPECT_EQ(c.span.Minutes(), c.minutes) << c.span.Ticks();
        EXPECT_EQ(c.span.Seconds(), c.seconds) << c.span.Ticks();
        EXPECT_EQ(c.span.Milliseconds(), c.ms) << c.span.Ticks();
    }
}

TEST(TimeSpan, TotalsAreFractional) {
    const TimeSpan s = TimeSpan::FromHours(36);
    EXPECT_DOUBLE_EQ(s.TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(s.TotalHours(), 36.0);
    EXPECT_DOUBLE_EQ(s.TotalMinutes(), 2160.0);
    EXPECT_DOUBLE_EQ(s.TotalSeconds(), 129600.0);
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(-0.25).TotalSeconds(), -0.25);
    EXPECT_EQ(TimeSpan::FromMinutes(1.5), TimeSpan::FromSeconds(90));
}

TEST(DateTime, IsoTextShowsMillisecondsAndOffset) {
    struct Case {
        DateTime t;
        const char* text;
    };
    // The 0.4 ms is not shown and the year is padded to four digits. A default DateTime has no
    // offset suffix, unlike a local time at offset zero, which prints +00:00.
    const Case cases[] = {
        {LocalAt(kHour, 2026, 12, 23, 5, 4, 55).AddMilliseconds(123.4), "2026-12-23T05:04:55.123+01:00"},
        {LocalAt(-(3 * kHour + 30 * kMinute), 2026, 1, 2, 3, 4, 5), "2026-01-02T03:04:05.000-03:30"},
        {LocalAt(0, 999, 7, 8, 9, 10, 11), "0999-07-08T09:10:11.000+00:00"},
        {DateTime(), "0001-01-01T00:00:00.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.t.ToIsoString(), c.text);
}

class SystemClock : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the parsed zone in its own state, so restoring the variable alone
        // could leave later code in the test's zone.
        tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(SystemClock, OffsetFollowsTheZoneAndItsSummerTime) {
    const SystemDateTimeSource system;
    // POSIX zone strings count hours west of Greenwich, so CET-1 means UTC+1 and 3:30 below means
    // UTC-3:30. Nothing here calls tzset, so the offset lookup itself has to notice each new TZ
    // value.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    EXPECT_EQ(system.LocalOffsetTicks(DateTime::CivilTicks(2026, 1, 15, 12)), kHour);
    EXPECT_EQ(system.LocalOffsetTicks(DateTime::CivilTicks(2026, 7, 15, 12)), 2 * kHour);
    setenv("TZ", "<-0330>3:30", 1);
    EXPECT_EQ(system.LocalOffsetTicks(DateTime::CivilTicks(2026, 7, 15, 12)), -(3 * kHour + 30 * kMinute));
    setenv("TZ", "UTC0", 1);
    EXPECT_EQ(system.LocalOffsetTicks(DateTime::CivilTicks(2026, 7, 15, 12)), 0);
}

TEST_F(SystemClock, NowIsTheRealTime) {
    const SystemDateTimeSource system;
    const int64_t unixTicks = int64_t(std::time(nullptr)) * TimeSpan::TicksPerSecond;
    const int64_t now = DateTime::Now(system).UtcTicks();
    // The two clocks are read one after the other and std::time has whole seconds, hence a wide
    // margin of a minute. UTC ticks start at year 1, so the 1970 value is subtracted first.
    EXPECT_NEAR(double(now - DateTime::CivilTicks(1970, 1, 1)), double(unixTicks),
                double(60 * TimeSpan::TicksPerSecond));
}
