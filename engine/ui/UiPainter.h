#pragma once
#include "engine/ui/UiTypes.h"

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string_view>

namespace pb {

class Texture;

/// How an image is partly drawn (progress bars, timers).
enum class FillMethod { None, Horizontal, Radial360 };
/// Where a horizontal fill starts (radial fills always start at the top).
enum class FillOrigin { Left, Right };

/// One textured, tinted rectangle in screen pixels.
struct UiQuad {
    RectF rect;
    glm::vec4 color{1.0f};
    /// "" plain colour; "rounded" a rounded rectangle of `cornerRadius`; "circle" an ellipse
    /// filling the rect; any other name a texture the painter knows.
    std::string_view sprite;
    /// A texture given directly; it wins over `sprite`.
    std::shared_ptr<Texture> texture;
    /// Part of the texture (x, y, width, height in 0..1, origin bottom-left).
    RectF uv{0, 0, 1, 1};
    float cornerRadius = 0; ///< screen pixels
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
};

/// One line of text, already laid out.
struct UiTextRun {
    std::string_view text;
    glm::vec2 origin{0.0f}; ///< left end of the baseline, screen pixels
    float fontSize = 0;     ///< pixels
    bool bold = false;
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor{0, 0, 0, 1};
    float outlineWidth = 0; ///< pixels; 0 draws no outline
};

/// The drawing backend of the UI. Calls arrive back to front; coordinates are screen pixels
/// with the origin at the bottom-left.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    virtual void Begin(glm::vec2 /*screenSize*/) {}
    virtual void DrawQuad(const UiQuad& quad) = 0;
    virtual void DrawText(const UiTextRun& run) = 0;
    /// Limits the following draws to `rect` (already intersected with outer clips); none: no limit.
    virtual void SetClip(std::optional<RectF> rect) = 0;
    virtual void End() {}
    /// Pixel size of a named sprite (for preserveAspect); none when unknown.
    virtual std::optional<glm::vec2> SpriteSize(std::string_view /*sprite*/) const { return std::nullopt; }
};

/// Vertical font measures for a font size of 1.
struct FontMetrics {
    float ascent = 0.8f;
    float descent = 0.2f; ///< positive, below the baseline
    float lineHeight = 1.2f;
};

/// Text measuring used for wrapping, best fit and carets; fonts scale linearly with size.
class UiTextMeasurer {
public:
    virtual ~UiTextMeasurer() = default;
    /// Advance width of a single line of UTF-8 text.
    virtual float Advance(std::string_view utf8, float fontSize, bool bold) const = 0;
    virtual FontMetrics Metrics(bool bold) const = 0;
};

/// Every character half an em wide (bold a little wider); stands in for the font when there
/// is no renderer, so headless layout is deterministic.
class ApproxTextMeasurer final : public UiTextMeasurer {
public:
    float Advance(std::string_view utf8, float fontSize, bool bold) const override;
    FontMetrics Metrics(bool) const override { return {}; }
};

} // namespace pb
