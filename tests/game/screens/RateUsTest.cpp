/*
 * Checks when the rating form agrees to show: from a minimum level, after a delay, and not once
 * the player has rated. The tests move the fake clock and set the level, then ask the form
 * directly or through `WinState`. The outcome is read from the form, the saved record and the list
 * of opened addresses.
 */
#include "engine/core/DateTime.h"
#include "game/core/State.h"
#include "game/flow/WinState.h"
#include "game/screens/RateUsForm.h"
#include "tests/game/flow/FlowTestWorld.h"

#include <gtest/gtest.h>
#include <limits>

using namespace game;
using flowtest::FlowWorld;

namespace {

class RateUs : public ::testing::Test {
protected:
    FlowWorld w;
    // The numbers are the minimum level, 5, and the delay between offers, 600 seconds.
    void SetUp() override { w.rate->settings = {"https://store.example.com/pinbloom", 5, 600}; }
    void After(double seconds) { w.clock->Advance(pb::TimeSpan::FromSeconds(seconds)); }
    // Closes the form after looking, so the next offer cannot find it still open from this one.
    bool Offer() {
        w.rate->Show();
        const bool shown = w.rate->IsShown();
        w.rate->Close();
        return shown;
    }
};

} // namespace

TEST_F(RateUs, AsksFromTheMinimumLevelAtMostOncePerDelayUntilRated) {
    w.game->SetLevel(4);
    EXPECT_FALSE(Offer()) << "below MinLevelToShow";
    w.game->SetLevel(5);
    EXPECT_TRUE(Offer()) << "the first eligible offer always shows";
    EXPECT_EQ(w.Record().RateUsLastShowTime, w.rate->NowSeconds());
    EXPECT_GT(w.Record().RateUsLastShowTime, 0);
    After(599);
    EXPECT_FALSE(Offer()) << "within TimeDelay";
    // 599 + 2 = 601 seconds since the form last showed. The refused offer in between must not
    // restart the delay.
    After(2);
    w.rate->Show();
    ASSERT_TRUE(w.rate->IsShown());
    w.rate->Rate();
    EXPECT_FALSE(w.rate->IsShown());
    EXPECT_EQ(w.openedUrls, std::vector<std::string>{"https://store.example.com/pinbloom"});
    After(100000);
    EXPECT_FALSE(Offer()) << "never again once rated";
    w.Restart();
    EXPECT_TRUE(w.Record().RateUsShowed);
}

TEST_F(RateUs, IsOfferedByTheWinThatReachesTheMinimumLevel) {
    w.game->SetLevel(3);
    w.AddPlayedLevel(10, 10);
    State::Start<WinState>();
    EXPECT_FALSE(w.rate->IsShown()) << "the win made Level 4";
    w.game->SetLevel(4);
    State::Start<WinState>();
    EXPECT_TRUE(w.rate->IsShown()) << "the win made Level 5";
}

TEST_F(RateUs, PastTheIntRangeOfSecondsTheSavedTimeStopsAndTheDelayStillHolds) {
    // Seconds since 2020 pass the int range in 2088.
    w.clock->Set(2095, 6, 1);
    // By June 2095 about 2.38 billion seconds have passed, above the int limit of 2,147,483,647.
    // The difference from the held time is far over 600, so the second offer shows at once.
    w.game->SetLevel(5);
    EXPECT_GT(w.rate->NowSeconds(), int64_t(std::numeric_limits<int>::max()));
    EXPECT_TRUE(Offer());
    EXPECT_EQ(w.Record().RateUsLastShowTime, std::numeric_limits<int>::max()) << "held at the top, never negative";
    EXPECT_TRUE(Offer()) << "measured from a stopped time the delay has passed: asking again is the safe side";
    w.game->SaveLoadSystem().Save();
    w.Restart();
    EXPECT_EQ(w.Record().RateUsLastShowTime, std::numeric_limits<int>::max());
}
