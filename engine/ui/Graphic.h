#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiTypes.h"

#include <optional>

namespace pb {

/// What a graphic needs to draw itself.
struct UiDrawContext {
    UiPainter& painter;
    const UiTextMeasurer& text;
    /// The element's layout rect (canvas units, before scales).
    RectF rect;
    /// Layout space to screen pixels, with the canvas and every element scale.
    UiXform toScreen;
    glm::vec2 pivot{0.5f};
    /// The clip in force (screen pixels); a graphic that clips itself restores it afterwards.
    std::optional<RectF> clip;

    RectF screenRect() const { return toScreen.Apply(rect); }
    /// Screen pixels per canvas unit (vertically; fonts scale with it).
    float pixelsPerUnit() const { return toScreen.scale.y; }
};

/// A UI component that draws into its element's rect and may take part in hit tests.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    /// Hit tests find this element (even when fully transparent).
    bool raycastTarget = true;

    virtual void Draw(const UiDrawContext& ctx) = 0;
};

} // namespace pb
