#pragma once
#include <algorithm>
#include <glm/glm.hpp>

namespace pb {

/// Axis-aligned rectangle, origin bottom-left, y up (canvas units or screen pixels).
struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    static RectF FromMinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Half-open, so neighbouring cells never both contain a point on their shared edge.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    /// The overlap of both (zero-sized when they do not meet).
    RectF Intersect(const RectF& o) const {
        const glm::vec2 lo = glm::max(min(), o.min());
        const glm::vec2 hi = glm::max(lo, glm::min(max(), o.max()));
        return FromMinMax(lo, hi);
    }
    bool operator==(const RectF&) const = default;
};

/// Scale-then-offset map between two 2D spaces (UI elements never rotate).
struct UiXform {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};

    glm::vec2 Apply(glm::vec2 p) const { return offset + scale * p; }
    glm::vec2 Invert(glm::vec2 p) const { return (p - offset) / scale; }
    RectF Apply(const RectF& r) const {
        const glm::vec2 a = Apply(r.min()), b = Apply(r.max());
        return RectF::FromMinMax(glm::min(a, b), glm::max(a, b));
    }
    /// This map applied after `inner`.
    UiXform Then(const UiXform& inner) const { return {offset + scale * inner.offset, scale * inner.scale}; }
    /// Scaling by `s` around the point `pivot`.
    static UiXform ScaleAbout(glm::vec2 pivot, glm::vec2 s) { return {pivot - pivot * s, s}; }
};

/// Nine-way alignment of text and layout content.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// 0 left, 0.5 centre, 1 right.
inline float AnchorX(TextAnchor a) { return 0.5f * float(static_cast<int>(a) % 3); }
/// 1 upper, 0.5 middle, 0 lower (y up).
inline float AnchorY(TextAnchor a) { return 1.0f - 0.5f * float(static_cast<int>(a) / 3); }

} // namespace pb
