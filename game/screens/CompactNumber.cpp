/*
 * Turns amounts into short labels by choosing a unit from the amount's size and then either
 * rounding to tenths or cutting to whole units. Coins, Price and Chest differ in which ranges get
 * tenths.
 */
#include "game/screens/CompactNumber.h"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>

namespace game::CompactNumber {

namespace {

constexpr double kThousand = 1e3;
constexpr double kMillion = 1e6;
constexpr double kBillion = 1e9;
constexpr double kTrillion = 1e12;
constexpr double kPriceLimit = 1e15;

// The quotient in 32-bit floats, rounded to tenths, written shortest (2.0 reads "2").
std::string Tenths(double value, double unit, const char* letter) {
    const float q = static_cast<float>(value) / static_cast<float>(unit);
    // Adding 0.5 before floor rounds to the nearest tenth: 12345 gives 12.345, then 123, then
    // "12.3K". Just under a limit it can round up to the next whole number, so 99960 reads "100K".
    const float rounded = std::floor(q * 10.0f + 0.5f) / 10.0f;
    return fmt::format("{}{}", rounded, letter);
}

std::string Whole(int64_t value, int64_t unit, const char* letter) {
    // Integer division drops the remainder: 999999 reads "999K", never "1000K".
    return fmt::format("{}{}", value / unit, letter);
}

} // namespace

std::string Coins(int count) {
    if (count < kThousand) return fmt::format("{}", count);
    if (count < 100 * kThousand) return Tenths(count, kThousand, "K");
    if (count < kMillion) return Whole(count, 1000, "K");
    // Millions are cut, not rounded, so 1999999 coins read "1M".
    if (count < kBillion) return Whole(count, 1'000'000, "M");
    return Whole(count, 1'000'000'000, "B");
}

// The bounds are 32-bit floats like the price: 10^15 as a float is a little below 10^15.
std::optional<std::string> Price(float cost) {
    const double value = cost;
    if (cost < float(kThousand)) return fmt::format("{}", static_cast<int64_t>(cost));
    if (cost < float(100 * kThousand)) return Tenths(value, kThousand, "K");
    if (cost < float(kMillion)) return Whole(static_cast<int64_t>(cost), 1000, "K");
    if (cost < float(kBillion)) return Tenths(value, kMillion, "M");
    if (cost < float(kTrillion)) return Tenths(value, kBillion, "B");
    if (cost < float(kPriceLimit)) return Tenths(value, kTrillion, "C");
    return std::nullopt;
}

std::string Chest(int reward) {
    if (reward < kThousand) return fmt::format("{}", reward);
    if (reward < 100 * kThousand) return Tenths(reward, kThousand, "K");
    if (reward < kMillion) return Whole(reward, 1000, "K");
    if (reward < kBillion) return Tenths(reward, kMillion, "M");
    // The largest int, 2147483647, reads "2.1B" here but "2B" in Coins.
    return Tenths(reward, kBillion, "B");
}

} // namespace game::CompactNumber
