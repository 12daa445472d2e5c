/*
 * Turns taps into swings of a gate's wing pairs. The height of a tap's release picks the pair,
 * flips its open flag and starts two turns, which the physics steps advance until an end is
 * reported and taps count again. Both pairs share those two turns, so only one pair may swing at a
 * time.
 */
#include "game/levels/controls/CircleGate.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/LevelServices.h"
#include "game/levels/controls/ControlShake.h"

namespace game {

namespace {
glm::quat AboutZ(float degrees) { return pb::EulerToQuat({0, 0, degrees}); }
} // namespace

// The upper wings open upwards (left turns +a, right -a), the lower ones downwards.
void CircleGate::SetPair(bool up, bool open, bool animate) {
    const float a = open ? openAngle : 0;
    pb::GameObject* left = (up ? gateUpLeft : gateDownLeft).Get();
    pb::GameObject* right = (up ? gateUpRight : gateDownRight).Get();
    // With openAngle 50, opening the upper pair targets +50 left and -50 right; the lower pair
    // mirrors that.
    const glm::quat l = AboutZ(up ? a : -a), r = AboutZ(up ? -a : a);
    if (!animate) {
        if (left) left->transform().SetLocalRotation(l);
        if (right) right->transform().SetLocalRotation(r);
        return;
    }
    if (left) left_.Start(*left, l, kSwingSeconds, EaseType::easeInOutSine);
    if (right) right_.Start(*right, r, kSwingSeconds, EaseType::easeInOutSine);
}

void CircleGate::Init() {
    GameElement::Init();
    // Taps are refused after a reset until SetInteractable(true) is called.
    interactable = false;
    left_.Cancel();
    right_.Cancel();
    SetPair(false, gateDownOpen, false);
    SetPair(true, gateUpOpen, false);
}

void CircleGate::OnPointerDown(const pb::PointerEvent& e) { startPoint = levels::ScreenToWorld(e.position); }

void CircleGate::OnPointerUp(const pb::PointerEvent& e) { Tap(levels::ScreenToWorld(e.position).y); }

void CircleGate::Tap(float worldY) {
    // SetInteractable(true) can arrive mid-swing, so the flag alone is not enough.
    if (!interactable || Swinging()) {
        ControlShake::Refuse(gameObject());
        return;
    }
    interactable = false;
    levels::PlaySound(SoundCollection::tap);
    const bool up = worldY > transform().position().y;
    bool& open = up ? gateUpOpen : gateDownOpen;
    open = !open;
    SetPair(up, open, true);
    // A gate without wings has nothing to wait for.
    if (!Swinging()) interactable = true;
}

void CircleGate::FixedUpdate() {
    const float dt = world().clock().fixedDeltaTime;
    // Stepped separately because a short-circuiting || would skip the right wing's step when the
    // left one ends.
    const bool leftEnded = left_.Step(dt);
    const bool rightEnded = right_.Step(dt);
    if (leftEnded || rightEnded) interactable = true;
}

} // namespace game
