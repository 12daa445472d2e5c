#pragma once
#include <string>

namespace pb {
class DrawList2D;
}

namespace game {

/// The state machines' debug overlay: a button-styled label in the top-left 300×100 pixels
/// with 40-pixel text. `screenHeight` turns the top-left placement into the list's
/// bottom-left pixels.
void DrawDebugLabel(pb::DrawList2D& list, float screenHeight, const std::string& text);

} // namespace game
