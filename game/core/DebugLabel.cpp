/*
 * Draws a translucent rounded box, then the text centred on top of it; the order matters because
 * later drawing covers earlier.
 */
#include "game/core/DebugLabel.h"

#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"

namespace game {

void DrawDebugLabel(pb::DrawList2D& list, float screenHeight, const std::string& text) {
    // On a 1080-pixel-high screen the box spans y 980 to 1080.
    const pb::Rect box{0, screenHeight - 100, 300, 100};
    pb::ShapeStyle style;
    style.border = 2;
    style.borderColor = {1, 1, 1, 0.6f};
    list.RoundedRect(box, 6, {0.1f, 0.1f, 0.12f, 0.75f}, style);
    const std::shared_ptr<pb::Font> font = pb::Font::Default(false);
    // Without a font the empty box remains.
    if (!font) return;
    pb::TextStyle textStyle;
    textStyle.size = 40;
    textStyle.align = pb::HAlign::Center;
    textStyle.valign = pb::VAlign::Middle;
    list.Text(*font, text, box, textStyle);
}

} // namespace game
