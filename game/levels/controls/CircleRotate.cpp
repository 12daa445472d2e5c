#include "game/levels/controls/CircleRotate.h"

#include "engine/core/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/LevelServices.h"

namespace game {

glm::quat CircleRotate::Rest(bool direction) { return pb::EulerToQuat({0, 0, direction ? 180.0f : 0.0f}); }

void CircleRotate::Init() {
    GameElement::Init();
    interactable = false;
    turn_.Cancel();
    if (GameElement* body = Body.Get()) body->transform().SetLocalRotation(Rest(Direction));
}

void CircleRotate::OnPointerDown(const pb::PointerEvent& e) { startPoint = levels::ScreenToWorld(e.position); }

void CircleRotate::OnPointerUp(const pb::PointerEvent&) { Tap(); }

void CircleRotate::Tap() {
    GameElement* body = Body.Get();
    if (!interactable || turn_.running() || !body) return;
    interactable = false;
    Direction = !Direction;
    levels::PlaySound(SoundCollection::tap);
    // Half a turn either way ends at the same rest; the sweep keeps the way round the arrow shows.
    // The camera sees world x to the right and y up, so a positive turn about z is anticlockwise.
    turn_.StartSweep(body->gameObject(), {0, 0, 1}, Clockwise ? -180.0f : 180.0f, Rest(Direction), kTurnSeconds,
                     EaseType::easeInOutSine);
}

void CircleRotate::FixedUpdate() {
    if (!turn_.Step(world().clock().fixedDeltaTime)) return;
    OnPinOpen.Notify();
    interactable = true;
}

} // namespace game
