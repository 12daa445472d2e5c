/*
 * Turns the pointer's state into touch, tap, hold, swipe and idle events. Update takes a sample
 * each frame and Tick works on it with a few timers and the `hold` flag. Init leaves input off,
 * and until SetInteractable(true) Tick returns at once with its timers frozen.
 */
#include "game/core/InputController.h"

#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace game {

void InputController::Init() {
    hold = false;
    interactable = false;
    holdTime = 0;
}

void InputController::Update() {
    PointerSample s;
    if (auto* input = world().GetSystem<pb::InputSystem>()) {
        s.down = input->pointerDown();
        s.pressed = input->pointerPressedThisFrame();
        s.released = input->pointerReleasedThisFrame();
        s.position = input->pointerPosition();
    }
    Tick(world().clock().deltaTime(), s);
}

pb::Ray InputController::GetCameraRay() const {
    pb::Camera* camera = pb::Camera::Main(world());
    auto* input = world().GetSystem<pb::InputSystem>();
    if (!camera || !input) return {};
    return camera->ScreenPointToRay(input->pointerPosition());
}

void InputController::Tick(float dt, const PointerSample& p) {
    if (!interactable) return;
    const glm::vec3 pos(p.position, 0.0f);
    timeTutorial -= dt;
    if (!hold) userDelay += dt;

    // Tested before the release branch below clears `hold`; after it, the end of every hold would
    // also count as a tap.
    if (OnTap.HasListeners() && p.released && !hold) {
        OnTap.Notify();
        holdTime = 0;
        userDelay = 0;
        if (UserDelay != 0 && OnUserDelay.HasListeners()) OnUserDelay.Notify(false);
    }
    if (p.pressed) {
        timeTutorial = 1.5f;
        holdStartPosition = pos;
        OnTouch.Notify();
    }
    if (p.down) {
        if (hold) {
            timeTutorial = 1.5f;
            OnHold.Notify();
        } else {
            holdTime += dt;
            // With frames of 0.06 s the fourth one, at 0.24, starts the hold; OnHold follows from
            // the next frame.
            if (holdTime > 0.2f) {
                hold = true;
                if (glm::distance(holdStartPosition, pos) < swipeMinDistance) OnHoldStart.Notify();
                if (OnHold.HasListeners()) {
                    userDelay = 0;
                    if (UserDelay != 0 && OnUserDelay.HasListeners()) OnUserDelay.Notify(false);
                }
            }
        }
    } else if (hold) {
        holdTime = 0;
        hold = false;
        // Distance is measured from the press: with the default of 100, a release 60 pixels away
        // ends the hold and one 140 away is a swipe.
        if (glm::distance(holdStartPosition, pos) < swipeMinDistance)
            OnHoldEnd.Notify();
        else
            OnSwipe.Notify();
        userDelay = 0;
    }
    // A UserDelay of 0 turns idle reports off; otherwise they repeat after each further delay
    // without input.
    if (UserDelay != 0 && userDelay > UserDelay) {
        userDelay = 0;
        OnUserDelay.Notify(true);
    }
    if (timeTutorial <= 0) {
        OnTutorial.Notify();
        timeTutorial = 1.5f;
    }
}

} // namespace game
