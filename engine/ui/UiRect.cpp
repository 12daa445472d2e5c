/*
 * Computes element rects from anchors, offsets and pivot, and converts laid-out rects to and from
 * screen pixels. The screen methods read the transforms and canvas scale that the last layout
 * stored, so their results are as old as that layout.
 */
#include "engine/ui/UiRect.h"

namespace pb {

RectF UiRect::Place(const RectF& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta,
                    glm::vec2 anchoredPosition, glm::vec2 pivot) {
    // With a 200 wide parent, anchors at 0.5, sizeDelta 100 and a centred pivot, the edges are 100
    // - 50 and 100 + 50.
    const glm::vec2 lo = parent.min() + parent.size() * anchorMin;
    const glm::vec2 hi = parent.min() + parent.size() * anchorMax;
    const glm::vec2 offMin = anchoredPosition - sizeDelta * pivot;
    const glm::vec2 offMax = anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot);
    return RectF::FromMinMax(lo + offMin, hi + offMax);
}

RectF UiRect::PlaceIn(const RectF& parent) const {
    return Place(parent, anchorMin, anchorMax, sizeDelta, anchoredPosition, pivot);
}

void UiRect::SetOffsets(glm::vec2 offMin, glm::vec2 offMax) {
    sizeDelta = offMax - offMin;
    // Needs the new sizeDelta, so the order of these two assignments matters.
    anchoredPosition = offMin + sizeDelta * pivot;
}

void UiRect::Stretch(float inset) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    SetOffsets(glm::vec2(inset), glm::vec2(-inset));
}

RectF UiRect::screenRect() const { return UiXform{{0, 0}, glm::vec2(canvasScale_)}.Apply(canvasRect()); }

RectF UiRect::hitScreenRect() const { return UiXform{{0, 0}, glm::vec2(canvasScale_)}.Apply(hit_.Apply(rect_)); }

glm::vec2 UiRect::ScreenToLayout(glm::vec2 screen) const { return hit_.Invert(screen / canvasScale_); }

} // namespace pb
