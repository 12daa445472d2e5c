#pragma once
#include "engine/input/WorldPicker.h"

#include <glm/glm.hpp>
#include <optional>

namespace pb {
class Camera;
class Collider;
class GameObject;
class World;
} // namespace pb

namespace game {

class GameElement;

/// What a finger presses in a level. A fingertip is wider than most drawings of a control (a
/// pin's ring is a few millimetres on a phone), so a control takes every touch within a
/// finger's half-width of its touch volume, whatever it looks like: a touch that meets no
/// control directly goes to the control met nearest to it within `FingerRadius`. Where the
/// touch falls inside two controls' volumes, the one whose parts lie nearer to it wins. A cart
/// takes a touch anywhere on its body for its floor.
namespace finger {

/// Half the width of a fingertip in pixels on a screen of `screen` pixels: 24 at 540×960
/// (9 mm across on a 6-inch phone), in proportion on other screens.
float Radius(glm::vec2 screen);

/// The control a collider is the touch volume (or a part) of: a pin, a shutter, a switch's
/// lever, a round gate, a disc, a platform handle, a magnet, a cart; null for anything else.
GameElement* ControlOf(const pb::Collider& collider);

/// Whether `element` is a control a finger works (pins, shutters, levers, gates, discs,
/// platform handles, magnets).
bool IsTouchControl(GameElement& element);

struct Pick {
    pb::Collider* collider = nullptr;
    GameElement* control = nullptr;
    glm::vec3 point{0.0f};
    /// How far from the touch (pixels) the ray that found it was cast.
    float pixels = 0;
};

/// The control under a finger at `screen` as `camera` sees the level; none when no control
/// lies within a finger's half-width.
std::optional<Pick> PickControl(pb::World& world, const pb::Camera& camera, glm::vec2 screen);

/// The pointer router's picker for the whole game: in a level, the control a finger presses
/// as above; elsewhere (and where no control is near) the first thing the ray meets.
pb::WorldPicker GamePicker();

/// Whether a finger is down on a control of the level now (the view holds still under it).
bool DownOnControl(pb::World& world);

} // namespace finger
} // namespace game
