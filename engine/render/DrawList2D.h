#pragma once
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pb {

/// Screen rectangle in pixels from the bottom-left corner.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + w, y + h}; }
    glm::vec2 size() const { return {w, h}; }
    glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    /// The overlap of two rectangles (empty size when they do not meet).
    Rect Intersect(const Rect& o) const;
};

/// Looks of a rounded rectangle beyond its fill colour.
struct ShapeStyle {
    float softness = 1.0f; ///< edge blur in pixels (1: crisp anti-aliasing; more: a soft shadow)
    float border = 0.0f;   ///< inner border width in pixels
    glm::vec4 borderColor{0, 0, 0, 1};
    std::shared_ptr<Texture> texture; ///< optional picture clipped to the shape
};

/// Looks of drawn text beyond its layout.
struct TextLook {
    glm::vec4 color{1.0f};
    float outline = 0.0f; ///< outline width in pixels (up to about a tenth of the size)
    glm::vec4 outlineColor{0, 0, 0, 1};
};

/// Part of a shape shown as a pie from 12 o'clock (timers, cooldowns); 1 shows it whole.
struct RadialFill {
    float amount = 1.0f;
    bool clockwise = true;
};

/// One vertex of the screen-space batch (the UI shader reads every field).
struct Vertex2D {
    glm::vec2 position;
    glm::vec2 uv;
    uint32_t color;  ///< RGBA8
    uint32_t color2; ///< border or outline colour
    glm::vec2 local; ///< pixels from the shape's centre, for the rounded-rect distance
    glm::vec4 shape; ///< half width, half height, corner radius, border (text: outline, 0, 0, 0)
    glm::vec2 mode;  ///< 0 sprite, 1 rounded rect, 2 text, 3 ellipse; edge softness
    glm::vec2 fill;  ///< radial fill amount, +1 clockwise or -1
};

/// Screen-space drawing for the UI, drawn over the cameras in the order given: sprites with a
/// tint, rounded rectangles, gradients and text. Coordinates are pixels from the bottom-left
/// of the drawable. Texture and font atlases are kept alive until the list is cleared.
class DrawList2D {
  public:
    struct Batch {
        std::shared_ptr<Texture> texture; ///< null: white
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        bool clipped = false;
        Rect clip;
    };

    /// A picture (or a white rectangle when `texture` is null) tinted by `tint`; `uv` picks a
    /// part of the texture (0, 0 top-left). Rotation is in degrees, counter-clockwise, about the
    /// rectangle's centre.
    void Sprite(const Rect& rect, const std::shared_ptr<Texture>& texture,
                const glm::vec4& tint = glm::vec4(1.0f), const Rect& uv = {0, 0, 1, 1},
                float rotationDegrees = 0, const RadialFill& fill = {});
    void RoundedRect(const Rect& rect, float radius, const glm::vec4& color, const ShapeStyle& style = {},
                     const RadialFill& fill = {});
    /// Ellipse filling the rectangle, anti-aliased.
    void Ellipse(const Rect& rect, const glm::vec4& color, const ShapeStyle& style = {},
                 const RadialFill& fill = {});
    void Gradient(const Rect& rect, const glm::vec4& bottom, const glm::vec4& top);
    /// Text laid out in `box` (see LayoutText); returns the layout for callers that need its size.
    TextLayout Text(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style,
                    const TextLook& look = {});
    /// One line of text (no breaking) starting at the left end of its baseline.
    void TextLine(Font& font, std::string_view utf8, glm::vec2 baselineLeft, float size,
                  const TextLook& look = {});

    /// Later commands draw only inside `rect` (intersected with any enclosing clip).
    void PushClip(const Rect& rect);
    void PopClip();
    /// Replaces every clip with `rect` (for callers that intersect clips themselves).
    void SetClip(const Rect& rect) { clips_.assign(1, rect); }
    void ClearClip() { clips_.clear(); }
    void Clear();

    bool empty() const { return indices_.empty(); }
    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }

  private:
    void Quad(const std::shared_ptr<Texture>& texture, const Vertex2D (&corners)[4]);
    void Shape(const Rect& rect, float radius, const glm::vec4& color, const ShapeStyle& style,
               const RadialFill& fill, float mode);
    void Glyphs(Font& font, const TextLayout& layout, float size, const TextLook& look);

    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    std::vector<Rect> clips_;
};

/// Packs a colour as RGBA8 for Vertex2D.
uint32_t PackColor(const glm::vec4& c);

} // namespace pb
