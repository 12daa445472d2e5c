#pragma once
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiTypes.h"

#include <string_view>
#include <vector>

namespace pb {

struct TextSettings {
    float fontSize = 48;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    /// Shrinks the size (down to minFontSize) until the text fits its box.
    bool bestFit = false;
    float minFontSize = 10;
    float lineSpacing = 1;
};

/// One laid-out line: bytes [begin, end) of the text, placed relative to the box's bottom-left.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    float x = 0;
    float baseline = 0;
    float width = 0;
};

struct TextLayoutResult {
    float fontSize = 0;
    std::vector<TextLine> lines;
    /// False when even the smallest allowed size overflows the box.
    bool fits = true;
};

/// Breaks `text` into lines for a box of `box` units (at spaces, inside over-long words when
/// wrapping; always at '\n') and places them by the alignment.
TextLayoutResult LayoutText(std::string_view text, glm::vec2 box, const TextSettings& s, const UiTextMeasurer& m);

/// Byte length of the UTF-8 sequence starting with `lead` (1 for stray continuation bytes).
size_t Utf8SequenceLength(unsigned char lead);
/// Byte offset of the code point before `pos` (0 at the start).
size_t Utf8PreviousBoundary(std::string_view s, size_t pos);

} // namespace pb
