/*
 * Turns a tap on the lever into a timed swing. The handle's click reaches ActivateSwitch, which
 * locks the switch, flips `Open` and starts the turn; FixedUpdate advances it and, when the turn
 * ends, tells OnPinOpen and unlocks again. Init leaves the switch locked, so it takes no tap until
 * SetInteractable(true) is called.
 */
#include "game/levels/controls/Switch.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/LevelServices.h"
#include "game/levels/controls/ControlShake.h"

namespace game {

void SwitchHandle::OnPointerDown(const pb::PointerEvent& e) { startPoint = levels::ScreenToWorld(e.position); }

void SwitchHandle::OnPointerUp(const pb::PointerEvent&) { Tap(); }

void SwitchHandle::Tap() {
    if (Interactable)
        OnClick.Notify();
    else
        ControlShake::Refuse(gameObject());
}

glm::quat Switch::Position(bool open) const { return pb::EulerToQuat({0, 0, open ? rotatingAngle : 0}); }

void Switch::Init() {
    GameElement::Init();
    SetInteractable(false);
    turn_.Cancel();
    SwitchHandle* handle = Handle.Get();
    if (!handle) return;
    handle->transform().SetLocalRotation(Position(Open));
    // Init may run again (a level restarted in place): one listener, not one per Init.
    if (clickListener_) handle->OnClick.Unsubscribe(clickListener_);
    // The callback holds a handle rather than `this`, so a click after the switch is gone does
    // nothing.
    pb::Handle<Switch> self(this);
    clickListener_ = handle->OnClick.Subscribe([self] {
        if (Switch* s = self.Get()) s->ActivateSwitch();
    });
}

void Switch::SetInteractable(bool v) {
    interactable = v;
    if (SwitchHandle* handle = Handle.Get()) handle->Interactable = v;
}

void Switch::ActivateSwitch() {
    SwitchHandle* handle = Handle.Get();
    if (!handle || turn_.running()) return;
    SetInteractable(false);
    // Flipped before the swing starts, so while it runs `Open` already names the side being swung
    // to.
    Open = !Open;
    levels::PlaySound(SoundCollection::tap);
    turn_.Start(handle->gameObject(), Position(Open), kSwingSeconds, EaseType::easeOutBounce);
}

void Switch::FixedUpdate() {
    if (!turn_.Step(world().clock().fixedDeltaTime)) return;
    OnPinOpen.Notify();
    SetInteractable(true);
}

} // namespace game
