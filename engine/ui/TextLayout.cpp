/*
 * Breaks UTF-8 text into lines and places them in a box by alignment, shrinking the font when best
 * fit asks for it. LayoutText calls LayoutAt for each size it tries. LayoutAt splits the text at
 * '\n', lets a Breaker append the lines with their widths, then uses the finished line count to
 * work out the block height and set x and baseline. Widths come from the measurer, so the same
 * text can break differently with another one.
 */
#include "engine/ui/TextLayout.h"

#include <cmath>

namespace pb {

// The result is at least 1, so loops that step by it move on even over malformed bytes. It can
// point past the end when the text stops mid-sequence, so callers that slice must clamp.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

size_t Utf8PreviousBoundary(std::string_view s, size_t pos) {
    if (pos == 0) return 0;
    // Steps back over continuation bytes (10xxxxxx) until a lead byte or the start of the text.
    size_t p = pos - 1;
    while (p > 0 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
    return p;
}

float ApproxTextMeasurer::Advance(std::string_view utf8, float fontSize, bool bold) const {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size(); i += Utf8SequenceLength(static_cast<unsigned char>(utf8[i]))) ++count;
    return float(count) * fontSize * (bold ? 0.55f : 0.5f);
}

namespace {

// Absorbs float rounding, so text exactly as wide or as high as the box still counts as fitting.
constexpr float kSlack = 0.01f;

struct Breaker {
    std::string_view text;
    float size;
    bool bold;
    float maxWidth;
    const UiTextMeasurer& m;
    std::vector<TextLine>& out;

    float Width(size_t b, size_t e) const { return m.Advance(text.substr(b, e - b), size, bold); }
    void Emit(size_t b, size_t e) { out.push_back({b, e, 0, 0, Width(b, e)}); }

    /// The longest prefix of [b, e) that fits, at least one code point so progress is certain.
    size_t FitPrefix(size_t b, size_t e) const {
        size_t end = b + Utf8SequenceLength(static_cast<unsigned char>(text[b]));
        while (end < e) {
            const size_t next = end + Utf8SequenceLength(static_cast<unsigned char>(text[end]));
            // Measures the whole prefix again instead of adding up single advances, so the width
            // tested is the one Emit will store.
            if (Width(b, std::min(next, e)) > maxWidth + kSlack) break;
            end = std::min(next, e);
        }
        return std::min(end, e);
    }

    // Greedy wrapping: [ls, le) is the open line, and a word joins it while the span up to the
    // word's end still fits. At 5 units a character and a box of 30, "hello world" emits [0, 5)
    // and then [6, 11), leaving the space at the break in neither line.
    void Paragraph(size_t b, size_t e) {
        bool open = false;
        size_t ls = b, le = b;
        size_t i = b;
        while (i < e) {
            while (i < e && text[i] == ' ') ++i;
            if (i >= e) break;
            size_t ws = i;
            while (i < e && text[i] != ' ') ++i;
            const size_t we = i;
            if (open && Width(ls, we) <= maxWidth + kSlack) {
                le = we;
                continue;
            }
            if (open) Emit(ls, le);
            // Words wider than the box are cut where they overflow.
            while (Width(ws, we) > maxWidth + kSlack) {
                const size_t cut = FitPrefix(ws, we);
                // A single code point wider than the box cannot be cut further; it stays as the
                // open line and overflows.
                if (cut >= we) break;
                Emit(ws, cut);
                ws = cut;
            }
            ls = ws;
            le = we;
            open = true;
        }
        // A blank paragraph still yields an empty line, so it keeps its height in the block.
        if (open)
            Emit(ls, le);
        else
            out.push_back({b, b, 0, 0, 0});
    }
};

TextLayoutResult LayoutAt(std::string_view text, glm::vec2 box, const TextSettings& s, float size,
                          const UiTextMeasurer& m) {
    TextLayoutResult r;
    r.fontSize = size;
    Breaker br{text, size, s.bold, box.x, m, r.lines};
    size_t start = 0;
    while (true) {
        // A final '\n' gives one more empty paragraph, and empty text gives one line, so r.lines
        // is not empty when the height below subtracts 1 from its size.
        const size_t nl = text.find('\n', start);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (s.wrap)
            br.Paragraph(start, end);
        else
            br.Emit(start, end);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }

    const FontMetrics fm = m.Metrics(s.bold);
    const float advance = fm.lineHeight * s.lineSpacing * size;
    const float blockHeight = (fm.ascent + fm.descent) * size + advance * float(r.lines.size() - 1);
    const float ax = AnchorX(s.alignment), ay = AnchorY(s.alignment);
    // y runs up, so the top is the larger value. With a box 100 high, a block of 40 and ay 0.5,
    // the top is 70, leaving 30 above and 30 below.
    const float top = ay * box.y + (1 - ay) * blockHeight;
    float baseline = top - fm.ascent * size;
    r.fits = blockHeight <= box.y + kSlack;
    for (auto& line : r.lines) {
        line.x = (box.x - line.width) * ax;
        line.baseline = baseline;
        baseline -= advance;
        if (line.width > box.x + kSlack) r.fits = false;
    }
    return r;
}

} // namespace

TextLayoutResult LayoutText(std::string_view text, glm::vec2 box, const TextSettings& s, const UiTextMeasurer& m) {
    TextLayoutResult best = LayoutAt(text, box, s, s.fontSize, m);
    if (!s.bestFit || best.fits || s.minFontSize >= s.fontSize) return best;
    // Whole sizes downwards from the set size, like a designer would pick them; the smallest
    // allowed size is the last resort even when it still overflows.
    const int steps = int(std::floor(s.fontSize - s.minFontSize));
    // Binary search over how many whole units to take off, assuming that a smaller size fits
    // whenever a larger one does. From 48 down to 10 there are 38 steps, and the first try is 48 -
    // 19 = 29.
    int lo = 1, hi = steps, found = -1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        TextLayoutResult r = LayoutAt(text, box, s, s.fontSize - float(mid), m);
        if (r.fits) {
            found = mid;
            best = std::move(r);
            // A fit may not be the largest one, so the search goes on among the smaller
            // reductions.
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    // Also reached when the two sizes are less than one unit apart, since steps is then 0 and the
    // loop does not run.
    if (found < 0) best = LayoutAt(text, box, s, s.minFontSize, m);
    return best;
}

} // namespace pb
