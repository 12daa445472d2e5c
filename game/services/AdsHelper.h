#pragma once
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "kits/analytics/EventAnalytics.h"

#include <functional>
#include <memory>
#include <string>

namespace pb {
class HttpHeadClient;
}
namespace pb::kits {
class AdKit;
}

namespace game {

/// The game's one wrapper around the ad mediation kit: keeps an interstitial and a rewarded
/// ad loaded (retrying with doubling delays), shows the banner, holds interstitials to one
/// per interval, hands rewards to the reward buttons and reports every ad step to analytics
/// with the result of an internet check.
class AdsHelper : public pb::Component {
  public:
    /// The first AdsHelper woken (null before, and after it is destroyed).
    static AdsHelper* Instance() { return instance; }

    AdsHelper();
    ~AdsHelper() override;

    float interstitialInterval = 30;
    /// The last interstitial attempt or granted reward.
    pb::DateTime interstitialTimer;
    /// The kit's consent-dialog state: 0 not yet known, 1 consent rules apply, 2 they do not.
    int InitState = 0;
    bool Inited = false;
    pb::Event<> OnInited;
    bool Initialized = false;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    bool RewardedIsActive = false;
    std::string RewardedPlacement;
    std::function<void(bool)> RewardedCB;

    void Init();
    void ShowInterstitial();
    bool IsRewardedReady(const std::string& place);
    /// `cb` is called with true once the reward is granted, and never with false.
    void ShowRewarded(std::function<void(bool)> cb);
    void ShowBanner();
    void HideBanner();
    /// HEAD request to `echoServer`; `callback(connected)` on the main thread once it ends.
    pb::Routine CheckInternetConnection(std::function<void(bool)> callback, int timeout,
                                        std::string echoServer);

    /// The kit of this world; null when the world has none.
    pb::kits::AdKit* Kit() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static constexpr int CheckTimeoutSeconds = 5;
    /// Bottom centre among the kit's nine banner positions.
    static constexpr int BannerPosition = 7;

    void OnKitInitialized(int consentDialogState);
    void SetUpInterstitials();
    void SetUpRewarded();
    void SetUpBanner();
    void LoadInterstitial();
    void LoadRewarded();
    void OnInterstitialLoadFailed();
    void OnRewardedLoadFailed();
    void OnRewardReceived();
    /// Sends the event once an internet check ends; `params` is read then, "connection" appended.
    void ReportAfterCheck(std::string eventName, std::function<pb::kits::Params()> params);
    pb::DateTime Now() const;

    static AdsHelper* instance;
    std::string internetCheckUrl;
    std::unique_ptr<pb::HttpHeadClient> http;
};

/// Registers AdsHelper and AdOverlay with the scene loader; safe to call more than once.
void RegisterAdTypes();

} // namespace game
