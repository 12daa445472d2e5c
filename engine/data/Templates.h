#pragma once
#include "engine/data/TemplateRef.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace pb {

class GameObject;
class World;

/// A new copy of a template under `parent` (null: a root of the active scene) at a world
/// position, woken once every field and reference is in place. Null (and the error logged)
/// when the template cannot be built.
GameObject* Instantiate(World& world, const TemplateRef& ref, GameObject* parent, glm::vec3 position,
                        glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
/// The same for a template named by its content path ("templates/ball.json").
GameObject* Instantiate(World& world, const std::string& path, GameObject* parent, glm::vec3 position,
                        glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

} // namespace pb
