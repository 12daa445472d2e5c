#pragma once
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace game {

/// A buoyancy volume: every ball inside gets `Force` as an impulse once per physics step.
class ArchimedForce : public pb::Component {
public:
    glm::vec3 Force{0.0f, 0.4f, 0.0f};

    void OnTriggerStay(pb::Collider& other) override;
};

} // namespace game
