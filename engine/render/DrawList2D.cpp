/*
 * Turns sprites, shapes, gradients and text into quads in one shared vertex and index array, split
 * into batches by texture and clip. Each drawing call fills four corners and ends in `Quad`, which
 * applies the clip on top of the stack, so a clip must be set before the drawing it limits. The
 * kind of drawing travels in the vertices, so different kinds can share a batch. Quads stay in
 * call order, which decides what covers what.
 */
#include "engine/render/DrawList2D.h"

#include <algorithm>
#include <cmath>

namespace pb {

// Rectangles that do not meet give a negative extent, clamped to 0: spans 0..10 and 8..20 leave
// width 2, while 0..10 and 15..20 leave 0.
Rect Rect::Intersect(const Rect& o) const {
    const glm::vec2 lo = glm::max(min(), o.min()), hi = glm::min(max(), o.max());
    return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
}

// Red goes in the lowest byte, so opaque red is 0xff0000ff. Clamping first keeps a channel from
// spilling into its neighbour; 0.5 becomes 128.
uint32_t PackColor(const glm::vec4& c) {
    auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

void DrawList2D::Quad(const std::shared_ptr<Texture>& texture, const Vertex2D (&corners)[4]) {
    const bool clipped = !clips_.empty();
    const Rect clip = clipped ? clips_.back() : Rect{};
    // An empty clip drops the quad before it can open a batch.
    if (clipped && (clip.w <= 0 || clip.h <= 0)) return;
    // Only the last batch may grow; joining an earlier one would change the drawing order.
    // Textures A, B, A therefore make three batches.
    const bool sameBatch =
        !batches_.empty() && batches_.back().texture == texture && batches_.back().clipped == clipped &&
        (!clipped || (batches_.back().clip.x == clip.x && batches_.back().clip.y == clip.y &&
                      batches_.back().clip.w == clip.w && batches_.back().clip.h == clip.h));
    if (!sameBatch) batches_.push_back({texture, uint32_t(indices_.size()), 0, clipped, clip});
    // Indices count from the start of the shared array, so a second quad uses 4, 5, 6 and 4, 6, 7.
    const auto base = uint32_t(vertices_.size());
    for (const Vertex2D& v : corners)
        vertices_.push_back(v);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices_.push_back(base + i);
    batches_.back().indexCount += 6;
}

namespace {
glm::vec2 FillOf(const RadialFill& f) {
    return {std::clamp(f.amount, 0.0f, 1.0f), f.clockwise ? 1.0f : -1.0f};
}
const glm::vec2 kNoFill{1, 1};
} // namespace

void DrawList2D::Sprite(const Rect& r, const std::shared_ptr<Texture>& texture, const glm::vec4& tint,
                        const Rect& uv, float rotationDegrees, const RadialFill& fill) {
    const uint32_t c = PackColor(tint);
    const glm::vec2 centre = r.center(), half = r.size() * 0.5f;
    const float a = glm::radians(rotationDegrees), ca = std::cos(a), sa = std::sin(a);
    // Corners counter-clockwise from the bottom-left; uv rows run downward.
    const glm::vec2 offsets[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    const glm::vec2 uvs[4] = {
        {uv.x, uv.y + uv.h}, {uv.x + uv.w, uv.y + uv.h}, {uv.x + uv.w, uv.y}, {uv.x, uv.y}};
    Vertex2D v[4];
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 o = offsets[i];
        // Only the position is rotated; `o` is stored as it was, so the local offset stays in the
        // rectangle's own axes.
        v[i] = {centre + glm::vec2(o.x * ca - o.y * sa, o.x * sa + o.y * ca),
                uvs[i],
                c,
                c,
                o,
                {half, 0, 0},
                {0, 1},
                FillOf(fill)};
    }
    Quad(texture, v);
}

void DrawList2D::RoundedRect(const Rect& r, float radius, const glm::vec4& color, const ShapeStyle& style,
                             const RadialFill& fill) {
    Shape(r, radius, color, style, fill, 1);
}

void DrawList2D::Ellipse(const Rect& r, const glm::vec4& color, const ShapeStyle& style,
                         const RadialFill& fill) {
    Shape(r, 0, color, style, fill, 3);
}

// Rounded rectangles and ellipses share this path and differ in `mode` and radius. The vertices
// carry the true half size, not the grown one, so the shape's edge stays where the caller put it.
void DrawList2D::Shape(const Rect& r, float radius, const glm::vec4& color, const ShapeStyle& style,
                       const RadialFill& fill, float mode) {
    const uint32_t c = PackColor(color), c2 = PackColor(style.borderColor);
    const glm::vec2 centre = r.center(), half = r.size() * 0.5f;
    // Also protects the divisions by `half` below.
    if (half.x <= 0 || half.y <= 0) return;
    // A 100×40 shape asked for radius 50 gets 20, which makes its short ends half circles.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // The quad grows by the blur so a soft edge is not cut off.
    const float grow = std::max(style.softness, 1.0f) * 0.5f;
    const glm::vec2 g = half + grow;
    const glm::vec2 offsets[4] = {{-g.x, -g.y}, {g.x, -g.y}, {g.x, g.y}, {-g.x, g.y}};
    Vertex2D v[4];
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 o = offsets[i];
        // The picture fits the true rectangle, so coordinates leave 0..1 in the grown margin: with
        // half width 50 and 5 pixels of growth, u reaches 1.05.
        const glm::vec2 uv(0.5f + 0.5f * o.x / half.x, 0.5f - 0.5f * o.y / half.y);
        v[i] = {centre + o, uv, c, c2, o, {half, radius, style.border}, {mode, style.softness}, FillOf(fill)};
    }
    Quad(style.texture, v);
}

// The two bottom corners share one colour and the two top corners the other; interpolation across
// the quad makes the blend.
void DrawList2D::Gradient(const Rect& r, const glm::vec4& bottom, const glm::vec4& top) {
    const uint32_t b = PackColor(bottom), t = PackColor(top);
    const glm::vec2 half = r.size() * 0.5f;
    Vertex2D v[4] = {
        {{r.x, r.y}, {0, 1}, b, b, {-half.x, -half.y}, {half, 0, 0}, {0, 1}, kNoFill},
        {{r.x + r.w, r.y}, {1, 1}, b, b, {half.x, -half.y}, {half, 0, 0}, {0, 1}, kNoFill},
        {{r.x + r.w, r.y + r.h}, {1, 0}, t, t, {half.x, half.y}, {half, 0, 0}, {0, 1}, kNoFill},
        {{r.x, r.y + r.h}, {0, 0}, t, t, {-half.x, half.y}, {half, 0, 0}, {0, 1}, kNoFill},
    };
    Quad(nullptr, v);
}

TextLayout DrawList2D::Text(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style,
                            const TextLook& look) {
    TextLayout layout = LayoutText(font, utf8, style, box.min(), box.size());
    Glyphs(font, layout, style.size, look);
    return layout;
}

void DrawList2D::TextLine(Font& font, std::string_view utf8, glm::vec2 baselineLeft, float size,
                          const TextLook& look) {
    TextStyle style;
    style.size = size;
    // A zero-height box aligned at the top puts the baseline one ascent below it.
    const glm::vec2 boxMin(baselineLeft.x, baselineLeft.y + font.Ascent(size));
    // The zero width also turns wrapping off in `LayoutText`.
    Glyphs(font, LayoutText(font, utf8, style, boxMin, {0, 0}), size, look);
}

void DrawList2D::Glyphs(Font& font, const TextLayout& layout, float size, const TextLook& look) {
    const uint32_t c = PackColor(look.color), c2 = PackColor(look.outlineColor);
    // Converts the width from pixels to distance-field units. The field is about 0.5 at a glyph's
    // edge and 0 farthest out, so the cap keeps the outline within what the atlas stores.
    const float outline = std::min(look.outline * font.DistancePerPixel(size), 0.45f);
    const glm::vec4 shape(outline, 0, 0, 0);
    for (const PlacedGlyph& g : layout.glyphs) {
        Vertex2D v[4] = {
            {{g.min.x, g.min.y}, {g.uvMin.x, g.uvMax.y}, c, c2, {0, 0}, shape, {2, 1}, kNoFill},
            {{g.max.x, g.min.y}, {g.uvMax.x, g.uvMax.y}, c, c2, {0, 0}, shape, {2, 1}, kNoFill},
            {{g.max.x, g.max.y}, {g.uvMax.x, g.uvMin.y}, c, c2, {0, 0}, shape, {2, 1}, kNoFill},
            {{g.min.x, g.max.y}, {g.uvMin.x, g.uvMin.y}, c, c2, {0, 0}, shape, {2, 1}, kNoFill},
        };
        // Glyphs of one font share its atlas, so a run of text under one clip usually adds a
        // single batch.
        Quad(font.atlas(), v);
    }
}

// Each entry is already cut by those below it, so `Quad` needs only the top one.
void DrawList2D::PushClip(const Rect& rect) {
    clips_.push_back(clips_.empty() ? rect : clips_.back().Intersect(rect));
}

// A pop without a matching push does nothing.
void DrawList2D::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

// Dropping the batches releases their hold on the textures. Clips go too, so none carries over
// into the next use of the list.
void DrawList2D::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clips_.clear();
}

} // namespace pb
