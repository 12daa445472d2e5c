#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace pb {

/// One change of a touch this frame. The mouse is touch 0; fingers take touches 0 and 1 in
/// the order they went down. Positions are drawable pixels from the bottom-left corner, the
/// same space as Camera::WorldToScreen.
struct TouchEvent {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Down;
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f}; ///< movement since the previous event of this touch
    bool mouse = false;    ///< from the mouse rather than a finger
};

/// Keys that text fields and menus care about.
enum class KeyCode { Backspace, Delete, Enter, Left, Right, Home, End, Tab };

/// Everything the platform reported during one frame, in order within each list.
struct PlatformEvents {
    bool quit = false;
    /// Esc on a keyboard, the back button on a phone.
    bool back = false;
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;
    glm::ivec2 windowSize{0};   ///< window points (what the OS calls the size)
    glm::ivec2 drawableSize{0}; ///< pixels (larger than windowSize on HiDPI screens)
    std::vector<TouchEvent> touches;
    std::vector<KeyCode> keys;
    /// UTF-8 typed while text input is on.
    std::string text;
};

} // namespace pb
