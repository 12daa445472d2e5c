#pragma once
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "kits/ads/AdKitSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pb::kits {

/// Error codes of OnLoadFailed.
enum class AdError : int {
    NoFill = 204,
    /// Loaded before OnInitialized.
    NotInitialized = -1,
    /// No valid SDK key, or an ad unit that is malformed or not the configured one.
    InvalidSetup = -2,
};

/// Banner positions, in the order of CreateBanner's `position`.
enum class BannerPosition {
    TopLeft,
    TopCentre,
    TopRight,
    Centred,
    CentreLeft,
    CentreRight,
    BottomLeft,
    BottomCentre,
    BottomRight
};

/// What the game draws while a full-screen ad runs (marked "TEST ADVERTISEMENT").
struct AdScreenState {
    bool showing = false;
    bool rewarded = false;
    float secondsLeft = 0;
    bool closeEnabled = false;
    std::string label;
};

/// What the game draws for the banner strip.
struct BannerState {
    bool created = false;
    /// Asked to show; it appears once loaded as well.
    bool shown = false;
    bool loaded = false;
    BannerPosition position = BannerPosition::BottomCentre;
    std::string unit;
    float r = 0, g = 0, b = 0, a = 1;

    bool Visible() const { return created && shown && loaded; }
};

/// A local ad mediation kit that behaves like a network in test mode: timed initialisation and
/// loads, seeded no-fill, timed shows ended by time or by the presenter's close button.
/// Every event is delivered from inside Update.
class AdKit {
public:
    static constexpr const char* RewardLabel = "reward";
    static constexpr int RewardAmount = 1;
    /// An interstitial offers its close button this long after it appears (capped by the show).
    static constexpr float InterstitialCloseAfterSeconds = 2.0f;

    /// Logs every setting that cannot work; loads through such a setting fail with InvalidSetup.
    explicit AdKit(const AdKitSettings& settings, uint64_t seed = 0);
    AdKit(const AdKit&) = delete;
    AdKit& operator=(const AdKit&) = delete;

    /// Keeps only whether the key is valid; the key itself is neither logged nor stored.
    void SetSdkKey(const std::string& key);
    /// OnInitialized follows after `initDelay`; later calls do nothing.
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    void SetHasUserConsent(bool consent);
    std::optional<bool> HasUserConsent() const { return userConsent_; }
    void SetDataProcessingOptions(std::vector<std::string> options);
    const std::vector<std::string>& DataProcessingOptions() const { return dataProcessingOptions_; }

    /// Ignored while that unit is loading or loaded.
    void LoadInterstitial(const std::string& unit) { Load(interstitial_, unit); }
    bool IsInterstitialReady(const std::string& unit) const { return IsReady(interstitial_, unit); }
    void ShowInterstitial(const std::string& unit) { Show(interstitial_, unit); }
    void LoadRewarded(const std::string& unit) { Load(rewarded_, unit); }
    bool IsRewardedReady(const std::string& unit) const { return IsReady(rewarded_, unit); }
    void ShowRewarded(const std::string& unit) { Show(rewarded_, unit); }

    /// The presenter's close button: hides the running ad; a rewarded one then grants nothing.
    void CloseCurrent();
    /// The presenter's tap on the ad itself (OnClicked of a rewarded ad).
    void ClickCurrent();
    const AdScreenState& Screen() const { return screen_; }

    /// `position` 0..8 (BannerPosition). Re-creating the same unit moves it and keeps the rest.
    void CreateBanner(const std::string& unit, int position);
    void SetBannerBackgroundColor(float r, float g, float b, float a);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);
    const BannerState& Banner() const { return banner_; }

    /// Call once per frame on the main thread with the frame's real seconds.
    void Update(float unscaledSeconds);

    Event<int> OnInitialized;

    /// Events both full-screen formats have, each with the ad unit.
    struct FormatEvents {
        Event<const std::string&> OnLoaded;
        /// Unit and AdError code.
        Event<const std::string&, int> OnLoadFailed;
        Event<const std::string&> OnDisplayFailed;
        Event<const std::string&> OnDisplayed;
        Event<const std::string&> OnHidden;
    };
    FormatEvents interstitial;

    struct RewardedEvents : FormatEvents {
        Event<const std::string&> OnClicked;
        /// Unit, reward label, amount; only for a rewarded ad watched to the end, before OnHidden.
        Event<const std::string&, const std::string&, int> OnRewardReceived;
    };
    RewardedEvents rewarded;

private:
    enum class SlotState { Empty, Loading, Ready };
    /// One ad format: its configured unit, its one loaded ad, and where its events go.
    struct Slot {
        const char* kind;
        std::string unit;
        bool unitValid;
        FormatEvents& events;
        SlotState state = SlotState::Empty;
    };
    struct RunningAd {
        uint64_t id = 0;
        bool rewarded = false;
        std::string unit;
        FormatEvents* events = nullptr;
        double endsAt = 0;
        double closableAt = 0;
        /// An ad ends by time only after OnDisplayed went out.
        bool displayed = false;
    };
    struct Pending {
        double due;
        uint64_t seq;
        std::function<void()> action;
    };

    /// Runs `action` in the first Update at least `seconds` from now, never in the current one.
    void After(double seconds, std::function<void()> action);
    void RunDueActions();
    std::optional<AdError> SetupError(const Slot& slot, const std::string& unit) const;
    void Load(Slot& slot, const std::string& unit);
    bool IsReady(const Slot& slot, const std::string& unit) const;
    void Show(Slot& slot, const std::string& unit);
    void EndShow(bool watchedToEnd);
    void RefreshScreen();
    bool BannerUnitUsable(const std::string& unit) const;

    AdKitSettings settings_;
    Random random_;
    bool keyValid_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
    std::optional<bool> userConsent_;
    std::vector<std::string> dataProcessingOptions_;
    Slot interstitial_;
    Slot rewarded_;
    std::optional<RunningAd> current_;
    uint64_t nextShowId_ = 0;
    AdScreenState screen_;
    BannerState banner_;
    uint64_t bannerLoadId_ = 0;
    double now_ = 0;
    uint64_t nextSeq_ = 0;
    std::vector<Pending> pending_;
};

} // namespace pb::kits
