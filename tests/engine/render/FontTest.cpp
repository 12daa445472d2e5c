/*
 * Checks UTF-8 decoding, font metrics, on-demand glyphs and text layout against a real font found
 * on the machine. Measuring uses metrics alone, while asking for a glyph may rasterise it into the
 * font's atlas and raise the atlas version. The layout tests build a TextStyle, lay text out in a
 * box, and compare line widths or the extent of the glyph quads with the box edges. The default
 * font is one shared object, so glyphs drawn in one test are still in its atlas in the next.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <string>

namespace pb {
namespace {

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        font_ = Font::Default(false);
        // A skip during SetUp keeps the test body from running, so the tests can dereference font_
        // without checking it.
        if (!font_) GTEST_SKIP() << "DejaVu Sans not found (fonts-dejavu-core)";
    }
    TextLayout Layout(std::string_view text, TextStyle style, glm::vec2 boxMin, glm::vec2 boxSize) {
        return LayoutText(*font_, text, style, boxMin, boxSize);
    }
    static glm::vec2 Min(const TextLayout& l) {
        // Starts beyond any real coordinate so the first glyph replaces it. A layout without
        // glyphs returns this start value, so callers need text that draws something.
        glm::vec2 m(1e9f);
        for (const auto& g : l.glyphs)
            m = glm::min(m, g.min);
        return m;
    }
    static glm::vec2 Max(const TextLayout& l) {
        glm::vec2 m(-1e9f);
        for (const auto& g : l.glyphs)
            m = glm::max(m, g.max);
        return m;
    }
    std::shared_ptr<Font> font_;
};

TEST(Utf8, DecodesMultiByteAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> expected;
    };
    // As a worked case, C3 A9 carries the bits 3 and 0x29, and 3 * 64 + 0x29 = 0xE9. Malformed
    // input yields U+FFFD in place of the bad byte, and decoding carries on after it.
    const Case cases[] = {
        {"Az", {'A', 'z'}},
        {"\xC3\xA9", {0xE9}},                    // é
        {"\xD0\x96", {0x416}},                   // Ж
        {"\xE2\x82\xAC", {0x20AC}},              // €
        {"\xF0\x9F\x8C\xB8", {0x1F338}},         // a blossom
        {"\xC3", {0xFFFD}},                      // cut short
        {"\x80x", {0xFFFD, 'x'}},                // stray continuation
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}}, // broken sequence resumes at the next byte
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> got;
        // There is no increment here: NextCodepoint moves i forward itself. It has to consume at
        // least one byte even on malformed input, or this loop would not end.
        for (size_t i = 0; i < c.text.size();)
            got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST_F(FontTest, DefaultFontsAreFoundAndDistinct) {
    auto bold = Font::Default(true);
    ASSERT_TRUE(bold);
    EXPECT_NE(bold.get(), font_.get());
    EXPECT_EQ(Font::Default(false).get(), font_.get()) << "loaded once";
    EXPECT_GT(bold->Advance("Pinbloom", 32), font_->Advance("Pinbloom", 32));
    EXPECT_FALSE(Font::FindFontFile("DejaVuSans.ttf").empty());
    EXPECT_TRUE(Font::FindFontFile("NoSuchFont.ttf").empty());
}

TEST_F(FontTest, MetricsAndAdvanceScaleWithSize) {
    EXPECT_NEAR(font_->Advance("Hello", 64), 2 * font_->Advance("Hello", 32), 1e-3f);
    EXPECT_NEAR(font_->LineHeight(40), 2 * font_->LineHeight(20), 1e-4f);
    EXPECT_GT(font_->Ascent(32), 0);
    EXPECT_LT(font_->Descent(32), 0);
    // Descent is negative, so subtracting it adds the part below the baseline. The small margin
    // allows a font whose line gap is zero.
    EXPECT_GT(font_->LineHeight(32), font_->Ascent(32) - font_->Descent(32) - 1e-3f);
}

TEST_F(FontTest, NonLatinCharactersGetGlyphsOnDemand) {
    // The version only rises if this character is new to the shared font, so no earlier test may
    // have drawn it with the default font.
    const uint64_t before = font_->atlas()->version();
    const Glyph& zhe = font_->GetGlyph(0x416);
    EXPECT_GT(zhe.size.x, 0);
    EXPECT_GT(zhe.advance, 0);
    EXPECT_GT(font_->atlas()->version(), before) << "the atlas changed and must be uploaded again";
    const uint64_t after = font_->atlas()->version();
    font_->GetGlyph(0x416);
    EXPECT_EQ(font_->atlas()->version(), after) << "a known glyph costs nothing";
    // A space has nothing to draw, so its glyph has no size.
    EXPECT_EQ(font_->GetGlyph(' ').size, glm::vec2(0.0f));
}

TEST_F(FontTest, MeasuringRasterisesNothingAndAgreesWithTheDrawnGlyphs) {
    // The check needs an atlas that does not hold these letters yet; the default font's atlas may
    // have them from earlier tests.
    const auto fresh = Font::Load(Font::FindFontFile("DejaVuSans.ttf"));
    ASSERT_TRUE(fresh);
    const uint64_t before = fresh->atlas()->version();
    const float measured = fresh->Advance("Wavy AV text", 32);
    EXPECT_EQ(fresh->atlas()->version(), before) << "a headless run measures text but never draws it";
    float drawn = 0;
    uint32_t prev = 0;
    for (char c : std::string("Wavy AV text")) {
        // The first letter has no left neighbour, so kerning starts with the second one.
        if (prev) drawn += fresh->Kerning(prev, uint32_t(c));
        drawn += fresh->GetGlyph(uint32_t(c)).advance;
        prev = uint32_t(c);
    }
    EXPECT_GT(fresh->atlas()->version(), before);
    // Glyph advances and kerning are in units of kBaseSize, so the sum is scaled to size 32 before
    // comparing.
    EXPECT_NEAR(measured, drawn * 32 / Font::kBaseSize, 1e-4f);
    // Measuring again covers the case where the glyphs are now in the atlas; the answer must not
    // depend on that.
    EXPECT_NEAR(fresh->Advance("Wavy AV text", 32), measured, 1e-6f) << "the same once drawn";
}

TEST_F(FontTest, HorizontalAlignmentPlacesLinesInTheBox) {
    const glm::vec2 boxMin(100, 50), boxSize(400, 100);
    TextStyle style;
    style.size = 30;
    const float width = Layout("Merge", style, boxMin, boxSize).lineWidths[0];
    EXPECT_NEAR(width, font_->Advance("Merge", 30), 1e-3f);
    struct Case {
        HAlign align;
        float expectedLeft;
    };
    // The box runs from x 100 to 500 with its centre at 300, which gives the three expected left
    // edges.
    for (const Case c : {Case{HAlign::Left, 100.0f}, Case{HAlign::Center, 300 - width / 2},
                         Case{HAlign::Right, 500 - width}}) {
        style.align = c.align;
        const TextLayout l = Layout("Merge", style, boxMin, boxSize);
        // Glyph quads carry the distance-field padding, so compare against the first pen position.
        const float penLeft = Min(l).x + Font::kPadding * style.size / Font::kBaseSize;
        // The tolerance leaves room for the gap between the pen position and the ink of the M.
        EXPECT_NEAR(penLeft, c.expectedLeft, 3.0f) << int(c.align);
    }
}

TEST_F(FontTest, VerticalAlignmentPlacesTheBlockInTheBox) {
    const glm::vec2 boxMin(0, 100), boxSize(600, 300);
    TextStyle style;
    style.size = 40;
    const float pad = Font::kPadding * style.size / Font::kBaseSize;
    style.valign = VAlign::Top;
    // With y up, the top of the box is 100 + 300 = 400. The ascent line goes there, and capitals
    // are lower than the ascent, so the ink may stop somewhat short; the next check makes sure it
    // does not stick out.
    EXPECT_NEAR(Max(Layout("Hx", style, boxMin, boxSize)).y - pad, 400, font_->Ascent(40) * 0.3f);
    EXPECT_LT(Max(Layout("Hx", style, boxMin, boxSize)).y - pad, 400.5f);
    style.valign = VAlign::Bottom;
    EXPECT_GT(Min(Layout("gy", style, boxMin, boxSize)).y + pad, 99.5f) << "descenders stay in the box";
    style.valign = VAlign::Middle;
    const TextLayout mid = Layout("Hx\nHx", style, boxMin, boxSize);
    // One line takes ascent minus descent, and the second adds one line height.
    EXPECT_NEAR(mid.size.y, font_->Ascent(40) - font_->Descent(40) + font_->LineHeight(40), 1e-3f);
    const float centre = (Min(mid).y + Max(mid).y) / 2;
    // The box centre is 100 + 300 / 2 = 250. The ink is not spread evenly around the middle of the
    // block, hence the wide tolerance.
    EXPECT_NEAR(centre, 250, 12.0f);
}

TEST_F(FontTest, WrappingKeepsLinesInsideTheWidth) {
    TextStyle style;
    style.size = 24;
    style.wrap = true;
    const std::string text = "Merge two flowers of the same kind to grow a rarer one";
    const TextLayout l = Layout(text, style, {0, 0}, {200, 500});
    ASSERT_GT(l.lineWidths.size(), 2u);
    for (float w : l.lineWidths)
        EXPECT_LE(w, 200.0f);
    // No wrapping without the flag or without a width.
    style.wrap = false;
    EXPECT_EQ(Layout(text, style, {0, 0}, {200, 500}).lineWidths.size(), 1u);
    // The comparison is exact, so MeasureText and an unwrapped layout must arrive at the very same
    // width.
    EXPECT_EQ(MeasureText(*font_, text, 24).x, Layout(text, style, {0, 0}, {0, 0}).size.x);
}

TEST_F(FontTest, OverlongWordsBreakInsideAndNewlinesAlwaysBreak) {
    TextStyle style;
    style.size = 24;
    style.wrap = true;
    // There is no space to break at, so the word itself has to be split to stay within 80.
    const TextLayout l = Layout("Supercalifragilistic", style, {0, 0}, {80, 500});
    EXPECT_GT(l.lineWidths.size(), 2u);
    for (float w : l.lineWidths)
        EXPECT_LE(w, 80.0f);
    // Wrapping is still on, but a box of zero width disables it, so only the newlines break. The
    // blank line between b and c counts, which makes four.
    EXPECT_EQ(Layout("a\nb\n\nc", style, {0, 0}, {0, 0}).lineWidths.size(), 4u);
    EXPECT_EQ(Layout("", style, {0, 0}, {100, 100}).glyphs.size(), 0u);
}

TEST_F(FontTest, KerningTightensKnownPairs) {
    // DejaVu pulls "AV" together.
    EXPECT_LT(font_->Advance("AV", 48), font_->Advance("A", 48) + font_->Advance("V", 48));
}

} // namespace
} // namespace pb
