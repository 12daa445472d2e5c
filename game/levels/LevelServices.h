#pragma once
#include "game/core/GameServices.h"
#include "game/core/SoundIds.h"

#include <functional>
#include <glm/glm.hpp>

namespace pb {
class Component;
class GameObject;
} // namespace pb

namespace game {

class BallGameScene;
class GameC;
struct SaveLoadData;

/// How level elements reach the controller's managers. Every call is a no-op when the
/// controller or the manager is missing, so an element works in a bare test world too.
namespace levels {

BallGameScene* CurrentScene();
using game::Record;
/// The player's level number (1 without a controller).
int CurrentLevel();

using game::PlaySound;
void PlayEffect(EffectsCollection effect, glm::vec3 position, pb::GameObject* parent);
void HapticLight();
void HapticWarning();
void HapticHeavy();

/// Runs `fn` after `seconds` on the controller, so it survives the level's deactivation;
/// without a controller `owner` runs it.
void DelayInvoke(pb::Component& owner, float seconds, std::function<void()> fn);

/// World point under the screen position (x, y) in the plane of the world origin, as seen
/// by the level's camera; the input itself when there is no level camera.
glm::vec3 ScreenToWorld(glm::vec2 screen);

} // namespace levels
} // namespace game
