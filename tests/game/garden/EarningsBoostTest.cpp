// Offline earnings, the watering boost, its can and its timer panel.
#include "engine/core/DateTime.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "engine/scene/GameObject.h"
#include "game/garden/BoostClock.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/LeykaTime.h"
#include "game/garden/Watering.h"
#include "tests/game/garden/GardenTestWorld.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace gardentest {
namespace {

// Gives the moment that lies the given span before the world's current time, in the binary form
// the record stores. It reads the test's clock, not the machine's, so it must be called before the
// clock is advanced further.
int64_t CodeOf(GardenWorld& g, pb::TimeSpan ago) {
    return (pb::DateTime::Now(g.world->dateTime()) - ago).ToBinary();
}

// One absence: the income of the flowers already on the stand, the time away, and the coins that
// must be paid for it.
struct AwayCase {
    const char* name;
    int64_t secondsAway; // negative: the clock was set back
    std::vector<int> earnings;
    int collected;
};

// The test library finds this by argument lookup, so it has to stay in the namespace of AwayCase;
// failures then show the case name instead of raw bytes.
void PrintTo(const AwayCase& c, std::ostream* os) {
    *os << c.name;
}

class OfflineEarnings : public ::testing::TestWithParam<AwayCase> {};

// The record is filled before Open, which works out the time away from it. The gift box is added
// afterwards and still has to count, since CollectCoins sums the stand as it is at that moment.
TEST_P(OfflineEarnings, PayOneSixteenthOfTheRateForTheCappedTimeAway) {
    const AwayCase& c = GetParam();
    GardenWorld g;
    for (size_t i = 0; i < c.earnings.size(); ++i)
        g.Record().Flowers[i] = {0, 0, int(i), c.earnings[i]};
    g.Record().DateTime = CodeOf(g, pb::TimeSpan::FromSeconds(double(c.secondsAway)));
    g.Open();
    // An unopened gift box counts with its placeholder.
    g.stand->Spawn(0, 1, 2, false);
    EXPECT_EQ(g.stand->CollectCoins(), c.collected);
}

const int kMax = std::numeric_limits<int>::max();

// The gift box adds 2 to the flowers' 3 and 5, hence the rate of 10. 10 * 4000 / 16 is 2500. Two
// days are 172800 s, but the payout of 26875 corresponds to a cap of 43000 s. A negative absence
// pays nothing instead of taking coins away. The last case comes to about 537 billion, so the sum
// must be clamped to the int maximum rather than wrap.
INSTANTIATE_TEST_SUITE_P(
    Absences, OfflineEarnings,
    ::testing::Values(AwayCase{"rate 10 for 4000 s", 4000, {3, 5}, 2500},
                      AwayCase{"rate 10 for two days (capped)", 2 * 86400, {3, 5}, 26875},
                      AwayCase{"the clock set back", -3600, {3, 5}, 0},
                      AwayCase{"a rich stand past the 32-bit range", 43000, {100000000, 100000000}, kMax}));

// A record with no stored visit has no real time away to measure, so it is treated as the longest
// one that is paid.
TEST(OfflineEarningsRecord, AFreshRecordCountsTheFullCap) {
    GardenWorld g;
    g.Open();
    EXPECT_EQ(g.stand->lastTime, game::FlowerStand::kMaxAwaySeconds);
    EXPECT_EQ(g.stand->openShelf, 4);
}

TEST(WateringBoost, BookedAtNoonLastsThirtyMinutesAndASecondBookingAtTenPastExtendsItFromNoon) {
    GardenWorld g;
    g.Open();
    g.stand->StartBoost();
    // Kept to prove that the second booking extends the length and leaves the start alone.
    const int64_t noon = g.Record().WateringStartTime;
    EXPECT_EQ(g.Record().LeykaTime, 30);
    EXPECT_EQ(g.stand->BoosterIndex, 0.5f);
    EXPECT_TRUE(g.stand->watering->Visible());

    g.clock->Advance(pb::TimeSpan::FromMinutes(10));
    g.stand->StartBoost();
    EXPECT_EQ(g.Record().LeykaTime, 60);
    EXPECT_EQ(g.Record().WateringStartTime, noon);

    // Together with the first ten minutes this is 59:59 after the start, one second short of the
    // 60 booked.
    g.clock->Advance(pb::TimeSpan::FromMinutes(49) + pb::TimeSpan::FromSeconds(59));
    // A little over two seconds of frames, so that the periodic check for the boost's end runs at
    // least once.
    g.StepSeconds(2.2f);
    EXPECT_EQ(g.stand->BoosterIndex, 0.5f) << "12:59:59 is 59 whole minutes after noon";
    g.clock->Advance(pb::TimeSpan::FromSeconds(1));
    g.StepSeconds(2.2f);
    EXPECT_EQ(g.stand->BoosterIndex, 1.0f);
    // Ending the boost clears the booked minutes as well as the live factor; otherwise the next
    // opening would find it still booked.
    EXPECT_EQ(g.Record().LeykaTime, 0);
    EXPECT_FALSE(g.stand->watering->Visible());
}

// One jump of the device's clock, on top of the minute by minute passage of real time.
struct ClockMove {
    int atMinute;      // real minutes after the purchase
    pb::TimeSpan by;   // how far the device's clock jumps
    bool closed;       // the jump happens while the game is closed (a new run follows)
};

// A purchase and the clock jumps that follow it, with the real minute at which the boost must be
// over.
struct ClockCase {
    const char* name;
    pb::TimeSpan aheadAtPurchase;
    std::vector<ClockMove> moves;
    int endsAfterMinutes;
};

// Real minutes from the purchase of a 30-minute boost until it has ended; -1 past two hours.
int MinutesUntilTheBoostEnds(const ClockCase& c) {
    GardenWorld g;
    g.Open();
    // BoostClock sits on an object of its own, so it can be destroyed and created again to imitate
    // closing the game while the record and the clock live on.
    pb::GameObject* keeper = g.world->CreateObject("BoostClock");
    keeper->AddComponent<game::BoostClock>();
    g.clock->Advance(c.aheadAtPurchase);
    g.stand->StartBoost();
    // Gives BoostClock a frame to see the clock as it stood at the purchase, before anything
    // moves.
    g.Step();
    for (int minute = 1; minute <= 120; ++minute) {
        // A minute of real time passes on the device's clock...
        g.clock->Advance(pb::TimeSpan::FromMinutes(1));
        g.Step();
        for (const ClockMove& m : c.moves) {
            if (m.atMinute != minute) continue;
            // ...and someone moves the clock, with the game running or while it is closed.
            if (m.closed) {
                // The step lets the removal take effect before the jump, so the old BoostClock
                // cannot witness it as a jump in a running game.
                g.world->Destroy(keeper);
                g.Step();
            }
            g.clock->Advance(m.by);
            if (m.closed) {
                keeper = g.world->CreateObject("BoostClock");
                keeper->AddComponent<game::BoostClock>();
            }
        }
        // Long frames: the boost's end is looked for every 2 s of game time, nothing else moves.
        for (int i = 0; i < 9; ++i) g.world->Frame(0.25f);
        // Both the record and the live factor must show the end; one without the other does not
        // count as finished.
        if (g.Record().LeykaTime == 0 && g.stand->BoosterIndex == 1.0f) return minute;
    }
    return -1;
}

// A backward jump must not give minutes back, so those cases still end at 30. A forward jump
// counts as time spent: after an hour back at minute 5 and an hour forward at minute 10, more than
// the booked half hour has gone and the boost ends at 10. A boost that never ends returns -1 and
// fails too.
TEST(WateringBoost, AClockMovedEitherWayNeverMakesTheBoostLastLongerThanBooked) {
    const auto years50 = pb::TimeSpan::FromDays(365.0 * 50);
    const auto hour = pb::TimeSpan::FromHours(1);
    const ClockCase cases[] = {
        {"a clock left alone", {}, {}, 30},
        {"set back 50 years five minutes in", {}, {{5, -years50, false}}, 30},
        {"bought with the clock 50 years ahead, set right five minutes in", years50, {{5, -years50, false}}, 30},
        {"set back an hour while the game was closed", {}, {{10, -hour, true}}, 30},
        {"set back twice, once running and once closed", {}, {{3, -hour, false}, {12, -(hour + hour), true}}, 30},
        // Forward spends the boost: moving the clock back and forth again gains nothing.
        {"set back an hour, then forward again", {}, {{5, -hour, false}, {10, hour, false}}, 10},
        {"set forward a day", {}, {{5, pb::TimeSpan::FromDays(1), false}}, 5},
    };
    for (const ClockCase& c : cases) EXPECT_EQ(MinutesUntilTheBoostEnds(c), c.endsAfterMinutes) << c.name;
}

TEST(WateringBoost, AGardenOpeningFindsABoostRunningOrSpent) {
    // The two sides of the limit: at 29 minutes the boost runs on, at exactly 30 it is spent and
    // opening the garden clears it.
    for (const int minutesAgo : {29, 30}) {
        GardenWorld g;
        g.Record().LeykaTime = 30;
        g.Record().WateringStartTime = CodeOf(g, pb::TimeSpan::FromMinutes(minutesAgo));
        g.Open();
        EXPECT_EQ(g.stand->WateringLastTime, minutesAgo);
        EXPECT_EQ(g.stand->BoosterIndex, minutesAgo < 30 ? 0.5f : 1.0f) << minutesAgo;
        EXPECT_EQ(g.stand->watering->Visible(), minutesAgo < 30);
        EXPECT_EQ(g.Record().LeykaTime, minutesAgo < 30 ? 30 : 0);
    }
}

TEST(WateringBoost, TheOfferNeedsNoBoostALaterStartAndLevelFive) {
    struct Case {
        int level;
        int booked;
        bool firstStart;
        bool offered;
    };
    for (const Case c : {Case{5, 0, false, true}, Case{4, 0, false, false}, Case{5, 30, false, false},
                         Case{6, 0, true, false}}) {
        GardenWorld g;
        g.controller->SetLevel(c.level);
        g.controller->FirstStart = c.firstStart;
        g.Record().LeykaTime = c.booked;
        // The start is now, so the case with 30 booked minutes has its boost still running when
        // the garden opens.
        g.Record().WateringStartTime = CodeOf(g, pb::TimeSpan());
        // CheckBoost looks at the level and the booking only. In the last case, level 6 on a first
        // start, it says yes while the panel is still not shown, so the first-start rule is
        // applied elsewhere in the opening.
        EXPECT_EQ(g.stand->CheckBoost(), c.booked <= 0 && c.level > 4) << "level " << c.level;
        g.Open();
        EXPECT_EQ(g.screen->wateringPanels, c.offered ? 1 : 0)
            << "level " << c.level << ", booked " << c.booked;
    }
}

TEST(WateringCan, HopsOnlyOntoPlacesThatHoldAFlower) {
    GardenWorld g;
    g.Record().ShopStage = 2; // eight open places
    g.Open();
    // Only places 2 and 5 are filled, leaving empty ones among the open places for a wrong hop to
    // land on.
    g.Put(2, 0, 0, 3);
    g.Put(5, 1, 0, 25);
    game::Watering* can = g.stand->watering.Get();
    std::set<int> hit;
    for (int i = 0; i < 40; ++i) {
        can->WateringMove();
        const glm::vec3 at = can->watering->transform().position();
        // Stays -1 when the position matches neither flower, which covers empty places and wrong
        // offsets alike.
        int found = -1;
        for (int p : {2, 5}) {
            const glm::vec3 place = g.PlacePosition(p);
            // The can hangs 5 to the left, 5 above and 2 along z from its place. Exact comparison
            // works because the expected point is built from the same place position.
            if (at == glm::vec3(place.x - 5, place.y + 5, place.z + 2)) found = p;
        }
        ASSERT_NE(found, -1) << "landed at " << at.x << ", " << at.y;
        EXPECT_EQ(can->transform().localScale(), glm::vec3(-1, 1, 1)) << "right of place 0: mirrored";
        hit.insert(found);
    }
    // Without this, a can that kept returning to one flower would pass the loop.
    EXPECT_EQ(hit.size(), 2u);
}

struct SpanCase {
    pb::TimeSpan span;
    const char* text;
};

TEST(WateringPanel, FormatsTheTimeLeftLeavingOutLeadingZeroParts) {
    using pb::TimeSpan;
    // Zero parts are dropped only ahead of the first non-zero one: an hour and five seconds keeps
    // its 0m, and two days keep three zeros. Nothing left and a negative remainder both give an
    // empty text.
    const SpanCase cases[] = {
        {TimeSpan::FromHours(1) + TimeSpan::FromSeconds(5), "1h 0m 5s"},
        {TimeSpan::FromMinutes(25) + TimeSpan::FromSeconds(30), "25m 30s"},
        {TimeSpan::FromSeconds(45), "45s"},
        {TimeSpan::FromDays(2), "2d 0h 0m 0s"},
        {TimeSpan(), ""},
        {TimeSpan::FromSeconds(-90), ""},
    };
    for (const SpanCase& c : cases)
        EXPECT_EQ(game::LeykaTime::GetFormatedTimeSpan(c.span), c.text);
}

TEST(WateringPanel, BarsShowTheBookedAndTheRemainingShareOfTheScale) {
    GardenWorld g;
    g.Record().LeykaTime = 30;
    // 17:30 of the 30 minutes are gone, so 12:30 remain; on the 60-minute scale that is about
    // 0.208 for the remaining bar and 0.5 for the booked one.
    g.Record().WateringStartTime = CodeOf(g, pb::TimeSpan::FromMinutes(17) + pb::TimeSpan::FromSeconds(30));
    g.Open();
    g.Step();
    auto* panel = g.world->FindComponent<game::LeykaTime>();
    ASSERT_NE(panel, nullptr);
    // A bar's length is set through its right anchor, a fraction of the parent's width, so the
    // share can be read without laying out the UI.
    auto share = [](const pb::Handle<pb::UiImage>& bar) {
        return bar->GetComponent<pb::UiRect>()->anchorMax.x;
    };
    EXPECT_NEAR(share(panel->bar1), 12.5f / 60, 1e-3f);
    EXPECT_NEAR(share(panel->bar2), 30.0f / 60, 1e-6f);
    EXPECT_EQ(panel->textOpenStage->text, "KEEPS WATERING");
    EXPECT_EQ(panel->boosterTimerText->text, "12m 30s");
    EXPECT_TRUE(panel->panel->activeSelf());

    g.Record().LeykaTime = 0;
    g.Step();
    // With nothing booked the bars keep a minimum length of 1/30 instead of shrinking to zero,
    // although the panel is hidden.
    EXPECT_NEAR(share(panel->bar1), 1.0f / 30, 1e-6f);
    EXPECT_NEAR(share(panel->bar2), 1.0f / 30, 1e-6f);
    EXPECT_EQ(panel->textOpenStage->text, "");
    EXPECT_FALSE(panel->boosterTimerText->gameObject().activeSelf());
    EXPECT_FALSE(panel->panel->activeSelf());
}

} // namespace
} // namespace gardentest
