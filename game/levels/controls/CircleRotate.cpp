#include "game/levels/controls/CircleRotate.h"

#include "engine/core/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/LevelServices.h"
#include "game/levels/controls/ControlShake.h"

namespace game {

glm::quat CircleRotate::Rest(bool direction) { return pb::EulerToQuat({0, 0, direction ? 180.0f : 0.0f}); }

// At 0° the next turn goes to 180° (anticlockwise unless `Clockwise`); at 180° it goes back.
float CircleRotate::NextSweep() const { return (Direction == Clockwise) ? 180.0f : -180.0f; }

void CircleRotate::ShowWay() {
    pb::GameObject* arrow = Arrow.Get();
    if (!arrow) return;
    if (!arrowRead_) {
        arrowRead_ = true;
        arrowPosition_ = arrow->transform().localPosition();
        arrowRotation_ = arrow->transform().localRotation();
    }
    const bool asPlaced = !Direction; // the next turn is the one from 0° to 180°
    // Mirrored across the disc's vertical plane: x turns round, and so does the way it points.
    const glm::vec3 p = arrowPosition_;
    const glm::quat q = arrowRotation_;
    arrow->transform().SetLocalPosition(asPlaced ? p : glm::vec3(-p.x, p.y, p.z));
    arrow->transform().SetLocalRotation(asPlaced ? q : glm::quat(q.w, q.x, -q.y, -q.z));
}

void CircleRotate::Init() {
    GameElement::Init();
    interactable = false;
    turn_.Cancel();
    if (GameElement* body = Body.Get()) body->transform().SetLocalRotation(Rest(Direction));
    ShowWay();
}

void CircleRotate::OnPointerDown(const pb::PointerEvent& e) { startPoint = levels::ScreenToWorld(e.position); }

void CircleRotate::OnPointerUp(const pb::PointerEvent&) { Tap(); }

void CircleRotate::Tap() {
    GameElement* body = Body.Get();
    if (!body) return;
    if (!interactable || turn_.running()) {
        ControlShake::Refuse(gameObject());
        return;
    }
    interactable = false;
    const float sweep = NextSweep();
    Direction = !Direction;
    levels::PlaySound(SoundCollection::tap);
    // Half a turn either way ends at the same rest; the sweep goes the way the arrow shows.
    // The camera sees world x to the right and y up, so a positive turn about z is anticlockwise.
    turn_.StartSweep(body->gameObject(), {0, 0, 1}, sweep, Rest(Direction), kTurnSeconds, EaseType::easeInOutSine);
}

void CircleRotate::FixedUpdate() {
    if (!turn_.Step(world().clock().fixedDeltaTime)) return;
    ShowWay();
    OnPinOpen.Notify();
    interactable = true;
}

} // namespace game
