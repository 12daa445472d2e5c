#pragma once
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pb {

/// How a canvas maps its reference resolution onto the screen.
enum class CanvasScaleMode {
    /// Blend of the width and height ratios in log space (`matchWidthOrHeight`: 0 width, 1 height).
    MatchWidthOrHeight,
    /// The whole reference area stays visible; the canvas grows along the longer screen side.
    Expand,
    /// One canvas unit is one pixel.
    ConstantPixelSize,
};

/// Root of a screen-space overlay UI. Its subtree is laid out in canvas units on a canvas of
/// screen / scale units; canvases draw in ascending `sortOrder` (equal orders: the one enabled
/// later on top). A canvas inside another canvas's subtree is an ordinary element of it.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    /// Screen pixels per canvas unit for a screen size.
    static float ScaleFor(glm::vec2 screen, glm::vec2 reference, CanvasScaleMode mode, float match);
    float ScaleFor(glm::vec2 screen) const { return ScaleFor(screen, referenceResolution, scaleMode, matchWidthOrHeight); }

    /// As of the last layout.
    float scaleFactor() const { return scale_; }
    /// Canvas size in canvas units, as of the last layout.
    glm::vec2 size() const { return size_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    float scale_ = 1;
    glm::vec2 size_{1080.0f, 1920.0f};
};

} // namespace pb
