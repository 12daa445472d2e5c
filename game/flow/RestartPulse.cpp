/*
 * Makes the restart button swell and settle repeatedly, with a text label beside it the first
 * time. Show finds the button through the level panel and adds this component when it is first
 * needed; Begin and End then switch the effect. pulsing_ guards against double starts, while the
 * static labelSeen_ is shared by all instances and lets the label appear once per run of the game.
 */
#include "game/flow/RestartPulse.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"

#include <cmath>

namespace game {

bool RestartPulse::labelSeen_ = false;

namespace {
pb::GameObject* RestartButton(MenuUI& menu) {
    PlanelForm* panel = menu.PlaneForm.Get();
    pb::Button* button = panel ? panel->RestartBtn.Get() : nullptr;
    return button ? &button->gameObject() : nullptr;
}

void SetPulseScale(pb::GameObject& g, float s) {
    g.transform().SetLocalScale(glm::vec3(s, s, 1));
}
} // namespace

RestartPulse* RestartPulse::Of(MenuUI& menu) {
    pb::GameObject* button = RestartButton(menu);
    return button ? button->GetComponent<RestartPulse>() : nullptr;
}

void RestartPulse::Show(MenuUI& menu, bool on) {
    pb::GameObject* button = RestartButton(menu);
    if (!button) return;
    RestartPulse* pulse = button->GetComponent<RestartPulse>();
    if (!pulse) {
        // Switching off a pulse that never existed must not create the component.
        if (!on) return;
        pulse = button->AddComponent<RestartPulse>();
    }
    if (on)
        pulse->Begin();
    else
        pulse->End();
}

bool RestartPulse::labelShown() const {
    const pb::GameObject* label = label_.Get();
    return label && label->activeSelf();
}

void RestartPulse::Begin() {
    // A repeated Begin would run two pulse routines on one scale. An inactive button is refused
    // before labelSeen_ is set, so the label's single showing is not used up unseen.
    if (pulsing_ || !gameObject().activeInHierarchy()) return;
    pulsing_ = true;
    StartRoutine(Pulse());
    if (labelSeen_) return;
    labelSeen_ = true;
    if (!label_) {
        pb::GameObject* g = world().CreateObject("StuckLabel", &gameObject());
        auto* r = g->AddComponent<pb::UiRect>();
        // Below the button, from its left edge, in the corner the level's title leaves free.
        r->anchorMin = r->anchorMax = glm::vec2(0, 0);
        r->pivot = glm::vec2(0, 1);
        r->sizeDelta = glm::vec2(290, 64);
        r->anchoredPosition = glm::vec2(-12, -10);
        auto* t = g->AddComponent<pb::UiText>();
        t->text = kLabel;
        t->fontSize = 44;
        t->bold = true;
        t->color = glm::vec4(1);
        t->outlineColor = glm::vec4(0.18f, 0.23f, 0.35f, 1);
        t->outlineWidth = 4;
        t->alignment = pb::TextAnchor::MiddleLeft;
        t->wrap = false;
        t->bestFit = true;
        label_ = g;
    }
    label_->SetActive(true);
    StartRoutine(HideLabelLater());
}

void RestartPulse::End() {
    if (!pulsing_) return;
    pulsing_ = false;
    // Stops both the pulse and the label's timer before the scale is reset, so neither acts
    // afterwards.
    StopAllRoutines();
    SetPulseScale(gameObject(), 1);
    if (pb::GameObject* label = label_.Get()) label->SetActive(false);
}

void RestartPulse::OnDisable() {
    // Clearing the flag lets Begin start afresh when the button is active again.
    pulsing_ = false;
    SetPulseScale(gameObject(), 1);
    if (pb::GameObject* label = label_.Get()) label->SetActive(false);
}

pb::Routine RestartPulse::Pulse() {
    float t = 0;
    while (pulsing_) {
        // Unscaled time keeps the beat steady when the game clock is slowed or paused.
        t += world().clock().unscaledDeltaTime();
        const float phase = std::fmod(t, kPeriod) / kPeriod;
        // A quick swell and a slower settle, like a heartbeat.
        const float s = std::sin(3.14159265f * std::min(1.0f, phase * 1.6f));
        // The swell peaks at phase 0.3125 with scale 1 + kSwell, is back to 1 at phase 0.625, and
        // rests there until the period ends.
        SetPulseScale(gameObject(), 1 + kSwell * s * s);
        co_await pb::NextFrame{};
    }
}

pb::Routine RestartPulse::HideLabelLater() {
    co_await pb::RealSeconds{kLabelSeconds};
    if (pb::GameObject* label = label_.Get()) label->SetActive(false);
}

} // namespace game
