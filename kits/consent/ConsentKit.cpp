/*
 * Queues terms and consent dialogs and has them answered one after another from the front. Both
 * Show methods build a complete dialog state and append it with its callback; Accept, Toggle and
 * Confirm do nothing unless the current dialog is of their kind, and Close removes it and runs the
 * callback. Section answers go through the caller's store, read when a dialog is queued and
 * written on Confirm. Update can answer in the player's place.
 */
#include "kits/consent/ConsentKit.h"
#include "engine/core/Translate.h"

#include "engine/core/Log.h"

namespace pb::kits {

ConsentKit::ConsentKit(ConsentSettings settings, ConsentStore store,
                       std::function<void(const std::string& url)> openUrl)
    : settings_(std::move(settings)), store_(std::move(store)), openUrl_(std::move(openUrl)) {
    if (!store_.getInt || !store_.setInt) log::Error("consent: no answer store given; answers are not kept");
}

void ConsentKit::ShowTermsDialog(std::function<void()> onAccepted) {
    ConsentDialogState state;
    state.kind = ConsentDialogKind::Terms;
    state.title = settings_.termsTitle;
    state.text = settings_.termsText;
    state.privacyPolicyUrl = settings_.privacyPolicyUrl;
    state.termsOfServiceUrl = settings_.termsOfServiceUrl;
    state.button = pb::N_("Accept");
    queue_.push_back({std::move(state), std::move(onAccepted)});
}

void ConsentKit::ShowConsentDialog(std::vector<ConsentSection> sections, std::function<void()> onDone) {
    ConsentDialogState state;
    state.kind = ConsentDialogKind::Consent;
    state.title = settings_.consentTitle;
    state.text = settings_.consentText;
    state.button = pb::N_("Confirm");
    for (auto& s : sections) {
        // Looked up before the id is moved out below. A stored No beats initiallyOn, so that
        // switch starts off.
        const ConsentAnswer answer = GetSectionAnswer(s.id);
        const bool on = answer == ConsentAnswer::None ? s.initiallyOn : answer == ConsentAnswer::Yes;
        state.sections.push_back({std::move(s.id), std::move(s.title), std::move(s.description), on});
    }
    queue_.push_back({std::move(state), std::move(onDone)});
}

ConsentAnswer ConsentKit::GetSectionAnswer(const std::string& sectionId) const {
    if (!store_.getInt) return ConsentAnswer::None;
    const int value = store_.getInt(Key(sectionId));
    // Any other stored number counts as no answer, so the section falls back to initiallyOn.
    if (value == int(ConsentAnswer::No) || value == int(ConsentAnswer::Yes)) return ConsentAnswer(value);
    return ConsentAnswer::None;
}

void ConsentKit::Accept() {
    if (Dialog().kind != ConsentDialogKind::Terms) return;
    Close();
}

void ConsentKit::Toggle(const std::string& sectionId, bool on) {
    if (Dialog().kind != ConsentDialogKind::Consent) return;
    for (auto& t : queue_.front().state.sections)
        if (t.id == sectionId) {
            t.on = on;
            return;
        }
    log::Warning("consent: no section '{}' in the dialog", sectionId);
}

void ConsentKit::Confirm() {
    if (Dialog().kind != ConsentDialogKind::Consent) return;
    if (store_.setInt)
        for (const auto& t : queue_.front().state.sections)
            store_.setInt(Key(t.id), int(t.on ? ConsentAnswer::Yes : ConsentAnswer::No));
    Close();
}

void ConsentKit::OpenPrivacyPolicy() { Open(settings_.privacyPolicyUrl, "privacyPolicyUrl"); }

void ConsentKit::OpenTermsOfService() { Open(settings_.termsOfServiceUrl, "termsOfServiceUrl"); }

void ConsentKit::Open(const std::string& url, const char* setting) {
    if (url.empty()) {
        log::Warning("consent: no address '{}' in the settings", setting);
        return;
    }
    if (openUrl_) openUrl_(url);
}

// Needs a non-empty queue. The callback is taken out and the dialog removed before it runs, so a
// callback that shows another dialog finds this one already gone.
void ConsentKit::Close() {
    auto done = std::move(queue_.front().done);
    queue_.pop_front();
    if (done) done();
}

// With two dialogs queued and a third added by the first callback, the loop still stops after two
// passes; its empty check covers a callback that closed a dialog itself.
void ConsentKit::Update(float) {
    if (autoAnswer_ == AutoAnswer::Off) return;
    // Only the dialogs up now: one shown from a callback waits for the next frame, as a
    // player would need at least one frame to answer it.
    for (size_t n = queue_.size(); n > 0 && !queue_.empty(); --n) {
        if (Dialog().kind == ConsentDialogKind::Terms) {
            Accept();
            continue;
        }
        for (auto& t : queue_.front().state.sections)
            t.on = autoAnswer_ == AutoAnswer::AcceptAll;
        Confirm();
    }
}

} // namespace pb::kits
