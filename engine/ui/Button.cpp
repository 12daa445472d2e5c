/*
 * Tracks the one touch that holds the button, eases a tint and a scale to match, and runs the
 * click. The pointer handlers record the touch and whether it is over the button; Update moves
 * tint_ and scale_ towards what that state asks for, and Apply writes them to the image and the
 * UiRect. The click arrives separately and does not depend on the held state.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

glm::vec4 MoveTowards(glm::vec4 from, glm::vec4 to, float maxStep) {
    const glm::vec4 d = to - from;
    return from + glm::clamp(d, glm::vec4(-maxStep), glm::vec4(maxStep));
}

} // namespace

UiImage* Button::Target() const { return targetGraphic.IsSet() ? targetGraphic.Get() : GetComponent<UiImage>(); }

glm::vec4 Button::TargetColor() const {
    if (!interactable) return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

void Button::Apply() {
    if (UiImage* img = Target()) img->stateTint = tint_;
    if (auto* r = GetComponent<UiRect>()) r->feedbackScale = glm::vec2(scale_);
}

void Button::OnEnable() {
    tint_ = TargetColor();
    scale_ = 1;
    scaleVelocity_ = 0;
    Apply();
}

void Button::OnDisable() {
    // A touch id left here would make OnPointerDown refuse every press after the button is enabled
    // again.
    touch_ = -1;
    over_ = false;
    tint_ = TargetColor();
    scale_ = 1;
    scaleVelocity_ = 0;
    Apply();
}

void Button::Update() {
    const float dt = world().clock().unscaledDeltaTime();
    const glm::vec4 goal = TargetColor();
    const float targetScale = pressed() ? pressedScale : 1.0f;
    if (tint_ == goal && scale_ == targetScale && scaleVelocity_ == 0) return;

    // The step is per channel: with a fade of 0.1 s and a 1/60 s frame it is about 0.167, so the
    // 0.18 from the default pressed colour back to white takes two frames.
    tint_ = fadeDuration > 0 ? MoveTowards(tint_, goal, dt / fadeDuration) : goal;

    // A spring: firm and settled on the way down, a little bouncy on the way back up.
    const float stiffness = 700.0f;
    // 2 * sqrt(700), about 52.9, is critical damping for a unit mass, so the press does not
    // oscillate; 0.35 of that lets the release overshoot.
    const float damping = 2.0f * std::sqrt(stiffness) * (pressed() ? 1.0f : 0.35f);
    // A long frame counts as 0.1 s at most, and the short substeps below keep the stiff spring
    // stable at low frame rates.
    float left = std::min(dt, 0.1f);
    while (left > 0) {
        const float h = std::min(left, 1.0f / 240.0f);
        scaleVelocity_ += (stiffness * (targetScale - scale_) - damping * scaleVelocity_) * h;
        scale_ += scaleVelocity_ * h;
        left -= h;
    }
    // Snapping to the exact values lets the early return above succeed once the tint has arrived
    // too.
    if (std::abs(scale_ - targetScale) < 1e-4f && std::abs(scaleVelocity_) < 1e-3f) {
        scale_ = targetScale;
        scaleVelocity_ = 0;
    }
    Apply();
}

void Button::OnPointerDown(const PointerEvent& e) {
    if (!interactable || touch_ >= 0) return;
    touch_ = e.touchId;
    over_ = true;
    tint_ = pressedColor; // the finger sees the press at once; the release fades
    Apply();
}

void Button::OnPointerDrag(const PointerEvent& e) {
    if (e.touchId != touch_) return;
    auto* r = GetComponent<UiRect>();
    over_ = !r || r->hitScreenRect().Contains(e.position);
}

void Button::OnPointerUp(const PointerEvent& e) {
    if (e.touchId != touch_) return;
    touch_ = -1;
    over_ = false;
}

void Button::OnPointerClick(const PointerEvent&) {
    if (interactable) Click();
}

void Button::Click() {
    // Listeners and bindings may destroy this button, so the handle is checked before members are
    // used again.
    Handle<Button> self(this);
    if (auto* ui = world().GetSystem<UiSystem>()) ui->OnButtonClicked.Notify(*this);
    if (!self) return;
    const std::vector<MethodBinding> calls = bindings; // a call may rebuild this button's list
    for (const MethodBinding& b : calls) {
        if (!b.Invoke())
            log::Warning("Button '{}': {}.{} could not be called (target or method missing)", gameObject().name(),
                         b.type, b.method);
        if (!self) return;
    }
    onClick.Notify();
}

} // namespace pb
