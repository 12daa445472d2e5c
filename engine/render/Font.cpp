/*
 * Reads TrueType fonts and turns UTF-8 text into placed glyph quads, with glyphs stored as signed
 * distance fields in one atlas texture per font. Advances, kerning and glyphs are cached in base
 * pixels (48 to the em) and scaled by size / 48 when used, so one cache serves text of different
 * sizes. LayoutText decodes the text, breaks it into lines by those advances, then fetches glyphs,
 * which fills the atlas on first use. Paint takes another path: it draws coverage bitmaps at the
 * exact size and leaves caches and atlas alone. The caches have no lock, so layout and measuring
 * with one font must stay on one thread.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stb_truetype.h>

namespace pb {

namespace {

// Side of the square atlas in texels. Glyph UVs are divided by it when they are packed, and packed
// glyphs are not evicted, so it bounds how many different characters one font can show.
constexpr int kAtlasSize = 1024;
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

// A function-local static is built on first use, so the directory can be set even from another
// static's initialiser.
std::string& SearchDirectory() {
    static std::string dir;
    return dir;
}

} // namespace

// Keeps stb_truetype out of the header. `info` points into Font::data_, so those bytes must stay
// in place as long as this struct is used.
struct Font::Impl {
    stbtt_fontinfo info{};
    float scale = 1; // font units to base pixels
};

// The lead byte gives the number of continuation bytes, and each of these adds six bits. C3 A9
// starts with cp = 0x03, then (0x03 << 6) | 0x29 gives 0xE9, an e with acute accent. The caller
// must pass i < s.size().
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    constexpr uint32_t kReplacement = 0xFFFD;
    const auto byte = [&](size_t k) { return uint8_t(s[k]); };
    // The index moves on by at least one byte whatever follows, which is what ends the callers'
    // decoding loops on malformed text.
    const uint8_t b0 = byte(i++);
    if (b0 < 0x80) return b0;
    int extra = 0;
    uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        // A continuation byte without a lead byte, or a byte from F8 up, costs one replacement
        // character.
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed: C3 41 reads as U+FFFD followed by
        // 'A', so damage does not swallow the next character.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::Error("Font {}: cannot open the file", path);
        return nullptr;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Font> font(new Font());
    if (!font->Init(std::move(data), path)) return nullptr;
    return font;
}

// Default keeps the outcome of its first search for each weight, so the directory must be set
// before that call to have an effect there.
void Font::SetSearchDirectory(std::string directory) {
    SearchDirectory() = std::move(directory);
}

// Builds a list of folders in order of preference and returns the first match, so a file in the
// search directory hides one of the same name further down.
std::string Font::FindFontFile(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::vector<fs::path> dirs;
    if (!SearchDirectory().empty()) dirs.emplace_back(SearchDirectory());
    if (char* base = SDL_GetBasePath()) {
        fs::path dir(base);
        // SDL allocated the string; the path above already holds a copy.
        SDL_free(base);
        // Executables live a few folders below the build root, where the fonts are copied.
        for (int up = 0; up < 5 && !dir.empty(); ++up) {
            dirs.push_back(dir / "fonts");
            if (dir == dir.parent_path()) break;
            // SDL's base path ends in a separator, so the first step up merely strips it. From
            // /a/b/ the rounds try /a/b, /a/b again, /a and then /, where the root equals its own
            // parent and the loop stops.
            dir = dir.parent_path();
            if (dir.filename().empty()) dir = dir.parent_path();
        }
    }
    dirs.emplace_back(kSystemFontDir);
    // With an error code, a folder that cannot be examined counts as a miss instead of throwing.
    std::error_code ec;
    for (const auto& d : dirs)
        if (fs::exists(d / fileName, ec)) return (d / fileName).string();
    return "";
}

// The `tried` flags are separate from the pointers so that a missing font is searched for and
// logged once per weight; later calls return null at once. The static references keep loaded
// fonts, and their atlases, alive until the program exits.
std::shared_ptr<Font> Font::Default(bool bold) {
    static std::shared_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    const int k = bold ? 1 : 0;
    if (!tried[k]) {
        tried[k] = true;
        const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        const std::string path = FindFontFile(name);
        if (path.empty())
            log::Error("Font {} not found (install fonts-dejavu-core)", name);
        else
            fonts[k] = Load(path);
    }
    return fonts[k];
}

// Defined here because destroying the unique_ptr needs the complete Impl.
Font::~Font() = default;

bool Font::Init(std::vector<uint8_t> data, const std::string& path) {
    // stb_truetype keeps a pointer to the bytes instead of copying them, so the font takes
    // ownership before parsing and must not change them afterwards.
    data_ = std::move(data);
    impl_ = std::make_unique<Impl>();
    // Index 0 picks the first font of a collection file; a negative offset means the data is no
    // font.
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, data_.data(), offset)) {
        log::Error("Font {}: not a TrueType font", path);
        return false;
    }
    // Scales the em square, not the span from ascent to descent, to 48 pixels: with 2048 units per
    // em the scale is 48 / 2048 = 0.0234.
    impl_->scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, kBaseSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    ascent_ = float(ascent) * impl_->scale;
    descent_ = float(descent) * impl_->scale;
    // Descent is negative below the baseline, so subtracting it adds height: 1900 - (-500) + 0 =
    // 2400 units, or 56.25 base pixels at 2048 units per em.
    lineHeight_ = float(ascent - descent + gap) * impl_->scale;
    // Glyphs are rasterised when text is first drawn: measuring needs metrics only, and a
    // headless run never draws.
    atlas_ = MakeTexture(Image(kAtlasSize, kAtlasSize, 1), TextureDef{true, false, false}, "FontAtlas");
    return true;
}

// Looks among rasterised glyphs first, then among those merely measured. Both hold the same
// product of font advance and scale, so line breaks do not shift once a glyph is drawn.
float Font::GlyphAdvance(uint32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second.advance;
    if (auto it = advances_.find(codepoint); it != advances_.end()) return it->second;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, stbtt_FindGlyphIndex(&impl_->info, int(codepoint)), &advance, &bearing);
    const float a = float(advance) * impl_->scale;
    advances_.emplace(codepoint, a);
    return a;
}

// References into an unordered_map survive later insertions, so callers may keep one while
// fetching more glyphs. Blank results are cached too.
const Glyph& Font::GetGlyph(uint32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    return glyphs_.emplace(codepoint, Rasterise(codepoint)).first->second;
}

// Packs glyphs left to right on shelves: a glyph that does not fit in the row opens a new shelf
// below the tallest glyph of the current one. The advance is set first, so the early returns yield
// a blank glyph that still moves the pen.
Glyph Font::Rasterise(uint32_t codepoint) {
    Glyph g;
    const int index = stbtt_FindGlyphIndex(&impl_->info, int(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, index, &advance, &bearing);
    g.advance = float(advance) * impl_->scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline gets value 128 and the field falls by 128 / 6, about 21.3, per pixel, reaching 0
    // at the edge of the 6 pixel padding. Font::DistancePerPixel relies on this slope, so the two
    // must change together.
    unsigned char* sdf = stbtt_GetGlyphSDF(&impl_->info, impl_->scale, index, kPadding, 128,
                                           128.0f / float(kPadding), &w, &h, &xoff, &yoff);
    // Characters without an outline, such as the space, have no field.
    if (!sdf) return g;
    // One spare texel between neighbours keeps linear filtering from mixing them. At shelfX_ =
    // 1000 a glyph 30 wide needs 1031 texels, more than 1024, and starts a new shelf.
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kAtlasSize || w + 1 > kAtlasSize) {
        // The flag just silences repeated warnings; a shorter glyph may still find room later.
        if (!atlasFull_) log::Warning("Font atlas is full; further characters show blank");
        atlasFull_ = true;
        stbtt_FreeSDF(sdf, nullptr);
        return g;
    }
    Image& img = atlas_->EditImage();
    for (int y = 0; y < h; ++y)
        std::copy_n(sdf + y * w, w, img.At(shelfX_, shelfY_ + y));
    stbtt_FreeSDF(sdf, nullptr);
    g.uvMin = glm::vec2(float(shelfX_), float(shelfY_)) / float(kAtlasSize);
    g.uvMax = glm::vec2(float(shelfX_ + w), float(shelfY_ + h)) / float(kAtlasSize);
    // stb measures yoff downwards from the baseline, so a top edge 40 pixels above it comes as -40
    // and is stored as +40.
    g.offset = {float(xoff), float(-yoff)};
    g.size = {float(w), float(h)};
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return g;
}

// The pair is ordered, with the left character in the high 32 bits, because AV and VA may kern
// differently. Pairs without kerning are cached as 0.
float Font::Kerning(uint32_t left, uint32_t right) {
    const uint64_t key = uint64_t(left) << 32 | right;
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    const float k = float(stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right))) * impl_->scale;
    kerning_.emplace(key, k);
    return k;
}

float Font::Advance(std::string_view utf8, float size) {
    float w = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodepoint(utf8, i);
        // Zero marks the start of the text, where there is no pair to kern.
        if (prev) w += Kerning(prev, cp);
        w += GlyphAdvance(cp);
        prev = cp;
    }
    return w * size / kBaseSize;
}

namespace {

// The newline or space at which a line was broken belongs to neither of the two lines around it.
struct Line {
    size_t begin, end; // code point range, end exclusive
};

// Pen advance of code point `i` within a line starting at `begin`, in base pixels.
float AdvanceAt(Font& font, const std::vector<uint32_t>& cps, size_t begin, size_t i) {
    float a = font.GlyphAdvance(cps[i]);
    // The first code point has no left neighbour on its line, so kerning across a line break is
    // dropped.
    if (i > begin) a += font.Kerning(cps[i - 1], cps[i]);
    return a;
}

float LineWidth(Font& font, const std::vector<uint32_t>& cps, Line line) {
    size_t end = line.end;
    while (end > line.begin && cps[end - 1] == ' ')
        --end; // trailing spaces do not count
    float w = 0;
    for (size_t i = line.begin; i < end; ++i)
        w += AdvanceAt(font, cps, line.begin, i);
    return w;
}

// Greedy breaking: the line grows until a character passes the limit, then ends at the last space,
// or inside the word if it has none. With characters 10 wide and a limit of 30, "ab cd" overflows
// at 'c' (30 + 10), giving "ab" and "cd".
std::vector<Line> BreakLines(Font& font, const std::vector<uint32_t>& cps, float maxWidthBase) {
    std::vector<Line> lines;
    size_t begin = 0;
    float x = 0;
    std::ptrdiff_t lastSpace = -1;
    size_t i = 0;
    while (i < cps.size()) {
        const uint32_t cp = cps[i];
        if (cp == '\n') {
            lines.push_back({begin, i});
            begin = ++i;
            x = 0;
            lastSpace = -1;
            continue;
        }
        const float adv = AdvanceAt(font, cps, begin, i);
        // Spaces may hang past the edge, as LineWidth ignores them at the end. Requiring i > begin
        // gives each wrapped line at least one character; without it a glyph wider than the box
        // would loop forever.
        if (maxWidthBase > 0 && cp != ' ' && i > begin && x + adv > maxWidthBase) {
            if (lastSpace >= std::ptrdiff_t(begin)) {
                lines.push_back({begin, size_t(lastSpace)});
                begin = size_t(lastSpace) + 1;
            } else {
                lines.push_back({begin, i});
                begin = i;
            }
            x = 0;
            // Measures again the part of the word carried to the new line. `i` stays put, so the
            // character that overflowed is tested against the new line too.
            for (size_t k = begin; k < i; ++k)
                x += AdvanceAt(font, cps, begin, k);
            lastSpace = -1;
            continue;
        }
        if (cp == ' ') lastSpace = std::ptrdiff_t(i);
        x += adv;
        ++i;
    }
    // Empty text still yields one empty line, which LayoutText needs because it computes
    // lines.size() - 1 on an unsigned value.
    lines.push_back({begin, cps.size()});
    return lines;
}

std::vector<uint32_t> Decode(std::string_view utf8) {
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodepoint(utf8, i);
        // Dropping carriage returns makes CR LF count as a single line break.
        if (cp != '\r') cps.push_back(cp);
    }
    return cps;
}

} // namespace

void Font::Paint(Image& image, std::string_view utf8, glm::vec2 origin, float size, const glm::vec4& color) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
    float x = origin.x;
    uint32_t previous = 0;
    for (uint32_t cp : Decode(utf8)) {
        if (previous) x += scale * float(stbtt_GetCodepointKernAdvance(&impl_->info, int(previous), int(cp)));
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, int(cp), &advance, &bearing);
        int w = 0, h = 0, dx = 0, dy = 0;
        // The fraction of x is rasterised into the bitmap and the whole part is added when placing
        // pixels: at x = 10.25 the glyph is drawn shifted by 0.25 and placed from pixel 10 + dx.
        unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&impl_->info, scale, scale, x - std::floor(x), 0,
                                                                 int(cp), &w, &h, &dx, &dy);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int px = int(std::floor(x)) + dx + i, py = int(origin.y) + dy + j;
                // Parts outside the picture are clipped, so text may start or end beyond its
                // borders.
                if (px < 0 || py < 0 || px >= image.width || py >= image.height || !bitmap[j * w + i]) continue;
                image.BlendPixel(px, py, glm::vec4(glm::vec3(color), color.a * float(bitmap[j * w + i]) / 255.0f));
            }
        stbtt_FreeBitmap(bitmap, nullptr);
        x += scale * float(advance);
        previous = cp;
    }
}

std::vector<uint32_t> Font::Missing(std::string_view utf8) const {
    std::vector<uint32_t> missing;
    // Glyph index 0 is TrueType's "missing character" glyph. A character that occurs twice is
    // listed twice.
    for (uint32_t cp : Decode(utf8))
        if (cp != '\n' && stbtt_FindGlyphIndex(&impl_->info, int(cp)) == 0) missing.push_back(cp);
    return missing;
}

TextLayout LayoutText(Font& font, std::string_view utf8, const TextStyle& style, glm::vec2 boxMin,
                      glm::vec2 boxSize) {
    TextLayout out;
    const std::vector<uint32_t> cps = Decode(utf8);
    const float s = style.size / Font::kBaseSize;
    // Breaking works in base pixels, so the box is converted: 200 wide at size 24 (s = 0.5) allows
    // 400. Zero turns wrapping off.
    const float wrapWidth = style.wrap && boxSize.x > 0 ? boxSize.x / s : 0;
    const std::vector<Line> lines = BreakLines(font, cps, wrapWidth);

    const float ascent = font.Ascent(style.size), descent = font.Descent(style.size);
    const float lineStep = font.LineHeight(style.size) * style.lineSpacing;
    // With ascent 40, descent -10, a line step of 60 and two lines, the block is 40 + 10 + 60 =
    // 110 high.
    const float blockHeight = ascent - descent + lineStep * float(lines.size() - 1);
    float baseline = 0;
    // Finds the first line's baseline; later lines step down from it. For that block of 110 in a
    // box from 0 to 200, Middle gives 100 + 55 - 40 = 115, so the text spans 45 to 155. Bottom
    // gives 10 + 60 = 70, which puts the last descent at 0.
    switch (style.valign) {
    case VAlign::Top:
        baseline = boxMin.y + boxSize.y - ascent;
        break;
    case VAlign::Middle:
        baseline = boxMin.y + boxSize.y * 0.5f + blockHeight * 0.5f - ascent;
        break;
    case VAlign::Bottom:
        baseline = boxMin.y - descent + lineStep * float(lines.size() - 1);
        break;
    }

    for (const Line& line : lines) {
        const float width = LineWidth(font, cps, line) * s;
        out.lineWidths.push_back(width);
        out.size.x = std::max(out.size.x, width);
        float x = boxMin.x;
        // The width leaves out trailing spaces, so they do not push the line off centre. In a box
        // of width 0, Center puts the line's middle at boxMin.x and Right puts its end there.
        if (style.align == HAlign::Center) x += (boxSize.x - width) * 0.5f;
        if (style.align == HAlign::Right) x += boxSize.x - width;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) x += font.Kerning(cps[i - 1], cps[i]) * s;
            const Glyph& g = font.GetGlyph(cps[i]);
            // Blank glyphs get no quad but still advance the pen below. Quads include the distance
            // field's padding, so neighbours may overlap.
            if (g.size.x > 0) {
                PlacedGlyph p;
                p.min = {x + g.offset.x * s, baseline + (g.offset.y - g.size.y) * s};
                p.max = {x + (g.offset.x + g.size.x) * s, baseline + g.offset.y * s};
                p.uvMin = g.uvMin;
                p.uvMax = g.uvMax;
                out.glyphs.push_back(p);
            }
            x += g.advance * s;
        }
        baseline -= lineStep;
    }
    out.size.y = blockHeight;
    return out;
}

// Runs the same layout as drawing, so the measured size and the drawn size agree. The box position
// and alignment do not affect the size.
glm::vec2 MeasureText(Font& font, std::string_view utf8, float size, float wrapWidth) {
    TextStyle style;
    style.size = size;
    style.wrap = wrapWidth > 0;
    return LayoutText(font, utf8, style, {0, 0}, {wrapWidth, 0}).size;
}

} // namespace pb
