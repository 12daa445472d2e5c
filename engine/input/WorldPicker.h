#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <optional>

namespace pb {

class GameObject;
class World;

/// The world object under a screen point, and where the pointer's ray met it.
struct WorldPick {
    GameObject* object = nullptr;
    glm::vec3 point{0.0f};
};

/// Finds the world object under a screen point (screen pixels, origin bottom-left).
using WorldPicker = std::function<std::optional<WorldPick>(World&, glm::vec2)>;

/// A ray from the main camera through the point into physics; the collider's object is the pick.
WorldPicker PhysicsPicker(uint32_t layerMask = ~0u, bool hitTriggers = true);

} // namespace pb
