#pragma once
#include "game/core/State.h"

#include <functional>

namespace game {

/// Settles the terms of service (once per install) and the ad-personalisation consent
/// before play.
class PoliticsState : public State {
public:
    static constexpr const char* AdsSection = "Ads";

    void OnStart() override;
    /// The terms dialog's closing callback.
    void onTermsOfServiceAccepted();

    /// Shows the ad-consent dialog when consent rules apply to this player, else calls back at once.
    static void AfterAdsInited(std::function<void()> callback);
    /// Applies the consent answer; starts play when `startGame`.
    static void onGDPRConsentClosed(bool startGame);
};

} // namespace game
