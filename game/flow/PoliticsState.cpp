#include "game/flow/PoliticsState.h"
#include "engine/core/Translate.h"

#include "engine/core/Language.h"
#include "game/core/GameC.h"
#include "game/flow/PlaingState.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/Pin.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "kits/consent/ConsentKit.h"

namespace game {

namespace {

constexpr int kConsentApplies = 1;

void InitAds() {
    if (AdsHelper* ads = AdsHelper::Instance()) ads->Init();
}

pb::kits::ConsentKit* Consent() {
    KitServices* kits = GameKits();
    return kits ? &kits->consent() : nullptr;
}

} // namespace

void PoliticsState::OnStart() {
    GameC* game = GameC::Instance();
    if (!game) return;
    if (pb::SystemLanguage() == "ru" || game->SaveLoadSystem().Data().PrivacyAccepted) {
        InitAds();
        State::Start<PlaingState>();
        return;
    }
    pb::kits::ConsentKit* consent = Consent();
    if (!consent) return;
    // The level shows behind the dialog, but its start pin waits for play: pulled now, the level
    // would run under the dialog with play's hint and panel not yet set up.
    if (BallGameScene* scene = game->BallGameScene.Get())
        if (Pin* start = scene->StartPin.Get()) start->SetInteractable(false);
    // A state replaced while its dialog is up (a developer jump) lets the answer go unheard.
    std::weak_ptr<State> self = weak_from_this();
    consent->ShowTermsDialog([self] {
        if (auto state = self.lock()) static_cast<PoliticsState&>(*state).onTermsOfServiceAccepted();
    });
}

void PoliticsState::onTermsOfServiceAccepted() {
    GameC* game = GameC::Instance();
    if (!game) return;
    game->SaveLoadSystem().Data().PrivacyAccepted = true;
    game->SaveLoadSystem().Save();
    InitAds();
    AdsHelper* ads = AdsHelper::Instance();
    if (ads && ads->Inited) {
        AfterAdsInited([] { onGDPRConsentClosed(true); });
        return;
    }
    // The consent question comes up whenever the ad kit is ready, over whatever is on screen.
    if (ads) ads->OnInited.Subscribe([] { AfterAdsInited([] { onGDPRConsentClosed(false); }); });
    State::Start<PlaingState>();
}

void PoliticsState::AfterAdsInited(std::function<void()> callback) {
    AdsHelper* ads = AdsHelper::Instance();
    pb::kits::ConsentKit* consent = Consent();
    if (ads && consent && ads->InitState == kConsentApplies) {
        consent->ShowConsentDialog({{AdsSection, pb::N_("Ads Personalization"),
                                     pb::N_("When enabled, you'll see ads that are more relevant to you. Otherwise, you will "
                                     "still receive ads, but they will no longer be tailored toward you."),
                                     true}},
                                   std::move(callback));
        return;
    }
    if (callback) callback();
}

void PoliticsState::onGDPRConsentClosed(bool startGame) {
    GameC* game = GameC::Instance();
    if (!game) return;
    pb::kits::ConsentKit* consent = Consent();
    const auto answer = consent ? consent->GetSectionAnswer(AdsSection) : pb::kits::ConsentAnswer::None;
    // The answer is recorded before the save, so it is kept at once: a game stopped before the
    // next save would otherwise forget it while the consent kit, which asks only once, keeps it.
    game->SaveLoadSystem().Data().AdsPersonalization = answer == pb::kits::ConsentAnswer::Yes;
    game->SaveLoadSystem().Save();
    if (KitServices* kits = GameKits()) kits->ads().SetHasUserConsent(game->SaveLoadSystem().Data().AdsPersonalization);
    if (startGame) State::Start<PlaingState>();
}

} // namespace game
