#pragma once
#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

namespace pb {

/// A sprite (named texture, part of it by uvRect, or a generated "rounded"/"circle" shape)
/// tinted by `color`, optionally partly filled. Registered for data as "Image".
class UiImage : public Graphic {
public:
    std::string sprite;
    /// A texture given directly (generated in code or described in data); wins over `sprite`.
    std::shared_ptr<Texture> texture;
    RectF uvRect{0, 0, 1, 1};
    /// Corner radius of the "rounded" sprite, canvas units.
    float cornerRadius = 24;
    FillMethod fillMethod = FillMethod::None;
    /// 0..1: share drawn (horizontal: from fillOrigin; radial: clockwise or not from the top).
    float fillAmount = 1;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    /// Keeps the sprite's aspect ratio inside the rect, placed by the pivot.
    bool preserveAspect = false;
    /// Multiplied into `color`; driven by a Button's state colours.
    glm::vec4 stateTint{1.0f};

    void Draw(const UiDrawContext& ctx) override;
    /// The rect (layout units) the sprite covers inside `rect`, after preserveAspect.
    RectF DrawnRect(const RectF& rect, glm::vec2 pivot, const UiPainter* painter) const;
};

/// Points of the visible part of a radial fill, in 0..1 coordinates of the rect (y up):
/// the centre, then the rim from the top round to where the fill ends. Empty when nothing shows.
/// Painters fan-triangulate it from the first point.
std::vector<glm::vec2> RadialFillPolygon(float amount, bool clockwise);
/// The visible part of a horizontal fill of `rect`.
RectF HorizontalFillRect(const RectF& rect, float amount, FillOrigin origin);

} // namespace pb
