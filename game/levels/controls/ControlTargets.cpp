/*
 * Resolves a control's object to the part a press must land on and to a world point on that part.
 * TouchPoint goes through TouchObject first, so its answer is measured on the plate, pin or lever
 * and not on the control's root.
 */
#include "game/levels/controls/ControlTargets.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"

namespace game {

pb::GameObject& TouchObject(pb::GameObject& target) {
    if (auto* shutter = target.GetComponent<Zaslon>())
        if (pb::GameObject* plate = shutter->pin.Get()) return *plate;
    if (auto* cart = target.GetComponent<Vagon>())
        if (game::Pin* pin = cart->Pin.Get()) return pin->gameObject();
    if (auto* lever = target.GetComponent<Switch>())
        if (SwitchHandle* handle = lever->Handle.Get()) return handle->gameObject();
    // A control whose part handle is empty falls through to here and is touched itself.
    return target;
}

glm::vec3 TouchPoint(pb::GameObject& target) {
    pb::GameObject& touched = TouchObject(target);
    // The box centre is local to the touched object, so it has to go through its transform to
    // become a world point.
    if (auto* box = touched.GetComponent<pb::BoxCollider>(); box && box->isTrigger())
        return touched.transform().TransformPoint(box->center());
    return touched.transform().position();
}

} // namespace game
