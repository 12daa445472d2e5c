/*
 * Exercises the rating request in a full game world, first by calling the form directly and then
 * through a won level. The direct test walks the eligibility rule in order (level, delay, already
 * rated), each step relying on the record left by the one before. The win tests start WinState and
 * advance frames, checking when the request appears, where its card lies and what is recorded if
 * the win screen goes first. The fixture's minimum level of 5 and delay of 600 seconds give the
 * numbers the tests straddle.
 */
#include "engine/core/DateTime.h"
#include "game/core/State.h"
#include "game/flow/WinState.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"
#include "game/screens/AnimatedStarsUIControl.h"
#include "game/screens/RateUsForm.h"
#include "game/screens/WinForm.h"
#include "tests/game/flow/FlowTestWorld.h"

#include <gtest/gtest.h>
#include <limits>

using namespace game;
using flowtest::FlowWorld;

namespace {

class RateUs : public ::testing::Test {
protected:
    FlowWorld w;
    void SetUp() override { w.rate->settings = {"https://store.example.com/pinbloom", 5, 600}; }
    void After(double seconds) { w.clock->Advance(pb::TimeSpan::FromSeconds(seconds)); }
    // Closing without rating leaves the player eligible for later offers, so one test can probe
    // the rule repeatedly.
    bool Offer() {
        w.rate->Show();
        const bool shown = w.rate->IsShown();
        w.rate->Close();
        return shown;
    }
};

} // namespace

TEST_F(RateUs, AsksFromTheMinimumLevelAtMostOncePerDelayUntilRated) {
    w.controller->SetLevel(4);
    EXPECT_FALSE(Offer()) << "below MinLevelToShow";
    w.controller->SetLevel(5);
    EXPECT_TRUE(Offer()) << "the first eligible offer always shows";
    EXPECT_EQ(w.Record().RateUsLastShowTime, w.rate->NowSeconds());
    EXPECT_GT(w.Record().RateUsLastShowTime, 0);
    After(599);
    EXPECT_FALSE(Offer()) << "within TimeDelay";
    // The offer refused at 599 seconds must not restart the delay: two more seconds make 601 since
    // the last one shown, past 600, and the next call shows.
    After(2);
    w.rate->Show();
    ASSERT_TRUE(w.rate->IsShown());
    w.rate->Rate();
    EXPECT_FALSE(w.rate->IsShown());
    EXPECT_EQ(w.openedUrls, std::vector<std::string>{"https://store.example.com/pinbloom"});
    // Far past the delay, so only the rating can be what refuses.
    After(100000);
    EXPECT_FALSE(Offer()) << "never again once rated";
    w.Restart();
    EXPECT_TRUE(w.Record().RateUsShowed);
}

TEST_F(RateUs, IsOfferedByTheWinThatReachesTheMinimumLevel) {
    w.controller->SetLevel(3);
    w.AddPlayedLevel(10, 10);
    State::Start<WinState>();
    w.StepSeconds(4);
    EXPECT_FALSE(w.rate->IsShown()) << "the win made Level 4";
    w.controller->SetLevel(4);
    State::Start<WinState>();
    w.StepSeconds(4);
    EXPECT_TRUE(w.rate->IsShown()) << "the win made Level 5";
}

namespace {

pb::RectF OnScreen(const pb::GameObject& g) { return g.GetComponent<pb::UiRect>()->hitScreenRect(); }

// Rectangles that merely share an edge do not count, as their intersection has zero width or
// height.
bool Overlap(const pb::RectF& a, const pb::RectF& b) {
    const pb::RectF both = a.Intersect(b);
    return both.width > 0 && both.height > 0;
}

} // namespace

TEST_F(RateUs, OverAWinComesOnlyOnceTheStarsHaveLandedAndBelowThemAndTheRewards) {
    w.controller->SetLevel(4);
    w.AddPlayedLevel(10, 10);
    State::Start<WinState>();
    ASSERT_TRUE(w.win->IsShown());
    int frames = 0;
    // The check precedes the step, so the frame in which the stars land is left out; 600 frames
    // bound the wait if they never do.
    for (; !w.win->StarsLanded() && frames < 600; ++frames) {
        ASSERT_FALSE(w.rate->IsShown()) << "frame " << frames << ": the stars are still coming";
        w.Step();
    }
    ASSERT_TRUE(w.win->StarsLanded());
    EXPECT_GT(frames, 60) << "the stars take their time; the request waited for them";
    EXPECT_EQ(w.win->Stars->State(), 3);
    ASSERT_TRUE(w.rate->IsShown()) << "the rule allows it: it comes as the stars land";
    EXPECT_EQ(w.Record().RateUsLastShowTime, w.rate->NowSeconds()) << "counted from when it was seen";
    w.Step(30); // laid out and settled
    const pb::GameObject* card = w.rate->gameObject().Find("Card");
    ASSERT_NE(card, nullptr);
    const pb::RectF sheet = OnScreen(*card);
    ASSERT_GT(sheet.width, 0);
    EXPECT_FALSE(Overlap(sheet, OnScreen(w.win->Stars->gameObject()))) << "the sheet covers the stars";
    for (const auto& star : w.win->Stars->stars) {
        if (!star) continue;
        EXPECT_FALSE(Overlap(sheet, OnScreen(*star.Get()))) << "the sheet covers a star";
    }
    ASSERT_TRUE(w.win->Rewards);
    EXPECT_FALSE(Overlap(sheet, OnScreen(*w.win->Rewards.Get()))) << "the sheet covers what the level earned";
    // Nor the lines that go with them: the next star's count and the cheer under the reward.
    for (const char* line : {"NextStar", "Cheer"}) {
        const pb::GameObject* g = w.win->Card->Find(line);
        if (!g || !g->activeInHierarchy()) continue;
        EXPECT_FALSE(Overlap(sheet, OnScreen(*g))) << "the sheet covers " << line;
    }
}

TEST_F(RateUs, AWinScreenLeftBeforeTheStarsTakesTheRequestWithIt) {
    w.controller->SetLevel(4);
    w.AddPlayedLevel(10, 10);
    State::Start<WinState>();
    // Ten frames fall well before the landing, which the test above expects to take more than 60.
    w.Step(10);
    w.win->Hide();
    w.StepSeconds(4);
    EXPECT_FALSE(w.rate->IsShown());
    EXPECT_LE(w.Record().RateUsLastShowTime, 0) << "never seen, so not counted: the next win asks";
}
