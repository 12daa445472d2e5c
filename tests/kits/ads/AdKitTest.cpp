/*
 * Drives the ad kit through simulated time and checks what it reports. A test calls the kit,
 * Advance feeds it frames in place of a real clock, and the Recorder keeps the kit's events as
 * lines that are compared as a list, order included. A load succeeds only after the key is set,
 * Initialize is called and its delay has passed; a show needs a finished load. The file tests lay
 * a user's settings over the content's, and several tests capture the log to see which settings
 * are named and that key text stays out of it.
 */
#include "engine/core/Log.h"
#include "kits/ads/AdKit.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace pb;
using namespace pb::kits;
namespace fs = std::filesystem;

namespace {

// 86 characters: 5 + 40 + 41. The length matters, as tests below expect it in the log and cut or
// extend the key to get wrong lengths. It holds capitals, small letters, digits, '-' and '_'.
const std::string kKey = "TEST-" + std::string(40, 'a') + "_0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZbcd";
// Unit ids are 16 lower-case hex digits. The three differ, so an event line shows which unit it is
// about.
constexpr const char* kInterstitial = "0123456789abcdef";
constexpr const char* kRewarded = "fedcba9876543210";
constexpr const char* kBanner = "00112233aabbccdd";
constexpr float kFrame = 1 / 60.f;

// Settings not assigned here keep the defaults of AdKitSettings, so tests take delays from the
// settings object instead of writing numbers.
AdKitSettings TestSettings() {
    AdKitSettings s;
    s.sdkKey = kKey;
    s.interstitialUnit = kInterstitial;
    s.rewardedUnit = kRewarded;
    s.bannerUnit = kBanner;
    return s;
}

// Every event of the kit as one line, in delivery order.
class Recorder {
public:
    // The handlers hold a pointer to this recorder, so it has to stay at its address for as long
    // as the kit may raise events. The prefixes "i." and "r." tell the two formats apart.
    explicit Recorder(AdKit& kit) {
        kit.OnInitialized.Subscribe([this](int state) { Add("initialized {}", state); });
        auto& i = kit.interstitial;
        i.OnLoaded.Subscribe([this](const std::string& u) { Add("i.loaded {}", u); });
        i.OnLoadFailed.Subscribe([this](const std::string& u, int e) { Add("i.loadFailed {} {}", u, e); });
        i.OnDisplayFailed.Subscribe([this](const std::string& u) { Add("i.displayFailed {}", u); });
        i.OnDisplayed.Subscribe([this](const std::string& u) { Add("i.displayed {}", u); });
        i.OnHidden.Subscribe([this](const std::string& u) { Add("i.hidden {}", u); });
        auto& r = kit.rewarded;
        r.OnLoaded.Subscribe([this](const std::string& u) { Add("r.loaded {}", u); });
        r.OnLoadFailed.Subscribe([this](const std::string& u, int e) { Add("r.loadFailed {} {}", u, e); });
        r.OnDisplayFailed.Subscribe([this](const std::string& u) { Add("r.displayFailed {}", u); });
        r.OnDisplayed.Subscribe([this](const std::string& u) { Add("r.displayed {}", u); });
        r.OnClicked.Subscribe([this](const std::string& u) { Add("r.clicked {}", u); });
        r.OnHidden.Subscribe([this](const std::string& u) { Add("r.hidden {}", u); });
        r.OnRewardReceived.Subscribe([this](const std::string& u, const std::string& label, int n) {
            Add("r.reward {} {} {}", u, label, n);
        });
    }
    // Hands over the lines and leaves the list empty, so each check sees just the events since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(lines_, {}); }

private:
    template <typename... A> void Add(fmt::format_string<A...> f, A&&... a) {
        lines_.push_back(fmt::format(f, std::forward<A>(a)...));
    }
    std::vector<std::string> lines_;
};

// Runs whole frames until the time is used up, so it can overshoot by up to about a frame. Tests
// therefore stay 0.1 s, some six frames, clear of the moment they probe. Zero or negative seconds
// run no frame.
void Advance(AdKit& kit, float seconds) {
    for (float t = 0; t < seconds; t += kFrame)
        kit.Update(kFrame);
}

using Lines = std::vector<std::string>;

class Ads : public ::testing::Test {
protected:
    // The kit is built from the settings and the recorder subscribes to the kit. Members are
    // initialised in the order they are declared, so settings, kit and events must keep that
    // order. The fixed seed 7 makes runs repeat.
    explicit Ads(AdKitSettings s = TestSettings()) : settings(s), kit(settings, 7), events(kit) {}

    // Brings the kit to the initialised state and throws away the event that announces it, so a
    // test starts with an empty record.
    void Start() {
        kit.SetSdkKey(kKey);
        kit.Initialize();
        Advance(kit, settings.initDelay + 0.1f);
        events.Take();
    }
    // Leaves one rewarded ad ready and the record empty. Its Take also removes events raised
    // earlier. A failed ASSERT here returns from this helper only; the calling test goes on.
    void LoadRewarded() {
        kit.LoadRewarded(kRewarded);
        Advance(kit, settings.loadDelay + 0.1f);
        ASSERT_EQ(events.Take(), Lines{fmt::format("r.loaded {}", kRewarded)});
    }

    AdKitSettings settings;
    AdKit kit;
    Recorder events;
};

} // namespace

TEST(AdsInit, CompletesAfterItsDelayWithTheConfiguredConsentState) {
    for (int state : {0, 1, 2}) {
        AdKitSettings s = TestSettings();
        s.consentDialogState = state;
        s.initDelay = 0.5f;
        AdKit kit(s);
        Recorder events(kit);
        kit.SetSdkKey(kKey);
        kit.Initialize();
        kit.Initialize(); // a second call does nothing
        // 0.4 s is short of the 0.5 s delay, and the 0.2 s that follow go past it. The two further
        // seconds at the end would bring out a second event if the repeated Initialize had started
        // another countdown.
        Advance(kit, 0.4f);
        EXPECT_FALSE(kit.IsInitialized());
        EXPECT_TRUE(events.Take().empty());
        Advance(kit, 0.2f);
        EXPECT_TRUE(kit.IsInitialized());
        EXPECT_EQ(events.Take(), Lines{fmt::format("initialized {}", state)});
        Advance(kit, 2);
        EXPECT_TRUE(events.Take().empty());
    }
}

TEST_F(Ads, LoadsBecomeReadyAfterTheirDelay) {
    Start();
    kit.LoadInterstitial(kInterstitial);
    kit.LoadRewarded(kRewarded);
    // Stops 0.1 s before the delay ends; the next 0.2 s cross it. Both loads were asked for in the
    // same frame, and their events come in the order of the requests.
    Advance(kit, settings.loadDelay - 0.1f);
    EXPECT_FALSE(kit.IsInterstitialReady(kInterstitial));
    EXPECT_FALSE(kit.IsRewardedReady(kRewarded));
    EXPECT_TRUE(events.Take().empty());
    Advance(kit, 0.2f);
    EXPECT_TRUE(kit.IsInterstitialReady(kInterstitial));
    EXPECT_TRUE(kit.IsRewardedReady(kRewarded));
    EXPECT_FALSE(kit.IsRewardedReady(kInterstitial)); // readiness is per format and unit
    EXPECT_EQ(events.Take(),
              (Lines{fmt::format("i.loaded {}", kInterstitial), fmt::format("r.loaded {}", kRewarded)}));
}

TEST_F(Ads, LoadsBeforeInitialisationFail) {
    kit.SetSdkKey(kKey);
    kit.LoadInterstitial(kInterstitial);
    // One frame is enough, as a load refused for want of initialisation doesn't wait for the load
    // delay.
    kit.Update(kFrame);
    EXPECT_EQ(events.Take(),
              Lines{fmt::format("i.loadFailed {} {}", kInterstitial, int(AdError::NotInitialized))});
}

TEST(AdsFailRate, OneFailsEveryLoadAndAHalfRepeatsForASeed) {
    AdKitSettings s = TestSettings();
    s.failRate = 1;
    AdKit kit(s, 3);
    Recorder events(kit);
    kit.SetSdkKey(kKey);
    kit.Initialize();
    Advance(kit, 1);
    events.Take();
    // A failed load doesn't block the next one: each round gets its own NoFill event.
    for (int i = 0; i < 3; ++i) {
        kit.LoadRewarded(kRewarded);
        Advance(kit, s.loadDelay + 0.1f);
        EXPECT_FALSE(kit.IsRewardedReady(kRewarded));
        EXPECT_EQ(events.Take(), Lines{fmt::format("r.loadFailed {} {}", kRewarded, int(AdError::NoFill))});
    }

    // The lambda below captures s by reference, so its kits use this new rate, while the first kit
    // had a rate of 1.
    s.failRate = 0.5f;
    // Returns one letter per load, L for loaded and F for failed, from a new kit with the given
    // seed.
    auto outcomes = [&](uint64_t seed) {
        AdKit k(s, seed);
        Recorder r(k);
        k.SetSdkKey(kKey);
        k.Initialize();
        Advance(k, 1);
        r.Take();
        std::string result;
        for (int i = 0; i < 24; ++i) {
            k.LoadInterstitial(kInterstitial);
            Advance(k, s.loadDelay + 0.1f);
            const bool loaded = k.IsInterstitialReady(kInterstitial);
            result += loaded ? 'L' : 'F';
            // Showing the ad to its end uses it up, so the next round starts with none ready.
            // Otherwise one success would keep the readiness check true and hide the results of
            // later loads.
            if (loaded) {
                k.ShowInterstitial(kInterstitial);
                Advance(k, s.showSeconds + 0.1f);
            }
        }
        return result;
    };
    const std::string first = outcomes(11);
    EXPECT_EQ(first, outcomes(11));
    // Both letters have to occur. A kit that always loaded, or always failed, would also repeat
    // itself and pass the comparison above.
    EXPECT_NE(first.find('L'), std::string::npos);
    EXPECT_NE(first.find('F'), std::string::npos);
}

TEST_F(Ads, RewardedWatchedToTheEndIsDisplayedRewardedThenHidden) {
    Start();
    LoadRewarded();
    kit.ShowRewarded(kRewarded);
    EXPECT_FALSE(kit.IsRewardedReady(kRewarded)); // a shown ad is used up
    // The screen changes within the show call, before any update has run.
    EXPECT_TRUE(kit.Screen().showing);
    EXPECT_TRUE(kit.Screen().rewarded);
    kit.Update(kFrame);
    EXPECT_EQ(events.Take(), Lines{fmt::format("r.displayed {}", kRewarded)});
    kit.ClickCurrent();
    // Half the running time leaves the ad on screen with time left. The second half plus 0.1 s
    // takes it past the end, where the reward has to come before the hidden event, with no close
    // call from the test.
    Advance(kit, settings.showSeconds / 2);
    EXPECT_TRUE(kit.Screen().showing);
    EXPECT_GT(kit.Screen().secondsLeft, 0.f);
    EXPECT_LT(kit.Screen().secondsLeft, settings.showSeconds);
    Advance(kit, settings.showSeconds / 2 + 0.1f);
    EXPECT_FALSE(kit.Screen().showing);
    EXPECT_EQ(events.Take(),
              (Lines{fmt::format("r.clicked {}", kRewarded),
                     fmt::format("r.reward {} {} {}", kRewarded, AdKit::RewardLabel, AdKit::RewardAmount),
                     fmt::format("r.hidden {}", kRewarded)}));
}

TEST_F(Ads, ClosingARewardedAdEarlyHidesItWithoutReward) {
    Start();
    LoadRewarded();
    kit.ShowRewarded(kRewarded);
    Advance(kit, 1);
    ASSERT_TRUE(kit.Screen().closeEnabled);
    kit.CloseCurrent();
    EXPECT_FALSE(kit.Screen().showing);
    // Runs on past the time at which the ad would have ended, so a reward that was still pending
    // would show up in the record.
    Advance(kit, settings.showSeconds + 1);
    EXPECT_EQ(events.Take(),
              (Lines{fmt::format("r.displayed {}", kRewarded), fmt::format("r.hidden {}", kRewarded)}));
}

TEST_F(Ads, InterstitialCloseButtonComesAfterAWhile) {
    Start();
    kit.LoadInterstitial(kInterstitial);
    Advance(kit, settings.loadDelay + 0.1f);
    kit.ShowInterstitial(kInterstitial);
    // After one frame the close button is not offered. The full wait further down is added to this
    // frame, so it ends beyond the limit.
    kit.Update(kFrame);
    EXPECT_FALSE(kit.Screen().closeEnabled);
    kit.CloseCurrent(); // not offered yet: ignored
    EXPECT_TRUE(kit.Screen().showing);
    Advance(kit, AdKit::InterstitialCloseAfterSeconds);
    EXPECT_TRUE(kit.Screen().closeEnabled);
    kit.CloseCurrent();
    kit.Update(kFrame);
    EXPECT_EQ(events.Take(),
              (Lines{fmt::format("i.loaded {}", kInterstitial), fmt::format("i.displayed {}", kInterstitial),
                     fmt::format("i.hidden {}", kInterstitial)}));
}

TEST_F(Ads, ShowingWithoutALoadedAdFailsToDisplay) {
    Start();
    kit.ShowInterstitial(kInterstitial);
    kit.ShowRewarded(kRewarded);
    // A failed show leaves the screen empty, and each format reports its own failure, in the order
    // of the calls.
    EXPECT_FALSE(kit.Screen().showing);
    kit.Update(kFrame);
    EXPECT_EQ(events.Take(), (Lines{fmt::format("i.displayFailed {}", kInterstitial),
                                    fmt::format("r.displayFailed {}", kRewarded)}));

    // Nor can a second ad run over the first.
    LoadRewarded();
    // LoadRewarded has already emptied the record, so the interstitial's loaded line is the first
    // one in the list below.
    kit.LoadInterstitial(kInterstitial);
    Advance(kit, settings.loadDelay + 0.1f);
    kit.ShowRewarded(kRewarded);
    kit.ShowInterstitial(kInterstitial);
    kit.Update(kFrame);
    // The refused show doesn't use up the interstitial: it stays ready for a later try.
    EXPECT_TRUE(kit.IsInterstitialReady(kInterstitial));
    EXPECT_EQ(events.Take(),
              (Lines{fmt::format("i.loaded {}", kInterstitial), fmt::format("r.displayed {}", kRewarded),
                     fmt::format("i.displayFailed {}", kInterstitial)}));
}

TEST_F(Ads, BannerAppearsOnceLoadedAndShownInItsColour) {
    Start();
    // 9 is not a banner position the kit accepts, so the call creates nothing and the unit is
    // still free for the valid call that follows.
    kit.CreateBanner(kBanner, 9);
    EXPECT_FALSE(kit.Banner().created);
    kit.CreateBanner(kBanner, int(BannerPosition::BottomCentre));
    kit.SetBannerBackgroundColor(0, 1, 0, 1);
    kit.ShowBanner(kBanner);
    // Being created and shown is not enough; the banner must also have loaded. No load is
    // requested for it, as the kit loads banners by itself within the load delay.
    EXPECT_FALSE(kit.Banner().Visible());
    Advance(kit, settings.loadDelay + 0.1f);
    ASSERT_TRUE(kit.Banner().Visible());
    kit.CreateBanner(kBanner, int(BannerPosition::BottomCentre)); // created again: stays as it was
    // The second CreateBanner must not reset anything: the banner is still visible and keeps the
    // green set before it was shown.
    const BannerState& b = kit.Banner();
    EXPECT_TRUE(b.Visible());
    EXPECT_EQ(b.position, BannerPosition::BottomCentre);
    EXPECT_EQ((std::array{b.r, b.g, b.b, b.a}), (std::array{0.f, 1.f, 0.f, 1.f}));
    kit.HideBanner(kBanner);
    EXPECT_FALSE(kit.Banner().Visible());
}

TEST(AdsSettings, InvalidAdUnitIsReportedByNameAndItsLoadsFail) {
    // One fault each: capital letters, 15 digits, 17 digits, a letter that is not hex, and no text
    // at all.
    for (const std::string bad :
         {"0123456789ABCDEF", "0123456789abcde", "0123456789abcdef0", "0123456789abcdeg", ""}) {
        SCOPED_TRACE(bad);
        AdKitSettings s = TestSettings();
        s.rewardedUnit = bad;
        // The capture has to exist before the kit, because the constructor is what reports the bad
        // unit.
        log::Capture capture;
        AdKit kit(s);
        Recorder events(kit);
        ASSERT_EQ(capture.Count("'rewardedUnit'"), 1u);
        EXPECT_FALSE(capture.Contains("'interstitialUnit'"));
        // An empty text is found at position 0 of any line, so this check means something only for
        // a unit that has characters. The setting is named in the log, but its value is not
        // repeated.
        if (!bad.empty()) {
            for (const auto& line : capture.Lines())
                EXPECT_EQ(line.find(bad), std::string::npos) << line;
        }
        kit.SetSdkKey(kKey);
        kit.Initialize();
        Advance(kit, 1);
        events.Take();
        kit.LoadRewarded(bad);
        // A bad unit fails its own loads only; the interstitial in the same kit still loads.
        kit.LoadInterstitial(kInterstitial);
        Advance(kit, s.loadDelay + 0.1f);
        EXPECT_EQ(events.Take(), (Lines{fmt::format("r.loadFailed {} {}", bad, int(AdError::InvalidSetup)),
                                        fmt::format("i.loaded {}", kInterstitial)}));
    }
}

TEST(AdsSettings, SdkKeyFormat) {
    EXPECT_TRUE(IsValidSdkKey(kKey));
    // Length and characters are tested apart: 85 characters, then 87, then 86 of which the last is
    // a '.', which is not allowed.
    EXPECT_FALSE(IsValidSdkKey(kKey.substr(1)));
    EXPECT_FALSE(IsValidSdkKey(kKey + "a"));
    EXPECT_FALSE(IsValidSdkKey(kKey.substr(1) + "."));
    EXPECT_FALSE(IsValidSdkKey(""));
}

TEST(AdsSettings, AnInvalidKeyIsNamedAndMakesEveryLoadFail) {
    AdKit kit(TestSettings());
    Recorder events(kit);
    // 80 + 6 = 86 characters, so the length is right and only '+' and '/' make the key invalid.
    const std::string badKey = kKey.substr(0, 80) + "+/+/+/";
    log::Capture capture;
    kit.SetSdkKey(badKey);
    kit.Initialize();
    Advance(kit, 1);
    kit.LoadInterstitial(kInterstitial);
    Advance(kit, 2);
    EXPECT_TRUE(capture.Contains("'sdkKey'"));
    // Looks for 20 characters from inside the key, so a line that quoted just a part of it would
    // fail too.
    for (const auto& line : capture.Lines())
        EXPECT_EQ(line.find(badKey.substr(5, 20)), std::string::npos) << line;
    // Initialisation completes even with a bad key; the fault shows only when an ad is loaded. The
    // 2 is the default consent state, which TestSettings leaves alone.
    EXPECT_EQ(events.Take(), (Lines{"initialized 2", fmt::format("i.loadFailed {} {}", kInterstitial,
                                                                 int(AdError::InvalidSetup))}));
}

// Gives each test a folder with a complete content file. The user file isn't created here; a test
// that needs one writes it.
class AdsFiles : public ::testing::Test {
protected:
    AdsFiles() {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("pinbloom-ads-" + std::to_string(getpid()));
        fs::create_directories(dir);
        content = dir / "content.json";
        user = dir / "user.json";
        // Doubled braces come out of fmt as single ones. Tests compare against the values here to
        // see that a setting still comes from the content file.
        Write(content, fmt::format(R"({{"ads":{{"sdkKey":"{}","interstitialUnit":"{}","rewardedUnit":"{}",
            "bannerUnit":"{}","initDelay":0.25,"loadDelay":2,"failRate":0.1,"showSeconds":4,
            "consentDialogState":1,"internetCheckUrl":"https://example.com/"}},"consent":{{}}}})",
                                   kKey, kInterstitial, kRewarded, kBanner));
    }
    ~AdsFiles() override { fs::remove_all(dir); }
    // Replaces what the file held. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before the settings are loaded.
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    fs::path dir, content, user;
};

TEST_F(AdsFiles, UserSettingsOverrideKeyByKey) {
    // Three keys: a valid number, a valid unit of 16 hex digits, and a text where a number
    // belongs. The last is refused alone and doesn't affect the other two.
    Write(user, R"({"ads":{"loadDelay":0.5,"rewardedUnit":"aaaaaaaaaaaaaaaa","failRate":"high"}})");
    log::Capture capture;
    const AdKitSettings s = LoadAdKitSettings(content, user);
    EXPECT_EQ(s.sdkKey, kKey);
    EXPECT_EQ(s.interstitialUnit, kInterstitial);
    EXPECT_EQ(s.rewardedUnit, "aaaaaaaaaaaaaaaa");
    EXPECT_EQ(s.bannerUnit, kBanner);
    EXPECT_FLOAT_EQ(s.initDelay, 0.25f);
    EXPECT_FLOAT_EQ(s.loadDelay, 0.5f);
    EXPECT_FLOAT_EQ(s.failRate, 0.1f); // the user's text value has the wrong type
    EXPECT_FLOAT_EQ(s.showSeconds, 4);
    EXPECT_EQ(s.consentDialogState, 1);
    EXPECT_EQ(s.internetCheckUrl, "https://example.com/");
    // The single line must name both the setting and the user's file, as the same key also stands
    // in the content file.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("'failRate'"), std::string::npos);
    EXPECT_NE(capture.Lines()[0].find(user.string()), std::string::npos);
}

// A value is caught at one of two stages. 2^40 fits no int, so it is refused while the file is
// read and the content's 1 stays. 7 fits an int, so it is read into the settings and only
// FindAdSettingProblems reports it.
TEST_F(AdsFiles, ValuesTheirSettingCannotHoldAreRefusedAndNamedWithTheirFile) {
    struct Case {
        const char* user;
        const char* setting;
        bool whenRead; // refused as the file is read (else found by FindAdSettingProblems)
    };
    const Case cases[] = {
        {R"({"ads":{"consentDialogState":1099511627776}})", "consentDialogState", true}, // 2^40 would wrap to 0
        {R"({"ads":{"consentDialogState":-1099511627776}})", "consentDialogState", true},
        {R"({"ads":{"initDelay":1e39}})", "initDelay", true}, // past the float range
        {R"({"ads":{"loadDelay":100000}})", "loadDelay", false},
        {R"({"ads":{"showSeconds":-0.5}})", "showSeconds", false},
        {R"({"ads":{"consentDialogState":7}})", "consentDialogState", false},
        {R"({"ads":{"internetCheckUrl":"file:///etc/passwd"}})", "internetCheckUrl", false},
        {R"({"ads":{"internetCheckUrl":"ftp://example.com/"}})", "internetCheckUrl", false},
        {R"({"ads":{"internetCheckUrl":"https://"}})", "internetCheckUrl", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        Write(user, c.user);
        std::vector<AdSettingProblem> read;
        const AdKitSettings s = LoadAdKitSettings(content, user, &read);
        if (c.whenRead) {
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0].setting, c.setting);
            EXPECT_EQ(read[0].file, user.string());
            EXPECT_EQ(s.consentDialogState, 1) << "the content's value stays";
            EXPECT_FLOAT_EQ(s.initDelay, 0.25f);
            // As the refused value never got into the settings, the second stage finds nothing and
            // the problem is not reported twice.
            EXPECT_TRUE(FindAdSettingProblems(s).empty());
        } else {
            EXPECT_TRUE(read.empty());
            const auto found = FindAdSettingProblems(s);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].setting, c.setting);
        }
    }
}

TEST_F(AdsFiles, MissingUserFileIsFineAndAMalformedOneIsNamed) {
    {
        log::Capture capture;
        EXPECT_EQ(LoadAdKitSettings(content, dir / "absent.json").rewardedUnit, kRewarded);
        EXPECT_TRUE(capture.Lines().empty());
    }
    // Broken inside the key, where a parser's own message would quote what it read.
    Write(user, fmt::format("{{\"ads\":{{\"loadDelay\":0.5,\"sdkKey\":\"{}\n\"}}}}",
                            std::string(kKey.rbegin(), kKey.rend())));
    log::Capture capture;
    const AdKitSettings s = LoadAdKitSettings(content, user);
    EXPECT_EQ(s.sdkKey, kKey);
    // The user's 0.5 stands before the broken place, yet the content's 2 applies: a file that
    // doesn't parse is left out as a whole.
    EXPECT_FLOAT_EQ(s.loadDelay, 2);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find(user.string()), std::string::npos);
    EXPECT_EQ(capture.Lines()[0].find(std::string(kKey.rbegin(), kKey.rend()).substr(0, 12)),
              std::string::npos);
}

TEST_F(AdsFiles, TheSdkKeyNeverReachesTheLog) {
    // A negative show time and a malformed banner unit make the kit log problems, so there are
    // more lines in which the key could turn up.
    Write(user, R"({"ads":{"failRate":0.5, "showSeconds":-1, "bannerUnit":"nope"}})");
    log::Capture capture;
    const AdKitSettings s = LoadAdKitSettings(content, user);
    AdKit kit(s, 5);
    Recorder events(kit);
    kit.SetSdkKey(s.sdkKey);
    kit.Initialize();
    Advance(kit, 1);
    kit.SetHasUserConsent(true);
    kit.SetDataProcessingOptions({});
    kit.CreateBanner(s.bannerUnit, 7);
    kit.ShowBanner(s.bannerUnit);
    // Repeats loads and shows of both formats at a fail rate of one half, to run many of the kit's
    // logging paths with the key set.
    for (int i = 0; i < 6; ++i) {
        kit.LoadInterstitial(s.interstitialUnit);
        kit.LoadRewarded(s.rewardedUnit);
        Advance(kit, s.loadDelay + 0.1f);
        kit.ShowRewarded(s.rewardedUnit);
        kit.ShowInterstitial(s.interstitialUnit);
        Advance(kit, 1);
    }
    // One character too many, so this goes down the path for a key that is refused, where quoting
    // it would be tempting.
    kit.SetSdkKey(kKey + "!");
    EXPECT_TRUE(capture.Contains("sdk key set (86 chars)"));
    EXPECT_TRUE(capture.Contains("'showSeconds'"));
    EXPECT_TRUE(capture.Contains("'bannerUnit'"));
    // Slides a window of 12 characters over the key, 86 - 12 + 1 = 75 positions, so a quoted piece
    // of that length or longer is found wherever it was cut.
    for (const auto& line : capture.Lines())
        for (size_t at = 0; at + 12 <= kKey.size(); ++at)
            ASSERT_EQ(line.find(kKey.substr(at, 12)), std::string::npos) << line;
}

TEST(AdsSettings, TheShippedSettingsWork) {
    // Without the variable the path is relative to the working directory, and the test is skipped
    // if no settings file is there.
    const char* source = std::getenv("PINBLOOM_SOURCE_DIR");
    const fs::path content = fs::path(source ? source : ".") / "content" / "settings.json";
    if (!fs::exists(content)) GTEST_SKIP() << "no " << content;
    log::Capture capture;
    // The user file named here isn't expected to exist, so the content's settings are tested on
    // their own.
    const AdKitSettings s = LoadAdKitSettings(content, content.parent_path() / "absent.json");
    AdKit kit(s);
    kit.SetSdkKey(s.sdkKey);
    EXPECT_TRUE(FindAdSettingProblems(s).empty());
    // The whole log is compared, so any complaint about a setting, from loading or from the kit's
    // constructor, would fail the test.
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"ads: sdk key set (86 chars)"});
}
