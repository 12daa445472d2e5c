#pragma once

namespace pb {

/// Mixed into a component that takes the presses of its UI element. A press on an element goes
/// to the nearest object, from the element up to its canvas, with such a component (the label
/// on a button presses the button); when there is none, to the element itself.
class UiPointerHandler {
public:
    virtual ~UiPointerHandler() = default;
};

/// Mixed into a component that takes over drags starting on its descendants (scroll views).
/// Once the pointer travels past the drag threshold, the descendant's press ends without a
/// click and the rest of the gesture goes to this object.
class UiDragHandler {
public:
    virtual ~UiDragHandler() = default;
};

} // namespace pb
