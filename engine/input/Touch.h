#pragma once
#include <glm/glm.hpp>

namespace pb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

/// One touch as this frame sees it (the mouse is touch 0).
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f}; ///< screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};    ///< movement since the previous frame
    glm::vec2 pressPosition{0.0f};
    double startTime = 0; ///< unscaled seconds

    bool held() const { return phase != TouchPhase::Ended && phase != TouchPhase::Cancelled; }
};

} // namespace pb
