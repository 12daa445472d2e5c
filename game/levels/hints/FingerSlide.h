#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace game {

/// The hint hand for a control that is slid and held (a shutter): it grows in, presses, slides
/// along `slide` (world units), holds there a moment, lifts and starts again.
class FingerSlide : public pb::Component {
public:
    static constexpr float kGrowSeconds = 0.4f;
    static constexpr float kPressSeconds = 0.25f;
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kHoldSeconds = 0.8f;

    glm::vec3 startSize{0.2f};
    glm::vec3 secondSize{1.1f};
    glm::vec3 endSize{1.5f};
    /// The way and length of the slide, in world units.
    glm::vec3 slide{0, 2, 0};

    void Start() override;

private:
    pb::Routine Loop();
    pb::Routine Ease(glm::vec3 fromScale, glm::vec3 toScale, glm::vec3 fromAt, glm::vec3 toAt, float seconds);

    glm::vec3 home_{0.0f};
};

} // namespace game
