#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/core/Translate.h"

#include <string>

namespace pb {

/// A text in its element's rect (sizes in canvas units). Not a raycast target by default, so
/// labels never swallow taps meant for what lies under them. Registered for data as "Text".
class UiText : public Graphic {
public:
    UiText() { raycastTarget = false; }

    /// The English source text; the player sees its translation (see `translate`).
    std::string text;
    /// Off for texts that are no words (numbers, glyphs) or are already in the player's
    /// language when set.
    bool translate = true;
    float fontSize = 48;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    glm::vec4 outlineColor{0, 0, 0, 1};
    /// Canvas units; 0 draws no outline.
    float outlineWidth = 0;
    bool wrap = true;
    /// Shrinks down to minFontSize until the text fits.
    bool bestFit = false;
    float minFontSize = 10;
    float lineSpacing = 1;

    void Draw(const UiDrawContext& ctx) override;
    /// The layout for a box (canvas units); reused while nothing changed.
    const TextLayoutResult& Layout(glm::vec2 box, const UiTextMeasurer& m);
    /// The text as the player sees it, in the current catalog's language.
    const std::string& shown() const { return shown_.Of(text, translate); }

private:
    struct Key {
        std::string text;
        glm::vec2 box{0.0f};
        TextSettings settings;
        const UiTextMeasurer* measurer = nullptr;
    };
    bool Matches(const Key& k, glm::vec2 box, const TextSettings& s, const UiTextMeasurer& m) const;
    TextSettings Settings() const;
    Key key_;
    bool cached_ = false;
    TextLayoutResult layout_;
    mutable ShownText shown_;
};

} // namespace pb
