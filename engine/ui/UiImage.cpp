/*
 * Turns an image's settings into one screen-space quad and computes the shapes of partial fills.
 * Draw narrows the layout rect with DrawnRect, maps it to pixels and hands the quad to the
 * painter. The fill itself is passed on as method and amount; HorizontalFillRect and
 * RadialFillPolygon give painters its geometry.
 */
#include "engine/ui/UiImage.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace pb {

RectF UiImage::DrawnRect(const RectF& rect, glm::vec2 pivot, const UiPainter* painter) const {
    if (!preserveAspect || rect.width <= 0 || rect.height <= 0) return rect;
    std::optional<glm::vec2> size;
    if (texture)
        size = glm::vec2(float(texture->width()), float(texture->height()));
    else if (sprite == "circle")
        size = glm::vec2(1.0f);
    else if (painter && !sprite.empty() && sprite != "rounded")
        size = painter->SpriteSize(sprite);
    // An unknown or degenerate size falls back to the full rect, which also keeps the divisions
    // below away from zero.
    if (!size || size->x <= 0 || size->y <= 0) return rect;
    // The aspect is that of the visible part: a 200x100 texture with a uv width of 0.5 counts as
    // 100x100, so 1.
    const float aspect = (size->x * uvRect.width) / (size->y * uvRect.height);
    glm::vec2 s = rect.size();
    if (s.x / s.y > aspect)
        s.x = s.y * aspect;
    else
        s.y = s.x / aspect;
    // The pivot shares out the free space: a 100 wide image in a 200 wide rect starts 50 in at
    // pivot 0.5 and at the left edge at pivot 0.
    const glm::vec2 min = rect.min() + (rect.size() - s) * pivot;
    return {min.x, min.y, s.x, s.y};
}

void UiImage::Draw(const UiDrawContext& ctx) {
    if (fillMethod != FillMethod::None && fillAmount <= 0) return;
    UiQuad q;
    q.rect = ctx.toScreen.Apply(DrawnRect(ctx.rect, ctx.pivot, &ctx.painter));
    q.color = color * stateTint;
    q.sprite = sprite;
    q.texture = texture;
    q.uv = uvRect;
    // The smaller axis scale keeps the corners circular under uneven scaling; abs keeps the radius
    // positive when an axis is mirrored.
    q.cornerRadius = cornerRadius * std::min(std::abs(ctx.toScreen.scale.x), std::abs(ctx.toScreen.scale.y));
    q.fill = fillMethod;
    q.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    q.fillOrigin = fillOrigin;
    q.fillClockwise = fillClockwise;
    ctx.painter.DrawQuad(q);
}

RectF HorizontalFillRect(const RectF& rect, float amount, FillOrigin origin) {
    const float w = rect.width * std::clamp(amount, 0.0f, 1.0f);
    return {origin == FillOrigin::Left ? rect.x : rect.x + rect.width - w, rect.y, w, rect.height};
}

std::vector<glm::vec2> RadialFillPolygon(float amount, bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return {};
    // Walk the square's rim from the top centre; every corner passed is a polygon point, and the
    // end point is where the ray at the fill angle leaves the square.
    const float sign = clockwise ? 1.0f : -1.0f;
    auto rimPoint = [&](float turns) {
        const float a = turns * 6.28318530718f;
        const glm::vec2 d(sign * std::sin(a), std::cos(a));
        // Stretches the direction until its larger component is 0.5, which puts the point on the
        // square's edge.
        const float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
        return glm::vec2(0.5f) + d * k;
    };
    std::vector<glm::vec2> pts{{0.5f, 0.5f}, {0.5f, 1.0f}};
    for (int corner = 0; corner < 4; ++corner) {
        // Corners lie at 1/8, 3/8, 5/8 and 7/8 of a turn. Clockwise at 0.5, the corners (1, 1) and
        // (1, 0) are passed and the rim ends at (0.5, 0).
        const float at = 0.125f + 0.25f * float(corner);
        if (at >= amount) break;
        const glm::vec2 c(clockwise == (corner < 2) ? 1.0f : 0.0f, corner == 0 || corner == 3 ? 1.0f : 0.0f);
        pts.push_back(c);
    }
    pts.push_back(amount >= 1.0f ? glm::vec2(0.5f, 1.0f) : rimPoint(amount));
    return pts;
}

} // namespace pb
