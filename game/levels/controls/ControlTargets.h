#pragma once
#include <glm/glm.hpp>

namespace pb {
class GameObject;
}

namespace game {

/// What a finger goes down on to work a control named by a level's recorded moves: a
/// shutter's plate, a cart's pin, a switch's lever; anything else is touched itself (a
/// gate's "TapUp"/"TapDown" marks, a platform's handle, a magnet, a disc).
pb::GameObject& TouchObject(pb::GameObject& target);

/// The world point a finger presses to touch `target`: the middle of its touch volume (the
/// trigger box on the touched object) when it has one, else where the object stands.
glm::vec3 TouchPoint(pb::GameObject& target);

} // namespace game
