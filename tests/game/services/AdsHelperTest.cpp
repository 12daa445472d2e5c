#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "kits/analytics/EventAnalytics.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/services/LocalHttpServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace game;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kSdkKey = "TEST-" + std::string(40, 'k') + "_0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZbcd";

/// What a test changes of the ad settings.
struct AdSetup {
    float failRate = 0;
    float loadDelay = 1;
    int consentDialogState = 2;
    /// Empty: the fixture's own server, which answers 200.
    std::string checkUrl;
};

/// A game world with storage, the kits (settings written to a content folder of its own),
/// a controller for the analytics reports, a fake clock and the AdsHelper under test.
class Ads : public ::testing::Test {
protected:
    void Start(const AdSetup& setup = {}) {
        ASSERT_TRUE(checkServer.ok());
        const std::filesystem::path content = dir.path() / "content";
        std::filesystem::create_directories(content);
        std::ofstream(content / "settings.json") << fmt::format(
            R"({{"ads": {{"sdkKey": "{}", "interstitialUnit": "0123456789abcdef", "rewardedUnit": "fedcba9876543210",
                "bannerUnit": "00112233aabbccdd", "initDelay": 0.5, "loadDelay": {}, "failRate": {},
                "showSeconds": 5.0, "consentDialogState": {}, "internetCheckUrl": "{}"}}}})",
            kSdkKey, setup.loadDelay, setup.failRate, setup.consentDialogState,
            setup.checkUrl.empty() ? checkServer.Url() : setup.checkUrl);

        world = std::make_unique<pb::World>();
        world->SetRenderingEnabled(false);
        clock = std::make_shared<pb::FakeDateTimeSource>();
        clock->Set(2026, 3, 4, 12, 0, 0);
        world->SetDateTimeSource(clock);
        auto* storage = world->AddSystem<pb::StorageSystem>();
        ASSERT_TRUE(storage->store().Open((dir.path() / "prefs.db").string()));
        kits = world->AddSystem<KitServices>(KitServicesDef{dir.path() / "data", content, true, 1});
        // Only its analytics reach are needed; its start-up would run the whole game.
        world->CreateObject("GameC")->AddComponent<GameC>()->SetEnabled(false);
        ads = world->CreateObject("Ads")->AddComponent<AdsHelper>();
        kit = ads->Kit();
        ASSERT_NE(kit, nullptr);
        ads->Init();
    }

    void TearDown() override { world.reset(); }

    /// Frames of 1/60 s, with the local clock moving alike.
    void Advance(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) {
            clock->Advance(pb::TimeSpan::FromSeconds(kFrame));
            world->Frame(kFrame);
        }
    }

    /// Empty frames (no game time passes) until every internet check has ended and reported.
    void Settle() {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (world->routines().CountOwned(ads) > 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "internet checks never ended";
            world->Frame(0);
            std::this_thread::sleep_for(1ms);
        }
    }

    /// The reports since the last call, one line each: the event, then key=value in order,
    /// values as JSON (texts quoted, booleans bare, integers as numbers).
    Lines Reports() {
        Settle();
        kits->events().SendNow();
        Lines out;
        const auto events = gametest::ReadJsonLines(kits->events().FilePath());
        for (size_t i = seen; i < events.size(); ++i) {
            std::string line = events[i]["event"].get<std::string>();
            for (const auto& [key, value] : events[i]["params"].items()) line += " " + key + "=" + value.dump();
            out.push_back(line);
        }
        seen = events.size();
        return out;
    }
    static Lines Sorted(Lines lines) {
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    bool ShowingAd() const { return kit->Screen().showing; }

    gametest::TempDir dir;
    game::test::LocalHttpServer checkServer{200};
    std::unique_ptr<pb::World> world;
    std::shared_ptr<pb::FakeDateTimeSource> clock;
    KitServices* kits = nullptr;
    AdsHelper* ads = nullptr;
    pb::kits::AdKit* kit = nullptr;
    size_t seen = 0;
};

const std::string kInterstitialSuccess =
    R"(video_ads_available ad_type="interstitial" placement="after_level" result="success" connection=1)";
const Lines kInterstitialShown = {
    R"(video_ads_started ad_type="interstitial" placement="after_level" result="start" connection=1)",
    R"(video_ads_watch ad_type="interstitial" placement="after_level" result="watched" connection=1)"};

} // namespace

TEST_F(Ads, InterstitialAfterTheIntervalIsShownAndReported) {
    Start();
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
    game::test::RefusingPort offline;
    ASSERT_TRUE(offline.ok());
    Start({.checkUrl = offline.Url()});
    ads->ShowInterstitial();
    EXPECT_EQ(Reports(), Lines{R"(video_ads_available ad_type="interstitial" placement="after_level" result="not_available" connection=0)"});
}

TEST_F(Ads, SecondWinWithinTheIntervalReturnsAtOnceAndReportsNothing) {
    Start();
    Advance(2);
    ads->ShowInterstitial();
    EXPECT_EQ(Reports().size(), 3u);
    Advance(10); // the first ad has ended and the next one has loaded
    ASSERT_TRUE(kit->IsInterstitialReady(ads->interstitialAdUnitId));
    ads->ShowInterstitial();
    EXPECT_FALSE(ShowingAd());
    EXPECT_EQ(Reports(), Lines{});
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
    Advance(5.1f);
    ASSERT_EQ(granted, std::vector<bool>{true});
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
    ads->ShowInterstitial(); // the kit is still initialising
    EXPECT_FALSE(ShowingAd());
    EXPECT_EQ(Reports(), Lines{R"(video_ads_available ad_type="interstitial" placement="after_level" result="not_available" connection=1)"});
    Advance(5);
    ASSERT_TRUE(kit->IsInterstitialReady(ads->interstitialAdUnitId));
    ads->ShowInterstitial();
    EXPECT_FALSE(ShowingAd());
    EXPECT_EQ(Reports(), Lines{});
    Advance(25.1f);
    ads->ShowInterstitial();
    EXPECT_TRUE(ShowingAd());
    EXPECT_EQ(Reports().front(), kInterstitialSuccess);
}

TEST_F(Ads, FailedLoadsAreRetriedAfterDoublingDelaysOfGameTime) {
    Start({.failRate = 1, .loadDelay = 0});
    // Retries wait in game time: at four times speed each frame is 1/15 s of it.
    world->clock().SetTimeScale(4);
    std::vector<double> failedAt;
    kit->interstitial.OnLoadFailed.Subscribe([&](const std::string&, int) { failedAt.push_back(world->clock().time()); });
    for (int frame = 0; frame < 3000 && failedAt.size() < 6; ++frame) world->Frame(kFrame);
    ASSERT_EQ(failedAt.size(), 6u);
    const double slack = 3 * 4 * kFrame; // the failure arrives with the kit's next update
    for (size_t i = 1; i < failedAt.size(); ++i) {
        const double wait = failedAt[i] - failedAt[i - 1];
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
    pb::log::Capture log;
    ads->ShowRewarded(nullptr);
    EXPECT_TRUE(log.Contains("AdsHelper.ShowRewarded, callback == null"));
    EXPECT_FALSE(ShowingAd());
    EXPECT_FALSE(ads->RewardedIsActive);
    EXPECT_EQ(Reports(), Lines{});
}

TEST_F(Ads, SecondInitDoesNothing) {
    pb::log::Capture log;
    Start({.consentDialogState = 1});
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
    ads->Init(); // after: the interval is not reset
    ads->ShowInterstitial();
    EXPECT_FALSE(ShowingAd());
    EXPECT_TRUE(ads->Inited);
}

TEST_F(Ads, RewardedAdIsReportedAndGrantsItsRewardOnce) {
    Start();
    Advance(2);
    EXPECT_TRUE(ads->IsRewardedReady("Booster"));
    // The placement is read when the check ends, so both reports name the later one.
    EXPECT_TRUE(ads->IsRewardedReady("CollectX2"));
    const std::string available = R"(video_ads_available ad_type="rewarded" placement="CollectX2" result=true connection=1)";
    EXPECT_EQ(Reports(), (Lines{available, available}));

    std::vector<bool> granted;
    ads->ShowRewarded([&](bool b) { granted.push_back(b); });
    EXPECT_TRUE(ShowingAd());
    EXPECT_TRUE(ads->RewardedIsActive);
    EXPECT_EQ(Reports(), Lines{R"(video_ads_started ad_type="rewarded" placement="CollectX2" result="success" connection=1)"});

    Advance(5.1f);
    EXPECT_EQ(granted, std::vector<bool>{true});
    EXPECT_FALSE(ads->RewardedIsActive);
    EXPECT_FALSE(ads->RewardedCB);
    EXPECT_EQ(Reports(), Lines{R"(video_ads_watch ad_type="rewarded" placement="CollectX2" result="watched" connection=1)"});
}

TEST_F(Ads, RewardedNotReadyReportsFalseAndKeepsTheCallback) {
    Start(); // and asked at once, while the kit is still initialising
    EXPECT_FALSE(ads->IsRewardedReady("ChestRoom"));
    bool called = false;
    ads->ShowRewarded([&](bool) { called = true; });
    EXPECT_FALSE(ShowingAd());
    EXPECT_FALSE(ads->RewardedIsActive);
    EXPECT_TRUE(ads->RewardedCB);
    EXPECT_FALSE(called);
    EXPECT_EQ(Reports(), Lines{R"(video_ads_available ad_type="rewarded" placement="ChestRoom" result=false connection=1)"});
}

TEST_F(Ads, RewardedClosedEarlyGrantsNothingAndKeepsTheCallbackUntilReplaced) {
    Start();
    Advance(2);
    std::vector<bool> first, second;
    ASSERT_TRUE(ads->IsRewardedReady("Booster"));
    ads->ShowRewarded([&](bool b) { first.push_back(b); });
    Advance(0.5f);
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
    const Lines reports = Reports();
    EXPECT_EQ(std::count(reports.begin(), reports.end(),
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
    Advance(0.1f);
    EXPECT_EQ(Sorted(Reports()),
              Sorted({kInterstitialSuccess, kInterstitialShown[0], kInterstitialShown[1],
                      R"(video_ads_available ad_type="rewarded" placement="skip_level" result=true connection=1)",
                      R"(video_ads_started ad_type="rewarded" placement="skip_level" result="success" connection=1)",
                      R"(video_ads_started ad_type="rewarded" result="failed" connection=1)"}));

    // And an interstitial asked for while a rewarded ad runs.
    Advance(31);
    ASSERT_TRUE(ads->IsRewardedReady("skip_level"));
    ads->ShowRewarded([](bool) {});
    ads->ShowInterstitial();
    Advance(0.1f);
    EXPECT_EQ(Sorted(Reports()),
              Sorted({R"(video_ads_available ad_type="rewarded" placement="skip_level" result=true connection=1)",
                      R"(video_ads_started ad_type="rewarded" placement="skip_level" result="success" connection=1)",
                      kInterstitialSuccess,
                      R"(video_ads_started ad_type="interstitial" result="failed" connection=1)"}));
}

TEST_F(Ads, BannerStaysAtTheBottomCentreInPureGreen) {
    Start();
    Advance(2);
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
