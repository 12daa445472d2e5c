/*
 * Pins down how amounts are shortened for display, from plain digits up to trillions, with tables
 * of values and expected texts. The coin counter cuts where prices and chests round, so the same
 * amount can read differently.
 */
#include "game/screens/CompactNumber.h"

#include <gtest/gtest.h>

namespace {

using game::CompactNumber::Chest;
using game::CompactNumber::Coins;
using game::CompactNumber::Price;

// 99999 is 99.999K, which rounds to 100K, while 999999 is cut to 999K and 1999999 to 1M.
TEST(CompactNumber, CoinCounterWritesTenthsOnlyBelowAHundredThousand) {
    const struct {
        int coins;
        const char* text;
    } cases[] = {
        {0, "0"},           {-5, "-5"},      {999, "999"},        {1000, "1K"},
        {12345, "12.3K"},   {99999, "100K"}, {100000, "100K"},    {999999, "999K"},
        {1000000, "1M"},    {1999999, "1M"}, {999999999, "999M"}, {1000000000, "1B"},
        {2147483647, "2B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Coins(c.coins), c.text) << c.coins;
}

// Here 1999999 rounds to 2.0 million and loses its zero, giving 2M. "(kept)" makes an empty result
// fail with a readable text.
TEST(CompactNumber, PricesAndChestsKeepTenthsOfMillions) {
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {999, "999"},    {1500, "1.5K"},    {100000, "100K"},
        {1999999, "2M"}, {1234567, "1.2M"}, {1500000000, "1.5B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Price(static_cast<float>(c.value)).value_or("(kept)"), c.text) << c.value;
        EXPECT_EQ(Chest(c.value), c.text) << c.value;
    }
}

TEST(CompactNumber, APriceTruncatesItsFractionAndReachesTrillions) {
    EXPECT_EQ(Price(133.1f), "133");
    EXPECT_EQ(Price(172.8f), "172");
    EXPECT_EQ(Price(150999.0f), "150K");
    EXPECT_EQ(Price(2.5e12f), "2.5C");
    EXPECT_EQ(Price(9.99e14f), "999C");
}

// An empty result means there is no text to write.
TEST(CompactNumber, APriceFromTenToTheFifteenLeavesTheLabel) {
    EXPECT_FALSE(Price(1e15f).has_value());
    EXPECT_FALSE(Price(3e20f).has_value());
}

} // namespace
