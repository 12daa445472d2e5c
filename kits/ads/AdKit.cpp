/*
 * Simulates an ad SDK on its own clock: loads, shows and banners are timed state changes, with no
 * network behind them. Calls change state and queue their events with After; Update advances now_,
 * runs what is due and ends an ad whose time is up. An interstitial or rewarded slot goes from
 * Empty through Loading to Ready, and showing empties it again. At most one such ad is current at
 * a time, and screen_ is the picture of it that a drawing layer can read.
 */
#include "kits/ads/AdKit.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fmt/ranges.h>

namespace pb::kits {

AdKit::AdKit(const AdKitSettings& settings, uint64_t seed)
    : settings_(settings),
      random_(seed), interstitial_{"interstitial", settings.interstitialUnit,
                                   IsValidAdUnitId(settings.interstitialUnit), interstitial},
      rewarded_{"rewarded", settings.rewardedUnit, IsValidAdUnitId(settings.rewardedUnit), rewarded} {
    // Problems are looked up before the clamping below, so the log speaks of the values as they
    // were given.
    for (const auto& p : FindAdSettingProblems(settings_))
        log::Error("ads: setting '{}' {}", p.setting, p.problem);
    // Out-of-range numbers would make the simulation itself misbehave; clamp them.
    settings_.initDelay = std::clamp(settings_.initDelay, 0.0f, kMaxAdSeconds);
    settings_.loadDelay = std::clamp(settings_.loadDelay, 0.0f, kMaxAdSeconds);
    settings_.showSeconds = std::clamp(settings_.showSeconds, 0.0f, kMaxAdSeconds);
    settings_.failRate = std::clamp(settings_.failRate, 0.0f, 1.0f);
    if (settings_.consentDialogState < 0 || settings_.consentDialogState > 2)
        settings_.consentDialogState = 0;
}

// Only the key's length is logged. Loads look at keyValid_ when they are called, so the key has to
// be set before them.
void AdKit::SetSdkKey(const std::string& key) {
    keyValid_ = IsValidSdkKey(key);
    if (keyValid_)
        log::Info("ads: sdk key set ({} chars)", key.size());
    else
        log::Error("ads: setting 'sdkKey' is not an sdk key (86 characters of A-Z a-z 0-9 - _, got {}); "
                   "every load will fail",
                   key.size());
}

void AdKit::Initialize() {
    // A repeated call does nothing, so OnInitialized is announced once.
    if (initializing_ || initialized_) return;
    initializing_ = true;
    if (!keyValid_) log::Error("ads: initialising without a valid sdk key; every load will fail");
    log::Info("ads: test mode, initialising");
    After(settings_.initDelay, [this] {
        initializing_ = false;
        initialized_ = true;
        log::Info("ads: initialised, consent dialog state {}", settings_.consentDialogState);
        OnInitialized.Notify(settings_.consentDialogState);
    });
}

void AdKit::SetHasUserConsent(bool consent) {
    userConsent_ = consent;
    log::Info("ads: user consent {}", consent ? "given" : "refused");
}

void AdKit::SetDataProcessingOptions(std::vector<std::string> options) {
    dataProcessingOptions_ = std::move(options);
    log::Info("ads: data processing options [{}]", fmt::join(dataProcessingOptions_, ", "));
}

std::optional<AdError> AdKit::SetupError(const Slot& slot, const std::string& unit) const {
    // The order decides the code: before initialisation the answer is NotInitialized even if the
    // key or unit is bad as well.
    if (!initialized_) return AdError::NotInitialized;
    if (!keyValid_ || !slot.unitValid || unit != slot.unit) return AdError::InvalidSetup;
    return std::nullopt;
}

void AdKit::Load(Slot& slot, const std::string& unit) {
    if (const auto error = SetupError(slot, unit)) {
        log::Warning("ads: {} load refused ({})", slot.kind,
                     *error == AdError::NotInitialized ? "not initialised" : "sdk key or ad unit not valid");
        // Even a refusal is reported from a later Update, so a caller never gets its event while
        // still inside Load.
        After(0, [&slot, unit, code = int(*error)] { slot.events.OnLoadFailed.Notify(unit, code); });
        return;
    }
    // A slot that is loading or already filled ignores the request, and no further event follows
    // for it.
    if (slot.state != SlotState::Empty) return;
    slot.state = SlotState::Loading;
    // A full 32-bit draw in [0, 1) so a fail rate of 1 always fails and 0 never does.
    const bool fills = double(random_.NextUInt()) / 4294967296.0 >= double(settings_.failRate);
    // The outcome is drawn at the request and only delivered after the delay, so the random
    // sequence follows the order of Load calls. With a fail rate of 0.25 a draw of 0.1 gives no
    // fill and a draw of 0.25 fills.
    After(settings_.loadDelay, [&slot, unit, fills] {
        if (fills) {
            // The state changes before the event, so a handler can show the ad straight away; in
            // the other branch it can load again.
            slot.state = SlotState::Ready;
            slot.events.OnLoaded.Notify(unit);
        } else {
            slot.state = SlotState::Empty;
            log::Debug("ads: {} no fill", slot.kind);
            slot.events.OnLoadFailed.Notify(unit, int(AdError::NoFill));
        }
    });
}

bool AdKit::IsReady(const Slot& slot, const std::string& unit) const {
    return slot.state == SlotState::Ready && unit == slot.unit;
}

void AdKit::Show(Slot& slot, const std::string& unit) {
    if (current_ || !IsReady(slot, unit)) {
        log::Debug("ads: {} cannot be shown ({})", slot.kind,
                   current_ ? "another ad is showing" : "none loaded");
        After(0, [&slot, unit] { slot.events.OnDisplayFailed.Notify(unit); });
        return;
    }
    // The loaded ad is used up as the show starts, so the next one may be loaded while this one is
    // up.
    slot.state = SlotState::Empty;
    const bool isRewarded = &slot == &rewarded_;
    // A rewarded ad can be closed from the start, at the cost of its reward. An interstitial
    // becomes closable after the fixed wait, or at its end if it is shorter than that.
    const double closeAfter =
        isRewarded ? 0.0 : std::min(InterstitialCloseAfterSeconds, settings_.showSeconds);
    current_ = RunningAd{++nextShowId_,    isRewarded, unit, &slot.events, now_ + settings_.showSeconds,
                         now_ + closeAfter};
    RefreshScreen();
    // The ad may be closed, and another one shown, before this runs. The id keeps the flag off the
    // wrong ad, while OnDisplayed is still sent, ahead of the OnHidden queued after it.
    After(0, [this, &slot, unit, id = current_->id] {
        if (current_ && current_->id == id) current_->displayed = true;
        slot.events.OnDisplayed.Notify(unit);
    });
}

void AdKit::CloseCurrent() {
    if (!current_ || !screen_.closeEnabled) return;
    EndShow(false);
}

void AdKit::ClickCurrent() {
    // Clicks on an interstitial are ignored.
    if (!current_ || !current_->rewarded) return;
    After(0, [this, unit = current_->unit] { rewarded.OnClicked.Notify(unit); });
}

void AdKit::EndShow(bool watchedToEnd) {
    // Copied and cleared before any event goes out, so a handler finds no ad showing and may start
    // the next one.
    const RunningAd ad = *current_;
    current_.reset();
    RefreshScreen();
    // Closed by the player: the events wait for the next Update like all others. Ended by time
    // we are inside Update already, and the reward must come before the hide.
    if (!watchedToEnd) {
        After(0, [events = ad.events, unit = ad.unit] { events->OnHidden.Notify(unit); });
        return;
    }
    if (ad.rewarded) rewarded.OnRewardReceived.Notify(ad.unit, RewardLabel, RewardAmount);
    ad.events->OnHidden.Notify(ad.unit);
}

void AdKit::RefreshScreen() {
    if (!current_) {
        screen_ = AdScreenState{};
        return;
    }
    screen_.showing = true;
    screen_.rewarded = current_->rewarded;
    screen_.secondsLeft = float(std::max(0.0, current_->endsAt - now_));
    screen_.closeEnabled = now_ >= current_->closableAt;
    screen_.label = current_->rewarded ? fmt::format("Rewarded test ad: watch to the end for {} {}",
                                                     RewardAmount, RewardLabel)
                                       : std::string("Interstitial test ad");
}

bool AdKit::BannerUnitUsable(const std::string& unit) const {
    return keyValid_ && IsValidAdUnitId(settings_.bannerUnit) && unit == settings_.bannerUnit;
}

void AdKit::CreateBanner(const std::string& unit, int position) {
    if (position < 0 || position > int(BannerPosition::BottomRight)) {
        log::Error("ads: banner position {} is not 0..8; banner not created", position);
        return;
    }
    if (!initialized_) {
        log::Error("ads: banner created before initialisation; ignored");
        return;
    }
    // Creating the same unit again only moves the banner; its shown and loaded flags stay. Another
    // unit starts over, hidden and not loaded.
    const bool sameUnit = banner_.created && banner_.unit == unit;
    banner_.position = BannerPosition(position);
    if (sameUnit) return;
    banner_.created = true;
    banner_.unit = unit;
    banner_.shown = false;
    banner_.loaded = false;
    if (!BannerUnitUsable(unit)) {
        log::Warning("ads: banner refused (sdk key or ad unit not valid)");
        return;
    }
    // The id lets only the newest load take effect: one started for an earlier unit finds a higher
    // bannerLoadId_ and does nothing.
    After(settings_.loadDelay, [this, id = ++bannerLoadId_] {
        if (id == bannerLoadId_) banner_.loaded = true;
    });
}

void AdKit::SetBannerBackgroundColor(float r, float g, float b, float a) {
    banner_.r = r;
    banner_.g = g;
    banner_.b = b;
    banner_.a = a;
}

// Works before the load has finished, because shown and loaded are separate flags. A unit other
// than the created one is ignored.
void AdKit::ShowBanner(const std::string& unit) {
    if (banner_.created && banner_.unit == unit) banner_.shown = true;
}

void AdKit::HideBanner(const std::string& unit) {
    if (banner_.created && banner_.unit == unit) banner_.shown = false;
}

// Nothing runs here, not even with a delay of 0; the action waits for RunDueActions.
void AdKit::After(double seconds, std::function<void()> action) {
    pending_.push_back({now_ + seconds, nextSeq_++, std::move(action)});
}

void AdKit::RunDueActions() {
    // Actions queued by the ones run here get numbers from this one up and wait for the next
    // Update. Otherwise a handler that loads again on every failure could keep this loop going
    // forever.
    const uint64_t scheduledBefore = nextSeq_;
    for (;;) {
        auto next = pending_.end();
        // The search restarts after each action, since an action may add to pending_ and
        // invalidate iterators. The earliest due time wins: one due at 0.5 runs before one due at
        // 1.0 that was queued first.
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->seq >= scheduledBefore || it->due > now_) continue;
            if (next == pending_.end() || it->due < next->due) next = it; // ties keep call order
        }
        if (next == pending_.end()) return;
        // Moved out and erased before the call, so the entry is gone whatever the action does to
        // the list.
        auto action = std::move(next->action);
        pending_.erase(next);
        action();
    }
}

void AdKit::Update(float unscaledSeconds) {
    // A negative step counts as zero, so the clock never runs backwards.
    now_ += std::max(0.0f, unscaledSeconds);
    RunDueActions();
    // Comes after the due actions because they set displayed. If one long step covers a whole
    // show, OnDisplayed is still sent before the reward and OnHidden.
    if (current_ && current_->displayed && now_ >= current_->endsAt) EndShow(true);
    RefreshScreen();
}

} // namespace pb::kits
