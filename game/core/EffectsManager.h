#pragma once
#include "engine/data/TemplateRef.h"
#include "engine/scene/Component.h"
#include "game/core/SoundIds.h"

#include <glm/glm.hpp>
#include <vector>

namespace pb {
class GameObject;
}

namespace game {

/// Spawns particle effects by identifier; the copies remove themselves.
class EffectsManager : public pb::Component {
  public:
    /// One template per identifier, in EffectsCollection order.
    std::vector<pb::TemplateRef> Effects;

    /// A copy at world position `pos`, unrotated, under `parent` so it leaves with that scene.
    pb::GameObject* Play(EffectsCollection effect, glm::vec3 pos, pb::GameObject* parent);
};

} // namespace game
