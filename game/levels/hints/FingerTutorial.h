#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

/// The hint hand's loop: it grows in, taps twice, and shrinks away, again and again (about
/// 5.6 s a cycle). The timings are fixed; `startTime` and `secondTime` are kept for the data.
class FingerTutorial : public pb::Component {
  public:
    glm::vec3 startSize{0.0f};
    glm::vec3 secondSize{0.8f};
    glm::vec3 endSize{1.0f};
    float startTime = 0;
    float secondTime = 0;

    /// The rotation a press leans towards (Euler 40, 0, 0).
    static glm::quat PressRotation();

    void Start() override;

  private:
    pb::Routine Cycle();
    pb::Routine Loop();
    pb::Routine Scale(glm::vec3 from, glm::vec3 to, float rate);
    pb::Routine Press(glm::vec3 from, glm::vec3 to, glm::quat towards);
};

} // namespace game
