/*
 * Checks that Random is reproducible from its seed and stream, and that its ranges respect their
 * bounds. Raw output is compared with known PCG32 values, while the ranges are sampled many times
 * and judged by extremes and counts. Seeds are fixed, so these statistical checks give the same
 * result on every run.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace pb;

namespace {

// Takes the generator by reference, so a second call continues the sequence where the first
// stopped.
std::vector<uint32_t> Draw(Random& r, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.NextUInt());
    return out;
}

} // namespace

TEST(Random, MatchesThePcg32ReferenceOutput) {
    // The first outputs of the reference demo program for seed 42 on stream 54.
    Random r(42, 54);
    const std::vector<uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                            0x83d2f293, 0xbfa4784b, 0xcbed606e};
    EXPECT_EQ(Draw(r, 6), expected);
}

TEST(Random, ReseedRestartsAndSeedsOrStreamsDiffer) {
    Random a(7);
    const auto first = Draw(a, 16);
    // Sixteen draws have moved the state on; Reseed must bring back exactly what the constructor
    // set up, including the default stream.
    a.Reseed(7);
    EXPECT_EQ(Draw(a, 16), first);

    Random b(8);
    Random c(7, 99);
    EXPECT_NE(Draw(b, 16), first);
    EXPECT_NE(Draw(c, 16), first);
}

TEST(Random, IntRangeCoversHalfOpenIntervalEvenly) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {{0, 10}, {-5, 5}, {7, 8}, {-3, -1}};
    Random r(2024);
    for (const Case& c : cases) {
        std::map<int, int> seen;
        // About 2000 hits are expected for each value. With ten values the standard deviation is
        // near 42, so the limits of 1800 and 2200 leave more than four deviations.
        const int draws = 2000 * (c.b - c.a);
        for (int i = 0; i < draws; ++i)
            ++seen[r.Range(c.a, c.b)];
        // The number of distinct values together with the lowest and highest shows that every
        // integer in the range came up. It also guards the begin() and rbegin() reads against an
        // empty map.
        ASSERT_EQ(int(seen.size()), c.b - c.a) << c.a << ".." << c.b;
        EXPECT_EQ(seen.begin()->first, c.a);
        EXPECT_EQ(seen.rbegin()->first, c.b - 1);
        for (const auto& [value, count] : seen) {
            EXPECT_GT(count, 1800) << value;
            EXPECT_LT(count, 2200) << value;
        }
    }
}

TEST(Random, IntRangeHandlesExtremesAndEmptyIntervals) {
    Random r(5);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width here is 2^32 - 1, which overflows a signed int, so the range has to be
        // computed in a wider or unsigned type.
        const int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    // An empty or reversed interval returns its first argument.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 3), 5);
}

TEST(Random, FloatRangesStayInsideTheirClosedInterval) {
    struct Case {
        float a, b;
    };
    // Unlike the int version, reversed ends are accepted and the upper end may be returned. Equal
    // ends must give exactly that value.
    const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 0.1f}, {0.7f, 0.1f}, {3.0f, 3.0f}, {-1e6f, 1e6f}};
    Random r(11);
    for (const Case& c : cases) {
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        // Starting each extreme at the opposite end lets the draws pull them outwards.
        float min = hi, max = lo;
        for (int i = 0; i < 20000; ++i) {
            const float v = r.Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
            min = std::min(min, v);
            max = std::max(max, v);
        }
        // Spread over the interval, not stuck near one end.
        EXPECT_LE(min, lo + (hi - lo) * 0.01f);
        EXPECT_GE(max, hi - (hi - lo) * 0.01f);
    }
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}
