/*
 * Drives the ad kit for the game and reports what happens to analytics. Init copies the unit ids
 * and starts the kit; the kit's answer then subscribes the handlers, requests the first
 * interstitial and rewarded ad and puts up the banner. After that the kit's events keep the cycle
 * going: a hidden ad or a failed display requests the next one, and a failed load is retried after
 * a growing delay. Reports wait for an internet check, a coroutine whose HTTP client is polled
 * from Update, so they go out later than the step they describe.
 */
#include "game/services/AdsHelper.h"

#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "engine/platform/HttpHead.h"
#include "engine/scene/World.h"
#include "game/services/AdOverlay.h"
#include "game/services/AnalyticsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "kits/ads/AdKitSettings.h"

#include <cmath>
#include <optional>

namespace game {

AdsHelper* AdsHelper::instance = nullptr;

namespace {

using pb::kits::Params;
using pb::kits::ParamValue;

ParamValue Text(const std::string& v) {
    return ParamValue(v);
}

// Removes the handlers registered with `owner` from the events common to both full-screen formats.
// An event newly subscribed in a SetUp method has to be added here too.
void UnsubscribeFrom(pb::kits::AdKit::FormatEvents& events, const void* owner) {
    events.OnLoaded.UnsubscribeOwner(owner);
    events.OnLoadFailed.UnsubscribeOwner(owner);
    events.OnDisplayFailed.UnsubscribeOwner(owner);
    events.OnDisplayed.UnsubscribeOwner(owner);
    events.OnHidden.UnsubscribeOwner(owner);
}

} // namespace

// Defined here rather than in the header because `http` is a unique_ptr to a type the header only
// declares, and destroying it needs the complete type.
AdsHelper::AdsHelper() = default;
AdsHelper::~AdsHelper() = default;

void AdsHelper::Awake() {
    // The first one woken wins; a later AdsHelper works on its own but is not returned by
    // Instance().
    if (!instance) instance = this;
}

void AdsHelper::OnDestroy() {
    // The handlers capture `this`, so they must be gone before the component is, or the kit would
    // call into a destroyed object.
    if (pb::kits::AdKit* kit = Kit()) {
        kit->OnInitialized.UnsubscribeOwner(this);
        UnsubscribeFrom(kit->interstitial, this);
        UnsubscribeFrom(kit->rewarded, this);
        // Rewards exist for the rewarded format alone, so UnsubscribeFrom does not cover this
        // event.
        kit->rewarded.OnRewardReceived.UnsubscribeOwner(this);
    }
    // Destroying a second AdsHelper must not clear the pointer to the first.
    if (instance == this) instance = nullptr;
}

void AdsHelper::Update() {
    // Lets the client deliver finished requests; CheckInternetConnection waits on those answers.
    // The client does not exist until the first check.
    if (http) http->Poll();
}

pb::kits::AdKit* AdsHelper::Kit() const {
    KitServices* kits = world().GetSystem<KitServices>();
    return kits ? &kits->ads() : nullptr;
}

pb::DateTime AdsHelper::Now() const {
    return pb::DateTime::Now(world().dateTime());
}

void AdsHelper::Init() {
    if (Initialized) return;
    pb::log::Debug("AdsHelper.Init");
    // Set before the kit is looked up, so later calls return at once even when this world had
    // none.
    Initialized = true;
    interstitialTimer = pb::DateTime();
    Inited = false;
    InitState = 0;
    KitServices* kits = world().GetSystem<KitServices>();
    if (!kits) {
        pb::log::Error("AdsHelper.Init: this world has no ad kit; no ads will be shown");
        return;
    }
    const pb::kits::AdKitSettings& account = kits->adSettings();
    // The ids must be in place before Initialize, because OnKitInitialized loads ads and creates
    // the banner with them.
    interstitialAdUnitId = account.interstitialUnit;
    rewardedAdUnitId = account.rewardedUnit;
    bannerAdUnitId = account.bannerUnit;
    internetCheckUrl = account.internetCheckUrl;
    pb::kits::AdKit& kit = kits->ads();
    // Subscribed before Initialize so the notification is caught even if it comes during that
    // call.
    kit.OnInitialized.Subscribe([this](int state) { OnKitInitialized(state); }, this);
    kit.SetSdkKey(account.sdkKey);
    kit.Initialize();
}

// Runs once the kit is ready. OnInited is raised after the handlers are in place and the first ads
// requested, but before the banner is shown.
void AdsHelper::OnKitInitialized(int consentDialogState) {
    Inited = true;
    InitState = consentDialogState;
    SetUpInterstitials();
    SetUpRewarded();
    SetUpBanner();
    OnInited.Notify();
    pb::kits::AdKit* kit = Kit();
    if (!kit) return;
    kit->SetDataProcessingOptions({});
    kit->CreateBanner(bannerAdUnitId, BannerPosition);
    kit->ShowBanner(bannerAdUnitId);
}

// Subscribes first and loads last, so the outcome of the first request is already heard. A
// successful load resets the retry count, which brings the next failure back to the shortest
// delay.
void AdsHelper::SetUpInterstitials() {
    pb::kits::AdKit* kit = Kit();
    if (!kit) return;
    auto& events = kit->interstitial;
    events.OnLoaded.Subscribe([this](const std::string&) { interstitialRetryAttempt = 0; }, this);
    events.OnLoadFailed.Subscribe([this](const std::string&, int) { OnInterstitialLoadFailed(); }, this);
    events.OnDisplayFailed.Subscribe(
        [this](const std::string&) {
            ReportAfterCheck("video_ads_started", [] {
                return Params{{"ad_type", Text("interstitial")}, {"result", Text("failed")}};
            });
            LoadInterstitial();
        },
        this);
    events.OnHidden.Subscribe([this](const std::string&) { LoadInterstitial(); }, this);
    // For interstitials both the start and the watched event are sent as soon as the ad appears;
    // there is no reward to wait for.
    events.OnDisplayed.Subscribe(
        [this](const std::string&) {
            ReportAfterCheck("video_ads_started", [] {
                return Params{{"ad_type", Text("interstitial")},
                              {"placement", Text("after_level")},
                              {"result", Text("start")}};
            });
            ReportAfterCheck("video_ads_watch", [] {
                return Params{{"ad_type", Text("interstitial")},
                              {"placement", Text("after_level")},
                              {"result", Text("watched")}};
            });
        },
        this);
    LoadInterstitial();
}

// The same load cycle as for interstitials, but with no handler for OnDisplayed: ShowRewarded
// reports the start and OnRewardReceived the watched event.
void AdsHelper::SetUpRewarded() {
    pb::kits::AdKit* kit = Kit();
    if (!kit) return;
    auto& events = kit->rewarded;
    events.OnLoaded.Subscribe([this](const std::string&) { rewardedRetryAttempt = 0; }, this);
    events.OnLoadFailed.Subscribe([this](const std::string&, int) { OnRewardedLoadFailed(); }, this);
    events.OnDisplayFailed.Subscribe(
        [this](const std::string&) {
            ReportAfterCheck("video_ads_started", [] {
                return Params{{"ad_type", Text("rewarded")}, {"result", Text("failed")}};
            });
            LoadRewarded();
        },
        this);
    events.OnHidden.Subscribe([this](const std::string&) { LoadRewarded(); }, this);
    events.OnRewardReceived.Subscribe(
        [this](const std::string&, const std::string&, int) { OnRewardReceived(); }, this);
    LoadRewarded();
}

void AdsHelper::SetUpBanner() {
    pb::kits::AdKit* kit = Kit();
    if (!kit) return;
    kit->CreateBanner(bannerAdUnitId, BannerPosition);
    kit->SetBannerBackgroundColor(0, 1, 0, 1);
}

void AdsHelper::LoadInterstitial() {
    if (pb::kits::AdKit* kit = Kit()) kit->LoadInterstitial(interstitialAdUnitId);
}

void AdsHelper::LoadRewarded() {
    if (pb::kits::AdKit* kit = Kit()) kit->LoadRewarded(rewardedAdUnitId);
}

// Counts up before computing the delay, so failures in a row wait 2, 4, 8 seconds and so on, until
// a load succeeds.
void AdsHelper::OnInterstitialLoadFailed() {
    ++interstitialRetryAttempt;
    Invoke([this] { LoadInterstitial(); }, std::exp2(float(interstitialRetryAttempt)));
}

void AdsHelper::OnRewardedLoadFailed() {
    ++rewardedRetryAttempt;
    Invoke([this] { LoadRewarded(); }, std::exp2(float(rewardedRetryAttempt)));
}

void AdsHelper::ShowInterstitial() {
    pb::log::Debug("AdsHelper.ShowInterstitial");
    const pb::DateTime now = Now();
    // Within the interval the call ends here with no ad and no report: at 30 s, a call 20 s after
    // the last attempt does nothing.
    if ((now - interstitialTimer).TotalSeconds() < interstitialInterval) return;
    // Restarted before readiness is known, so an attempt that finds no ad loaded also uses up the
    // interval.
    interstitialTimer = now;
    pb::kits::AdKit* kit = Kit();
    const bool loaded = kit && kit->IsInterstitialReady(interstitialAdUnitId);
    ReportAfterCheck("video_ads_available", [loaded] {
        return Params{{"ad_type", Text("interstitial")},
                      {"placement", Text("after_level")},
                      {"result", Text(loaded ? "success" : "not_available")}};
    });
    if (loaded) kit->ShowInterstitial(interstitialAdUnitId);
    pb::log::Debug("AdsHelper.ShowInterstitial: {}", loaded ? "shown" : "none loaded");
}

// More than a query: it stores `place` for the later rewarded events and sends an availability
// report on each call. Call it before ShowRewarded so those events carry the right placement.
bool AdsHelper::IsRewardedReady(const std::string& place) {
    RewardedPlacement = place;
    pb::kits::AdKit* kit = Kit();
    const bool ready = kit && kit->IsRewardedReady(rewardedAdUnitId);
    ReportAfterCheck("video_ads_available", [this, ready] {
        return Params{{"ad_type", Text("rewarded")},
                      {"placement", Text(RewardedPlacement)},
                      {"result", ParamValue(ready)}};
    });
    return ready;
}

void AdsHelper::ShowRewarded(std::function<void(bool)> cb) {
    if (!cb) {
        pb::log::Error("AdsHelper.ShowRewarded, callback == null");
        return;
    }
    // Replaces any callback still held, and is stored before the readiness test, so it stays
    // stored when no ad is shown.
    RewardedCB = std::move(cb);
    pb::kits::AdKit* kit = Kit();
    if (!kit || !kit->IsRewardedReady(rewardedAdUnitId)) return;
    kit->ShowRewarded(rewardedAdUnitId);
    RewardedIsActive = true;
    ReportAfterCheck("video_ads_started", [this] {
        return Params{{"ad_type", Text("rewarded")},
                      {"placement", Text(RewardedPlacement)},
                      {"result", Text("success")}};
    });
}

void AdsHelper::OnRewardReceived() {
    // The callback runs only while an ad started by ShowRewarded is active; the watched event
    // below is sent either way.
    if (RewardedIsActive && RewardedCB) {
        // A granted reward counts like an interstitial, so the next one waits a full interval from
        // here.
        interstitialTimer = Now();
        // A copy: the callback may store the next one through ShowRewarded while it runs.
        const std::function<void(bool)> cb = RewardedCB;
        cb(true);
        RewardedCB = nullptr;
        RewardedIsActive = false;
    }
    ReportAfterCheck("video_ads_watch", [this] {
        return Params{{"ad_type", Text("rewarded")},
                      {"placement", Text(RewardedPlacement)},
                      {"result", Text("watched")}};
    });
}

void AdsHelper::ShowBanner() {
    if (pb::kits::AdKit* kit = Kit()) kit->ShowBanner(bannerAdUnitId);
}

void AdsHelper::HideBanner() {
    if (pb::kits::AdKit* kit = Kit()) kit->HideBanner(bannerAdUnitId);
}

// `params` runs when the check ends. Values captured by copy, such as `loaded`, are those of the
// call, while RewardedPlacement is read through `this` and is the one current at that later
// moment.
void AdsHelper::ReportAfterCheck(std::string eventName, std::function<Params()> params) {
    StartRoutine(CheckInternetConnection(
        [eventName = std::move(eventName), params = std::move(params)](bool connected) {
            Params p = params();
            p.emplace_back("connection", ParamValue(static_cast<int32_t>(connected ? 1 : 0)));
            AnalyticsHelper::SendReportEvent(eventName, p);
        },
        CheckTimeoutSeconds, internetCheckUrl));
}

// Arguments are taken by value because the coroutine outlives the call: references to the caller's
// temporaries would dangle after the first suspension.
pb::Routine AdsHelper::CheckInternetConnection(std::function<void(bool)> callback, int timeout,
                                               std::string echoServer) {
    if (!http) http = std::make_unique<pb::HttpHeadClient>();
    // Shared with the request: the answer may come after this routine was ended with its owner.
    auto status = std::make_shared<std::optional<int>>();
    http->Head(std::move(echoServer), double(timeout), [status](int s) { *status = s; });
    // A named awaitable: g++ 12 destroys a braced temporary holding a lambda twice here.
    pb::Until answered{[answer = status.get()] { return answer->has_value(); }};
    // Suspends until the request's handler has filled the optional; the frame's own shared pointer
    // keeps it alive for the raw pointer used in the test.
    co_await answered;
    // The first star goes through the shared pointer, the second through the optional. Only 200
    // counts as connected; a 204, for example, reports false.
    if (callback) callback(**status == 200);
}

void RegisterAdTypes() {
    // Exposes the interval as a field, so scene data can replace the default of 30 seconds.
    pb::ComponentSchemas::Register<AdsHelper>("AdsHelper")
        .Field("interstitialInterval", &AdsHelper::interstitialInterval);
    pb::ComponentSchemas::Register<AdOverlay>("AdOverlay");
}

} // namespace game
