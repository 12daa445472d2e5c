/*
 * Turns each frame's touches into pulls on pins. Update passes on the touches whose id fits `pins`
 * and whose press did not start on the UI. HandleTouch looks for a pin when a press begins, stores
 * it in that finger's slot, and sends later moves and the release to the stored pin without
 * picking again. Update sets `cam` first, since a beginning press needs it to pick.
 */
#include "game/levels/controls/TouchController.h"

#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelServices.h"
#include "game/levels/controls/FingerPick.h"
#include "game/levels/controls/Pin.h"

#include <limits>

namespace game {

void TouchController::Update() {
    BallGameScene* scene = levels::CurrentScene();
    auto* input = world().GetSystem<pb::InputSystem>();
    if (!scene || !input) return;
    cam = scene->SceneCamera;
    for (int i = 0; i < input->touchCount(); ++i) {
        const pb::Touch& touch = input->GetTouch(i);
        if (touch.id < 0 || touch.id >= static_cast<int>(pins.size())) continue;
        if (input->pressStartedOnUi(touch.id)) continue;
        HandleTouch(touch.id, touch);
    }
}

void TouchController::HandleTouch(int finger, const pb::Touch& touch) {
    auto& slot = pins[static_cast<size_t>(finger)];
    const glm::vec3 at(touch.position, 0.0f);
    switch (touch.phase) {
    case pb::TouchPhase::Began: {
        pb::Camera* camera = cam.Get();
        if (!camera) return;
        // A finger, not a point: the pin (or cart) it lands on or beside (finger::PickControl).
        const auto pick = finger::PickControl(world(), *camera, touch.position);
        // Cleared before the result is tested, so a press that finds nothing leaves `hit` empty.
        hit.reset();
        if (!pick) return;
        hit = pb::RaycastHit{pick->collider, pick->point, glm::vec3(0), 0};
        Pin* pin = dynamic_cast<Pin*>(pick->control);
        // A control that is not a pin still fills `hit` but takes no slot.
        if (!pin) return;
        slot = pin;
        pin->Click(at);
        break;
    }
    case pb::TouchPhase::Moved:
        if (Pin* pin = slot.Get()) pin->Hold(at);
        break;
    case pb::TouchPhase::Ended:
        if (Pin* pin = slot.Get()) pin->ClickEnded(at);
        slot = nullptr;
        break;
    case pb::TouchPhase::Stationary:
    case pb::TouchPhase::Cancelled: break;
    }
}

} // namespace game
