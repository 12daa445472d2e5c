/*
 * Mirrors the consent kit's current dialog into UI objects and passes taps back to the kit. The
 * kit owns the state: LateUpdate runs Refresh every frame, which copies titles, links and sections
 * from it, so nothing here decides whether a dialog is up. Button presses and switch flips only
 * call the kit, and the result appears through the next Refresh.
 */
#include "game/screens/ConsentDialogUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/services/KitServices.h"
#include "kits/consent/ConsentKit.h"

#include <algorithm>
#include <fmt/format.h>

namespace game {

namespace {

void SetText(const pb::Handle<pb::UiText>& label, const std::string& value) {
    if (pb::UiText* t = label.Get()) t->text = value;
}

} // namespace

void ConsentToggleRow::Show(const std::string& id, const std::string& titleText, const std::string& text, bool isOn) {
    sectionId = id;
    on = isOn;
    SetText(title, titleText);
    SetText(description, text);
    if (pb::UiImage* t = track.Get()) t->color = on ? onColor : offColor;
    // The knob's x is measured from its anchor: with a travel of 64 it sits at 32 when on and -32
    // when off.
    if (pb::UiRect* k = knob.Get()) k->anchoredPosition.x = on ? knobTravel * 0.5f : -knobTravel * 0.5f;
}

void ConsentToggleRow::Flip() {
    KitServices* kits = GameKits();
    if (!kits || sectionId.empty()) return;
    // The field `on` is left alone here; the row changes only when Refresh calls Show with the
    // kit's answer.
    kits->consent().Toggle(sectionId, !on);
}

pb::kits::ConsentKit* ConsentDialogUI::Kit() const {
    KitServices* kits = GameKits();
    return kits ? &kits->consent() : nullptr;
}

void ConsentDialogUI::Press() {
    pb::kits::ConsentKit* kit = Kit();
    if (!kit) return;
    switch (kit->Dialog().kind) {
    case pb::kits::ConsentDialogKind::Terms:
        kit->Accept();
        break;
    case pb::kits::ConsentDialogKind::Consent:
        kit->Confirm();
        break;
    case pb::kits::ConsentDialogKind::None:
        break;
    }
    // Redraws at once, so the panel closes or moves to the next dialog without waiting for
    // LateUpdate.
    Refresh();
}

void ConsentDialogUI::OpenPrivacyPolicy() {
    if (pb::kits::ConsentKit* kit = Kit()) kit->OpenPrivacyPolicy();
}

void ConsentDialogUI::OpenTermsOfService() {
    if (pb::kits::ConsentKit* kit = Kit()) kit->OpenTermsOfService();
}

void ConsentDialogUI::LateUpdate() { Refresh(); }

void ConsentDialogUI::MatchLinkSizes() {
    auto* ui = world().GetSystem<pb::UiSystem>();
    pb::UiText* captions[2] = {nullptr, nullptr};
    pb::GameObject* links[2] = {termsLink.Get(), privacyLink.Get()};
    std::string key;
    for (int i = 0; i < 2; ++i) {
        // Leaving early keeps linkSizedFor_ unchanged, so the sizing is tried again on a later
        // frame once both links are showing.
        if (!links[i] || !links[i]->activeInHierarchy()) return;
        captions[i] = links[i]->GetComponentInChildren<pb::UiText>();
        const pb::UiRect* box = captions[i] ? captions[i]->GetComponent<pb::UiRect>() : nullptr;
        if (!box || !ui) return;
        key += fmt::format("{}\n{}x{}\n", captions[i]->shown(), box->rect().width, box->rect().height);
    }
    // Refresh runs every frame, so the text is measured again only when a caption or its box has
    // changed.
    if (key == linkSizedFor_) return;
    linkSizedFor_ = key;
    // Read once, before the captions are first overwritten below; a later read would take an
    // already reduced size for the designed one.
    if (linkFontSize_ <= 0) linkFontSize_ = std::max(captions[0]->fontSize, captions[1]->fontSize);
    float size = linkFontSize_;
    for (pb::UiText* caption : captions) {
        // Measuring starts from the designed size each time, so captions can grow back after a
        // shorter text or a wider box.
        caption->fontSize = linkFontSize_;
        const pb::RectF& r = caption->GetComponent<pb::UiRect>()->rect();
        size = std::min(size, caption->Layout({r.width, r.height}, ui->textMeasurer()).fontSize);
    }
    for (pb::UiText* caption : captions)
        caption->fontSize = size;
}

void ConsentDialogUI::Refresh() {
    pb::kits::ConsentKit* kit = Kit();
    const bool up = kit && kit->Dialog().kind != pb::kits::ConsentDialogKind::None;
    pb::GameObject* p = panel.Get();
    if (p && p->activeSelf() != up) p->SetActive(up);
    if (!up) return;
    const pb::kits::ConsentDialogState& d = kit->Dialog();
    SetText(title, d.title);
    SetText(text, d.text);
    SetText(buttonLabel, d.button);
    if (pb::GameObject* link = privacyLink.Get()) link->SetActive(!d.privacyPolicyUrl.empty());
    if (pb::GameObject* link = termsLink.Get()) link->SetActive(!d.termsOfServiceUrl.empty());
    // Must follow the two SetActive calls above, because it does nothing unless both links are
    // active.
    MatchLinkSizes();
    // With the default sizes the card is 1180 high with sections and 880 without.
    if (pb::UiRect* c = card.Get()) c->sizeDelta.y = cardHeight - (d.sections.empty() ? rowsHeight : 0.0f);
    for (size_t i = 0; i < rows.size(); ++i) {
        ConsentToggleRow* row = rows[i].Get();
        if (!row) continue;
        const bool used = i < d.sections.size();
        row->gameObject().SetActive(used);
        if (used) {
            const auto& s = d.sections[i];
            row->Show(s.id, s.title, s.description, s.on);
        }
    }
}

} // namespace game
