/*
 * Lays out short strings with a measurer of fixed character width, so that expected breaks,
 * positions and sizes can be worked out by hand. At builds the settings, LayoutText breaks and
 * places the lines, and LinesOf turns the result back into strings. The cases cover wrapping,
 * overflow, alignment in the box and the search for the best font size.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pb;

namespace {

// With the approximate measurer every character is half an em wide: at size 10, 5 units.
const ApproxTextMeasurer kMeasure;

// Lines hold byte offsets rather than text, so this must get the same string that was laid out.
std::vector<std::string> LinesOf(std::string_view text, const TextLayoutResult& r) {
    std::vector<std::string> out;
    for (const TextLine& l : r.lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

TextSettings At(float size, TextAnchor a = TextAnchor::UpperLeft, bool wrap = true) {
    TextSettings s;
    s.fontSize = size;
    s.alignment = a;
    s.wrap = wrap;
    return s;
}

using L = std::vector<std::string>;

} // namespace

TEST(TextLayout, WrapsAtSpacesCutsOverlongWordsAndKeepsNewlines) {
    struct Case {
        const char* text;
        L lines;
    } cases[] = {
        {"the quick brown fox", {"the quick", "brown fox"}},
        {"abcdefghijkl", {"abcdefghij", "kl"}},
        {"a\n\nb", {"a", "", "b"}},
        {"to    be", {"to    be"}},
        {"it was the best of times", {"it was the", "best of", "times"}},
    };
    // A width of 50 holds ten characters. "it was the" is exactly ten and stays whole, while "the
    // quick brown" would be fifteen and breaks; the space at a break belongs to neither line.
    for (const Case& c : cases) {
        const TextLayoutResult r = LayoutText(c.text, {50, 1000}, At(10), kMeasure);
        EXPECT_EQ(LinesOf(c.text, r), c.lines) << c.text;
    }
}

// Ten units hold two characters, which are four bytes here; counting bytes would give one
// character per line.
TEST(TextLayout, CutsNeverSplitAMultiByteCharacter) {
    const std::string text = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"; // five é
    const TextLayoutResult r = LayoutText(text, {10, 1000}, At(10), kMeasure);
    EXPECT_EQ(LinesOf(text, r), (L{"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9"}));
}

TEST(TextLayout, WithoutWrappingALongLineOverflowsAndSaysSo) {
    const TextLayoutResult r = LayoutText("the quick brown fox", {50, 1000}, At(10, TextAnchor::UpperLeft, false), kMeasure);
    ASSERT_EQ(r.lines.size(), 1u);
    // 19 characters of 5 units.
    EXPECT_FLOAT_EQ(r.lines[0].width, 95);
    EXPECT_FALSE(r.fits);
}

TEST(TextLayout, NineWayAlignmentPlacesTheBlock) {
    // Size 10: ascent 8, descent 2, line advance 12; "abcd" is 20 wide in a 100×100 box.
    struct Case {
        TextAnchor a;
        float x, firstBaseline;
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 92},    {TextAnchor::UpperCenter, 40, 92}, {TextAnchor::MiddleCenter, 40, 47},
        {TextAnchor::MiddleRight, 80, 47}, {TextAnchor::LowerLeft, 0, 2},     {TextAnchor::LowerRight, 80, 2},
    };
    // Baselines are measured up from the bottom of the box: upper is 100 - 8 = 92 and lower is the
    // descent, 2. In the middle the 10-high block starts at 45, so its baseline is 47.
    for (const Case& c : cases) {
        const TextLayoutResult r = LayoutText("abcd", {100, 100}, At(10, c.a), kMeasure);
        EXPECT_FLOAT_EQ(r.lines[0].x, c.x) << int(c.a);
        EXPECT_FLOAT_EQ(r.lines[0].baseline, c.firstBaseline) << int(c.a);
    }
    // The last line sits at 2 and the first one advance higher, at 14. Lines are centred
    // separately: 10 wide gives x 45, 20 wide gives 40.
    const TextLayoutResult two = LayoutText("ab\ncdef", {100, 100}, At(10, TextAnchor::LowerCenter), kMeasure);
    EXPECT_FLOAT_EQ(two.lines[0].baseline, 14);
    EXPECT_FLOAT_EQ(two.lines[1].baseline, 2);
    EXPECT_FLOAT_EQ(two.lines[0].x, 45);
    EXPECT_FLOAT_EQ(two.lines[1].x, 40);
}

// With bestFit the font size of 40 is the upper limit and minFontSize the lower one.
TEST(TextLayout, BestFitPicksTheLargestWholeSizeThatFits) {
    TextSettings s = At(40, TextAnchor::MiddleCenter, false);
    s.bestFit = true;
    s.minFontSize = 8;
    // One line of 19 characters in 100 units: 9.5 × size must stay within 100.
    EXPECT_FLOAT_EQ(LayoutText("the quick brown fox", {100, 30}, s, kMeasure).fontSize, 10);
    // Wrapping: 22 gives two lines of nine characters (99 wide, 48.4 tall); 23 needs four lines.
    s.wrap = true;
    const TextLayoutResult wrapped = LayoutText("the quick brown fox", {100, 60}, s, kMeasure);
    EXPECT_FLOAT_EQ(wrapped.fontSize, 22);
    EXPECT_EQ(wrapped.lines.size(), 2u);
    EXPECT_TRUE(wrapped.fits);
    // Text that fits keeps its size; text that never fits gets the smallest allowed.
    EXPECT_FLOAT_EQ(LayoutText("hi", {100, 60}, s, kMeasure).fontSize, 40);
    s.minFontSize = 30;
    // At 30 the four words take four lines, 30 + 3 × 36 = 138 high, far over 60, so fits is false.
    const TextLayoutResult squeezed = LayoutText("the quick brown fox", {100, 60}, s, kMeasure);
    EXPECT_FLOAT_EQ(squeezed.fontSize, 30);
    EXPECT_FALSE(squeezed.fits);
}
