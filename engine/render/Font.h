#pragma once
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pb {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

/// One glyph in the atlas, in pixels of the atlas's rasterising size.
struct Glyph {
    glm::vec2 uvMin{0.0f}; ///< top-left in the atlas
    glm::vec2 uvMax{0.0f};
    glm::vec2 offset{0.0f}; ///< from the pen on the baseline to the quad's top-left (y up)
    glm::vec2 size{0.0f};   ///< 0 for blank glyphs such as the space
    float advance = 0;
};

/// A TrueType font rasterised on demand into a signed-distance atlas (one channel), so text
/// stays crisp at any size and can have an outline.
class Font {
  public:
    /// Null (and a log line) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    /// The game's fonts, DejaVu Sans and DejaVu Sans Bold, loaded once: from the search
    /// directory if one is set, else a fonts/ folder next to the executable or above it, else
    /// the system's DejaVu folder. Null when none is found.
    static std::shared_ptr<Font> Default(bool bold = false);
    /// Looks for the default fonts in `directory` first.
    static void SetSearchDirectory(std::string directory);
    /// Where a font file of that name is found ("" when nowhere).
    static std::string FindFontFile(const std::string& fileName);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Metrics for text of `size` (the em size: pixels for UI, world units for 3D text).
    float Ascent(float size) const { return ascent_ * size / kBaseSize; }
    float Descent(float size) const { return descent_ * size / kBaseSize; } ///< negative
    float LineHeight(float size) const { return lineHeight_ * size / kBaseSize; }
    /// The glyph, rasterised into the atlas on first use; unknown characters show the font's box.
    const Glyph& GetGlyph(uint32_t codepoint);
    /// The characters of `utf8` the font has no glyph for (line breaks aside), in order.
    std::vector<uint32_t> Missing(std::string_view utf8) const;
    /// Paints one line of text into a CPU picture, its baseline starting at `origin` (pixels from
    /// the top-left), `size` pixels high: for pictures made without a GPU (charts, reports).
    void Paint(Image& image, std::string_view utf8, glm::vec2 origin, float size, const glm::vec4& color) const;
    /// The glyph's advance in base pixels, without rasterising it.
    float GlyphAdvance(uint32_t codepoint);
    /// Width of one line of UTF-8 text at `size` (no breaking; trailing spaces count).
    float Advance(std::string_view utf8, float size);
    /// Extra advance between two characters, in base pixels.
    float Kerning(uint32_t left, uint32_t right);
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    /// Distance-field units (0..1, edge at 0.5) per pixel of text drawn at `size` pixels.
    float DistancePerPixel(float size) const { return 0.5f / kPadding * kBaseSize / size; }

    static constexpr float kBaseSize = 48.0f;
    static constexpr int kPadding = 6;

  private:
    Font() = default;
    bool Init(std::vector<uint8_t> data, const std::string& path);
    Glyph Rasterise(uint32_t codepoint);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<uint8_t> data_;
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, float> advances_; ///< of glyphs measured, not yet drawn
    std::unordered_map<uint64_t, float> kerning_;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool atlasFull_ = false;
};

/// How text is laid out in a box.
struct TextStyle {
    float size = 32.0f;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    /// Break lines at spaces (or inside over-long words) to fit the box's width.
    bool wrap = false;
    float lineSpacing = 1.0f;
};

/// A glyph placed by layout (y up, in the units of the style's size).
struct PlacedGlyph {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    /// Width of the widest line and height from the first line's ascent to the last's descent.
    glm::vec2 size{0.0f};
};

/// Lays out UTF-8 text in the box from `boxMin` (bottom-left, y up) of `boxSize`; '\n' breaks
/// lines. A box width of 0 never wraps.
TextLayout LayoutText(Font& font, std::string_view utf8, const TextStyle& style, glm::vec2 boxMin,
                      glm::vec2 boxSize);
/// Size the text takes at `size`, wrapped to `wrapWidth` when it is above 0.
glm::vec2 MeasureText(Font& font, std::string_view utf8, float size, float wrapWidth = 0);
/// Decodes the next code point at `i` and advances it; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view utf8, size_t& i);

} // namespace pb
