/*
 * Checks when AdsHelper shows interstitial, rewarded and banner ads, and which analytics reports
 * it sends about them. A test calls Start to build the world and initialise the helper, moves time
 * with Advance, asks for an ad, and compares the lines from Reports. Reports returns only what is
 * new since its last call, so some tests call it just to drop earlier lines. Interstitials are
 * held back for 30 s after an earlier attempt or a granted reward, which is why many tests step to
 * just before and just after that limit.
 */
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/services/AdsHelper.h"
#include "kits/ads/AdKit.h"
#include "tests/game/services/AdsTestWorld.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace game;
using game::test::Lines;

namespace {

// For tests that call world->Frame themselves instead of going through Advance.
constexpr float kAdsFrame = 1.0f / 60.0f;

class Ads : public game::test::AdsWorld {};

// These texts must match what Reports builds character by character: the event, then its
// parameters with JSON values, hence the quoted texts and the bare 1.
const std::string kInterstitialSuccess =
    R"(video_ads_available ad_type="interstitial" placement="after_level" result="success" connection=1)";
// Listed in sorted order, because it is compared with the output of Sorted.
const Lines kInterstitialShown = {
    R"(video_ads_started ad_type="interstitial" placement="after_level" result="start" connection=1)",
    R"(video_ads_watch ad_type="interstitial" placement="after_level" result="watched" connection=1)"};

} // namespace

TEST_F(Ads, InterstitialAfterTheIntervalIsShownAndReported) {
    Start();
    // Loading takes 1 s in the default setup, so two seconds leave an interstitial ready to show.
    Advance(2);
    ads->ShowInterstitial();
    EXPECT_TRUE(ShowingAd());
    Lines reports = Reports();
    ASSERT_EQ(reports.size(), 3u);
    // The availability check starts first; the two display reports may land in either order.
    EXPECT_EQ(reports[0], kInterstitialSuccess);
    EXPECT_EQ(Sorted({reports[1], reports[2]}), kInterstitialShown);
}

TEST_F(Ads, ReportsSayConnectionZeroWhenTheCheckFails) {
    pb::test::RefusingPort offline;
    ASSERT_TRUE(offline.ok());
    Start(game::test::AdSetup{.checkUrl = offline.Url()});
    // Asked straight after Start, so no ad is loaded either. The refused connection shows only in
    // connection=0; the same attempt with a working server reports connection=1.
    ads->ShowInterstitial();
    EXPECT_EQ(
        Reports(),
        Lines{
            R"(video_ads_available ad_type="interstitial" placement="after_level" result="not_available" connection=0)"});
}

TEST_F(Ads, SecondWinWithinTheIntervalReturnsAtOnceAndReportsNothing) {
    Start();
    Advance(2);
    ads->ShowInterstitial();
    EXPECT_EQ(Reports().size(), 3u);
    Advance(10); // the first ad has ended and the next one has loaded
    // With an ad known to be ready, the refusal below can only come from the interval.
    ASSERT_TRUE(kit->IsInterstitialReady(ads->interstitialAdUnitId));
    ads->ShowInterstitial();
    EXPECT_FALSE(ShowingAd());
    EXPECT_EQ(Reports(), Lines{});
    // 10 + 20.5 = 30.5 s after the first interstitial, just past the interval.
    Advance(20.5f);
    ads->ShowInterstitial();
    EXPECT_TRUE(ShowingAd());
    EXPECT_EQ(Reports().size(), 3u);
}

TEST_F(Ads, RewardTenSecondsBeforeAWinSuppressesThatInterstitial) {
    Start();
    Advance(2);
    std::vector<bool> granted;
    ASSERT_TRUE(ads->IsRewardedReady("skip_level"));
    ads->ShowRewarded([&](bool b) { granted.push_back(b); });
    // Long enough for the rewarded ad to run to its end and grant the reward.
    Advance(5.1f);
    ASSERT_EQ(granted, std::vector<bool>{true});
    // Drops the rewarded ad's own lines, so that the empty result further down speaks for the
    // interstitial alone.
    Reports();
    Advance(10);
    ASSERT_TRUE(kit->IsInterstitialReady(ads->interstitialAdUnitId));
    ads->ShowInterstitial();
    EXPECT_FALSE(ShowingAd());
    EXPECT_EQ(Reports(), Lines{});
    Advance(20.1f); // 30 s after the reward
    ads->ShowInterstitial();
    EXPECT_TRUE(ShowingAd());
}

TEST_F(Ads, AttemptWithNothingLoadedRestartsTheIntervalAndReportsNotAvailable) {
    Start();
    // This failed attempt starts the interval all the same. The ad that is ready 5 s later is held
    // back, and only the attempt at 5 + 25.1 = 30.1 s shows one.
    ads->ShowInterstitial(); // the kit is still initialising
    EXPECT_FALSE(ShowingAd());
    EXPECT_EQ(
        Reports(),
        Lines{
            R"(video_ads_available ad_type="interstitial" placement="after_level" result="not_available" connection=1)"});
    Advance(5);
    ASSERT_TRUE(kit->IsInterstitialReady(ads->interstitialAdUnitId));
    ads->ShowInterstitial();
    EXPECT_FALSE(ShowingAd());
    EXPECT_EQ(Reports(), Lines{});
    Advance(25.1f);
    ads->ShowInterstitial();
    EXPECT_TRUE(ShowingAd());
    const Lines shown = Reports();
    ASSERT_FALSE(shown.empty()) << "showing the advertisement reports it";
    EXPECT_EQ(shown.front(), kInterstitialSuccess);
}

TEST_F(Ads, FailedLoadsAreRetriedAfterDoublingDelaysOfGameTime) {
    // Every load fails and fails without a delay, so the time between two failures is the retry
    // wait itself.
    Start(game::test::AdSetup{.failRate = 1, .loadDelay = 0});
    // Retries wait in game time: at four times speed each frame is 1/15 s of it.
    world->clock().SetTimeScale(4);
    std::vector<double> failedAt;
    kit->interstitial.OnLoadFailed.Subscribe(
        [&](const std::string&, int) { failedAt.push_back(world->clock().time()); });
    // Six failures need 2 + 4 + 8 + 16 + 32 = 62 s of game time. The limit of 3000 frames gives
    // 200 s and only ends a run in which the retries stop.
    for (int frame = 0; frame < 3000 && failedAt.size() < 6; ++frame)
        world->Frame(kAdsFrame);
    ASSERT_EQ(failedAt.size(), 6u);
    // Three frames of 1/15 s, which makes 0.2 s.
    const double slack = 3 * 4 * kAdsFrame; // the failure arrives with the kit's next update
    for (size_t i = 1; i < failedAt.size(); ++i) {
        const double wait = failedAt[i] - failedAt[i - 1];
        // The wait after failure i is 2 to the power of i seconds: 2 s before the second try, 32 s
        // before the sixth.
        const double expected = std::exp2(double(i));
        EXPECT_GE(wait, expected) << "before try " << i + 1;
        EXPECT_LE(wait, expected + slack) << "before try " << i + 1;
    }
    EXPECT_EQ(ads->interstitialRetryAttempt, 6);
}

TEST_F(Ads, ShowRewardedWithoutCallbackLogsAndShowsNothing) {
    Start();
    Advance(2);
    Reports();
    // The capture starts right before the call, so the message found in it comes from
    // ShowRewarded.
    pb::log::Capture log;
    ads->ShowRewarded(nullptr);
    EXPECT_TRUE(log.Contains("AdsHelper.ShowRewarded, callback == null"));
    EXPECT_FALSE(ShowingAd());
    EXPECT_FALSE(ads->RewardedIsActive);
    EXPECT_EQ(Reports(), Lines{});
}

TEST_F(Ads, SecondInitDoesNothing) {
    // Capturing has to begin before Start, which makes the first Init call. Two calls have then
    // been made by the time the log is counted, and only one may have logged.
    pb::log::Capture log;
    Start(game::test::AdSetup{.consentDialogState = 1});
    int notified = 0;
    ads->OnInited.Subscribe([&] { ++notified; });
    ads->Init(); // before the kit is up: no second subscription
    Advance(2);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(ads->Inited);
    EXPECT_EQ(ads->InitState, 1);
    EXPECT_EQ(log.Count("AdsHelper.Init"), 1u);
    ads->ShowInterstitial();
    Advance(10);
    // The last interstitial was 10 s ago. If this call reset the interval, the next request would
    // show an ad.
    ads->Init(); // after: the interval is not reset
    ads->ShowInterstitial();
    EXPECT_FALSE(ShowingAd());
    EXPECT_TRUE(ads->Inited);
}

TEST_F(Ads, RewardedAdIsReportedAndGrantsItsRewardOnce) {
    Start();
    Advance(2);
    // Asking for readiness is itself reported, so two questions give two lines.
    EXPECT_TRUE(ads->IsRewardedReady("Booster"));
    // The placement is read when the check ends, so both reports name the later one.
    EXPECT_TRUE(ads->IsRewardedReady("CollectX2"));
    const std::string available =
        R"(video_ads_available ad_type="rewarded" placement="CollectX2" result=true connection=1)";
    EXPECT_EQ(Reports(), (Lines{available, available}));

    // Collecting the answers in a list, rather than in one flag, would reveal a second grant.
    std::vector<bool> granted;
    ads->ShowRewarded([&](bool b) { granted.push_back(b); });
    EXPECT_TRUE(ShowingAd());
    EXPECT_TRUE(ads->RewardedIsActive);
    EXPECT_EQ(
        Reports(),
        Lines{R"(video_ads_started ad_type="rewarded" placement="CollectX2" result="success" connection=1)"});

    // The start is reported as soon as the ad is shown, the watched line only after it has run
    // out. Granting the reward also clears the callback and the active flag.
    Advance(5.1f);
    EXPECT_EQ(granted, std::vector<bool>{true});
    EXPECT_FALSE(ads->RewardedIsActive);
    EXPECT_FALSE(ads->RewardedCB);
    EXPECT_EQ(
        Reports(),
        Lines{R"(video_ads_watch ad_type="rewarded" placement="CollectX2" result="watched" connection=1)"});
}

TEST_F(Ads, RewardedNotReadyReportsFalseAndKeepsTheCallback) {
    Start(); // and asked at once, while the kit is still initialising
    EXPECT_FALSE(ads->IsRewardedReady("ChestRoom"));
    bool called = false;
    // The callback is stored although no ad can be shown, while RewardedIsActive stays false. The
    // result here is a bare JSON false, not a text as in the interstitial reports.
    ads->ShowRewarded([&](bool) { called = true; });
    EXPECT_FALSE(ShowingAd());
    EXPECT_FALSE(ads->RewardedIsActive);
    EXPECT_TRUE(ads->RewardedCB);
    EXPECT_FALSE(called);
    EXPECT_EQ(
        Reports(),
        Lines{R"(video_ads_available ad_type="rewarded" placement="ChestRoom" result=false connection=1)"});
}

TEST_F(Ads, RewardedClosedEarlyGrantsNothingAndKeepsTheCallbackUntilReplaced) {
    Start();
    Advance(2);
    std::vector<bool> first, second;
    ASSERT_TRUE(ads->IsRewardedReady("Booster"));
    ads->ShowRewarded([&](bool b) { first.push_back(b); });
    Advance(0.5f);
    // Closing after half a second brings no answer at all, not even false. The callback and the
    // active flag stay until the next ShowRewarded puts its own callback in place, so the first
    // list remains empty to the end.
    kit->CloseCurrent();
    Advance(2); // hidden, and the next one loaded
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(ads->RewardedIsActive);
    EXPECT_TRUE(ads->RewardedCB);
    Reports();

    ASSERT_TRUE(ads->IsRewardedReady("Booster"));
    ads->ShowRewarded([&](bool b) { second.push_back(b); });
    Advance(5.1f);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<bool>{true});
    // Only the watched lines are counted, as the availability and start lines of the second ad
    // come in the same batch.
    const Lines reports = Reports();
    EXPECT_EQ(
        std::count(reports.begin(), reports.end(),
                   R"(video_ads_watch ad_type="rewarded" placement="Booster" result="watched" connection=1)"),
        1);
}

TEST_F(Ads, DisplayFailuresReportFailedWithoutPlacement) {
    Start();
    Advance(2);
    // A rewarded ad asked for while an interstitial runs fails to display.
    ads->ShowInterstitial();
    ASSERT_TRUE(ads->IsRewardedReady("skip_level"));
    ads->ShowRewarded([](bool) {});
    // A few frames for the display failure to come back. The rewarded ad has by then been reported
    // as started with success, and the failure follows as a second line that has no placement.
    Advance(0.1f);
    EXPECT_EQ(
        Sorted(Reports()),
        Sorted(
            {kInterstitialSuccess, kInterstitialShown[0], kInterstitialShown[1],
             R"(video_ads_available ad_type="rewarded" placement="skip_level" result=true connection=1)",
             R"(video_ads_started ad_type="rewarded" placement="skip_level" result="success" connection=1)",
             R"(video_ads_started ad_type="rewarded" result="failed" connection=1)"}));

    // And an interstitial asked for while a rewarded ad runs.
    Advance(31);
    // The 31 s just passed outlast both the running interstitial and the interval, so the next
    // interstitial is stopped only by the rewarded ad on screen.
    ASSERT_TRUE(ads->IsRewardedReady("skip_level"));
    ads->ShowRewarded([](bool) {});
    ads->ShowInterstitial();
    Advance(0.1f);
    EXPECT_EQ(
        Sorted(Reports()),
        Sorted(
            {R"(video_ads_available ad_type="rewarded" placement="skip_level" result=true connection=1)",
             R"(video_ads_started ad_type="rewarded" placement="skip_level" result="success" connection=1)",
             kInterstitialSuccess,
             R"(video_ads_started ad_type="interstitial" result="failed" connection=1)"}));
}

TEST_F(Ads, BannerStaysAtTheBottomCentreInPureGreen) {
    Start();
    Advance(2);
    // Held by reference, so the later checks see what HideBanner and ShowBanner change.
    const pb::kits::BannerState& banner = kit->Banner();
    EXPECT_TRUE(banner.Visible());
    EXPECT_EQ(banner.position, pb::kits::BannerPosition::BottomCentre);
    EXPECT_EQ(banner.unit, ads->bannerAdUnitId);
    EXPECT_EQ((std::vector<float>{banner.r, banner.g, banner.b, banner.a}), (std::vector<float>{0, 1, 0, 1}));
    ads->HideBanner();
    EXPECT_FALSE(banner.Visible());
    ads->ShowBanner();
    EXPECT_TRUE(banner.Visible());
}
