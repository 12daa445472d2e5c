#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace pb {

class UiSystem;

/// Placement of a UI element inside its parent's rect (canvas units, y up). The anchors mark
/// fractions of the parent rect; the offsets of the element's corners from them follow from
/// sizeDelta, anchoredPosition and pivot (the pivot is where anchoredPosition puts the element
/// relative to the anchors' reference point, and what it scales around).
/// The transform's local scale (x, y) scales the element and its subtree around the pivot.
class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 anchoredPosition{0.0f};
    /// Skipped by a layout group on the parent.
    bool ignoreLayout = false;
    /// Scale on top of the transform's, around the pivot, for feedback (button presses); hit
    /// tests ignore it so a shrinking button never slips from under the finger.
    glm::vec2 feedbackScale{1.0f};

    /// The rect the element takes in a parent rect (same space as the parent).
    static RectF Place(const RectF& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta,
                       glm::vec2 anchoredPosition, glm::vec2 pivot);
    RectF PlaceIn(const RectF& parent) const;

    /// Corner offsets from the anchors (lower-left and upper-right).
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    /// Sets sizeDelta and anchoredPosition so the corners sit at these offsets from the anchors.
    void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
    /// Fills the parent, inset by `inset` on every side.
    void Stretch(float inset = 0);

    /// As of the last layout: the rect in canvas units before any scaling.
    const RectF& rect() const { return rect_; }
    /// As drawn, with transform and feedback scales, in canvas units.
    RectF canvasRect() const { return visual_.Apply(rect_); }
    /// As drawn, in screen pixels (origin bottom-left).
    RectF screenRect() const;
    /// What hit tests use: like screenRect, without the feedback scale.
    RectF hitScreenRect() const;
    /// A screen point in this element's unscaled layout space (the space of rect()).
    glm::vec2 ScreenToLayout(glm::vec2 screen) const;
    /// Canvas units per layout unit along each axis, from the scales of this element and above.
    glm::vec2 layoutToCanvasScale() const { return hit_.scale; }
    float canvasScale() const { return canvasScale_; }

private:
    friend class UiSystem;
    RectF rect_;
    UiXform visual_;
    UiXform hit_;
    float canvasScale_ = 1;
};

} // namespace pb
