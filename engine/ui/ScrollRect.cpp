/*
 * Scrolls by changing the content's anchoredPosition.y, from the finger during a drag and from
 * velocity_ afterwards. A press records the starting offset, drags turn pointer travel into
 * offsets and sample them, the release derives a speed from recent samples, and LateUpdate then
 * glides or springs back. Offset 0 is the top and larger offsets move the content up; below 0 or
 * above maxScrollOffset is past an end. The offset is not stored but read back from the rects.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/scene/World.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

// Small overshoots show at about this share of the finger's travel; the share falls as the drag
// goes on.
constexpr float kRubber = 0.55f;
/// Fling speed is measured over the last part of the drag only, so a finger that stopped
/// before lifting does not fling.
constexpr double kVelocityWindow = 0.1;

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) { // never spring past the end
        out = target;
        velocity = 0;
    }
    return out;
}

} // namespace

float RubberBand(float overshoot, float viewSize) {
    if (viewSize <= 0) return 0;
    // In a view of 1000, an overshoot of 200 shows at (1 - 1 / 1.11) * 1000, about 99.
    const float shown = (1.0f - 1.0f / (std::abs(overshoot) * kRubber / viewSize + 1.0f)) * viewSize;
    return overshoot < 0 ? -shown : shown;
}

float InverseRubberBand(float shown, float viewSize) {
    if (viewSize <= 0) return 0;
    // The cap keeps the division below finite when `shown` reaches the view size.
    const float f = std::min(std::abs(shown) / viewSize, 0.999f);
    const float over = (1.0f / (1.0f - f) - 1.0f) * viewSize / kRubber;
    return shown < 0 ? -over : over;
}

void ScrollRect::SetContent(UiRect* newContent) {
    content = Handle<UiRect>(newContent);
    velocity_ = 0;
    dragging_ = false;
    touch_ = -1;
    samples_.clear();
}

// Returns false with both outputs untouched when either UiRect is missing. Content that is not
// below this object cannot be placed from the viewport, so its own rect() is used.
bool ScrollRect::ContentRects(RectF& viewport, RectF& contentRect) const {
    auto* self = GetComponent<UiRect>();
    UiRect* c = content.Get();
    if (!self || !c) return false;
    viewport = self->rect();
    // Placed afresh from the viewport down, so a move made this frame reads back at once.
    std::vector<UiRect*> chain;
    const GameObject* g = &c->gameObject();
    // Collected from the content upwards, then placed in reverse so each parent rect exists before
    // its child needs it.
    for (; g && g != &gameObject(); g = g->parent())
        if (auto* r = g->GetComponent<UiRect>()) chain.push_back(r);
    if (!g) {
        contentRect = c->rect();
        return true;
    }
    RectF r = viewport;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = (*it)->PlaceIn(r);
    contentRect = r;
    return true;
}

float ScrollRect::scrollOffset() const {
    RectF v, c;
    if (!ContentRects(v, c)) return 0;
    return c.max().y - v.max().y;
}

float ScrollRect::maxScrollOffset() const {
    RectF v, c;
    if (!ContentRects(v, c)) return 0;
    return std::max(0.0f, c.height - v.height);
}

void ScrollRect::SetScrollOffset(float offset) {
    UiRect* c = content.Get();
    if (!c) return;
    const float delta = offset - scrollOffset();
    if (delta == 0) return;
    // Raising the content by delta raises its top, and so the offset, by the same amount. No
    // clamping happens here because drags and the spring need positions past the ends.
    c->anchoredPosition.y += delta;
    onValueChanged.Notify(verticalNormalizedPosition());
}

float ScrollRect::verticalNormalizedPosition() const {
    const float range = maxScrollOffset();
    if (range <= 0) return 1;
    return 1.0f - scrollOffset() / range;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    velocity_ = 0;
    SetScrollOffset((1.0f - std::clamp(v, 0.0f, 1.0f)) * maxScrollOffset());
}

float ScrollRect::PointerY(const PointerEvent& e) const {
    auto* self = GetComponent<UiRect>();
    return self ? self->ScreenToLayout(e.position).y : e.position.y;
}

void ScrollRect::OnPointerDown(const PointerEvent& e) {
    if (touch_ >= 0 || !content.Get()) return;
    touch_ = e.touchId;
    dragging_ = true;
    velocity_ = 0;
    samples_.clear();
    dragStartPointer_ = PointerY(e);
    // Catching the content past an end picks it up where it shows, without a jump.
    const float off = scrollOffset(), max = maxScrollOffset();
    const float bound = std::clamp(off, 0.0f, max);
    RectF v, c;
    ContentRects(v, c);
    // The drag works on unresisted travel, so the shown overshoot is converted back: caught at
    // about -99 in a view of 1000, it starts from -200, which RubberBand shows at -99 again.
    dragStartOffset_ = off == bound ? off : bound + InverseRubberBand(off - bound, v.height);
}

void ScrollRect::OnPointerDrag(const PointerEvent& e) {
    if (e.touchId != touch_ || !dragging_) return;
    RectF v, c;
    if (!ContentRects(v, c)) return;
    const float raw = dragStartOffset_ + (PointerY(e) - dragStartPointer_);
    const float bound = std::clamp(raw, 0.0f, std::max(0.0f, c.height - v.height));
    const float shown = raw == bound ? raw : bound + RubberBand(raw - bound, v.height);
    SetScrollOffset(shown);

    const double now = world().clock().unscaledTime();
    samples_.push_back({now, shown});
    std::erase_if(samples_, [&](const Sample& s) { return s.time < now - 2 * kVelocityWindow; });
}

void ScrollRect::OnPointerUp(const PointerEvent& e) {
    if (e.touchId != touch_) return;
    // Must run before the touch is cleared, or the drag would ignore it. It adds a sample at the
    // lift, so after a long stop without drag events no older sample falls in the window and the
    // speed is 0.
    OnPointerDrag(e);
    velocity_ = 0;
    if (inertia && !samples_.empty()) {
        const Sample& last = samples_.back();
        const Sample* first = &last;
        // Finds the oldest sample within the window before the last: 30 units over 0.1 s give 300
        // units per second.
        for (const Sample& s : samples_)
            if (s.time >= last.time - kVelocityWindow - 1e-9) {
                first = &s;
                break;
            }
        const double span = last.time - first->time;
        if (span > 1e-6) velocity_ = float((last.offset - first->offset) / span);
    }
    dragging_ = false;
    touch_ = -1;
    samples_.clear();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    touch_ = -1;
    velocity_ = 0;
    samples_.clear();
}

void ScrollRect::LateUpdate() {
    if (dragging_) return;
    const float dt = world().clock().unscaledDeltaTime();
    RectF v, c;
    if (dt <= 0 || !ContentRects(v, c)) return;
    const float off = c.max().y - v.max().y;
    const float bound = std::clamp(off, 0.0f, std::max(0.0f, c.height - v.height));
    float next = off;
    if (off != bound) {
        next = SmoothDamp(off, bound, velocity_, elasticity, dt);
        // Ends the spring exactly on the bound, since it would otherwise only creep closer.
        if (std::abs(next - bound) < 0.05f && std::abs(velocity_) < 5.0f) {
            next = bound;
            velocity_ = 0;
        }
    } else if (velocity_ != 0) {
        // The power makes the slowdown independent of frame rate: at 0.135, a speed of 1000 is 135
        // after one second however the frames fall. A glide that crosses an end keeps its
        // velocity, and the spring branch takes over next frame.
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_) < 1.0f) velocity_ = 0;
        next = off + velocity_ * dt;
    }
    if (next != off) SetScrollOffset(next);
}

} // namespace pb
