#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiTypes.h"

#include <vector>

namespace pb {

class UiRect;

/// A vertical scroll view: its own element is the viewport (drawing and hits of the content
/// are clipped to it) and `content`, a descendant, moves under the finger. Past either end the
/// content follows with growing resistance and springs back on release; a fling glides on and
/// slows down. Runs on unscaled time, so it scrolls in a paused game too.
class ScrollRect : public Component, public UiPointerHandler, public UiDragHandler {
public:
    /// Time constant of the spring back from past an end, seconds.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Share of the fling speed kept after one second.
    float decelerationRate = 0.135f;
    bool clipContent = true;
    /// Called with verticalNormalizedPosition whenever the content moved.
    Event<float> onValueChanged;

    /// The scrolled element; may be swapped at run time (SetContent also stops any movement).
    Handle<UiRect> content;
    void SetContent(UiRect* newContent);

    /// 1 at the top, 0 at the bottom (1 when the content fits in the viewport).
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    /// Canvas units per second, positive when the content moves up.
    float velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = 0; }

    /// How far the content's top is above the viewport's top (layout units); 0 at the top.
    float scrollOffset() const;
    /// The largest in-bounds scrollOffset.
    float maxScrollOffset() const;

    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

private:
    bool ContentRects(RectF& viewport, RectF& content) const;
    void SetScrollOffset(float offset);
    float PointerY(const PointerEvent& e) const;

    bool dragging_ = false;
    int touch_ = -1;
    float dragStartPointer_ = 0;
    float dragStartOffset_ = 0;
    float velocity_ = 0;
    struct Sample {
        double time;
        float offset;
    };
    std::vector<Sample> samples_;
};

/// Where a drag `overshoot` past an end shows for a viewport `viewSize`: ever less than the
/// drag, never more than the viewport.
float RubberBand(float overshoot, float viewSize);
/// The drag overshoot that RubberBand shows at `shown`.
float InverseRubberBand(float shown, float viewSize);

} // namespace pb
