/*
 * Draws a text element line by line from a cached layout in canvas units, which is redone only
 * when the displayed words, box, settings or measurer differ from the stored key; colour and
 * outline changes reuse it.
 */
#include "engine/ui/UiText.h"

namespace pb {

TextSettings UiText::Settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    s.bold = bold;
    s.alignment = alignment;
    s.wrap = wrap;
    s.bestFit = bestFit;
    s.minFontSize = minFontSize;
    s.lineSpacing = lineSpacing;
    return s;
}

// Compares the translated words, so a changed translation also forces a new layout. A field added
// to Settings() must be compared here too, or changing it leaves a stale layout.
bool UiText::Matches(const Key& k, glm::vec2 box, const TextSettings& s, const UiTextMeasurer& m) const {
    const TextSettings& o = k.settings;
    return cached_ && k.measurer == &m && k.box == box && k.text == shown_.Of(text, translate) && o.fontSize == s.fontSize &&
           o.bold == s.bold && o.alignment == s.alignment && o.wrap == s.wrap && o.bestFit == s.bestFit &&
           o.minFontSize == s.minFontSize && o.lineSpacing == s.lineSpacing;
}

const TextLayoutResult& UiText::Layout(glm::vec2 box, const UiTextMeasurer& m) {
    const TextSettings s = Settings();
    if (!Matches(key_, box, s, m)) {
        const std::string& words = shown();
        layout_ = LayoutText(words, box, s, m);
        key_ = {words, box, s, &m};
        cached_ = true;
    }
    return layout_;
}

void UiText::Draw(const UiDrawContext& ctx) {
    if (text.empty() || color.a <= 0) return;
    const TextLayoutResult& l = Layout(ctx.rect.size(), ctx.text);
    const float ppu = ctx.pixelsPerUnit();
    for (const TextLine& line : l.lines) {
        if (line.end == line.begin) continue;
        UiTextRun run;
        // The line's byte offsets index the translated string that was laid out, not `text`.
        run.text = std::string_view(shown()).substr(line.begin, line.end - line.begin);
        run.origin = ctx.toScreen.Apply(ctx.rect.min() + glm::vec2(line.x, line.baseline));
        // Uses the layout's size, which best fit may have shrunk: 40 units at 0.5 pixels per unit
        // gives 20 pixels.
        run.fontSize = l.fontSize * ppu;
        run.bold = bold;
        run.color = color;
        run.outlineColor = outlineColor;
        run.outlineWidth = outlineWidth * ppu;
        ctx.painter.DrawText(run);
    }
}

} // namespace pb
