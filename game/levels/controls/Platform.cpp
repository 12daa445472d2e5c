/*
 * Runs a platform held by up to two handles, each of which gives up its joint when tapped and
 * slides out of view. The platform listens to its handles only while it is unlocked. A tapped
 * handle notifies the platform, which locks both handles and stops listening, so one release is
 * accepted per unlocking. A separate plank component copies another object's pose on every physics
 * step.
 */
#include "game/levels/controls/Platform.h"

#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/LevelServices.h"
#include "game/levels/controls/ControlShake.h"

namespace game {

void PlatformHandle::Init() {
    GameElement::Init();
    interactable = false;
}

void PlatformHandle::OnPointerDown(const pb::PointerEvent& e) { startPoint = levels::ScreenToWorld(e.position); }

void PlatformHandle::OnPointerUp(const pb::PointerEvent&) { Tap(); }

bool PlatformHandle::Holding() const {
    const pb::FixedJoint* joint = Fixed.Get();
    return joint && joint->isActiveAndEnabled();
}

void PlatformHandle::Tap() {
    if (!interactable) {
        // A handle already pulled is on its way out: nothing to answer.
        if (!released_) ControlShake::Refuse(gameObject());
        return;
    }
    interactable = false;
    // Set before the listeners run, so a further tap on this handle is ignored quietly instead of
    // being answered with a shake.
    released_ = true;
    OnRelease.Notify(*this);
    OnPinOpen.Notify();
    levels::PlaySound(SoundCollection::remove_stock);
    // The joint goes after both events have been sent, so listeners are called before its
    // destruction is requested.
    if (pb::FixedJoint* joint = Fixed.Get()) world().Destroy(joint);
    pb::Handle<PlatformHandle> self(this);
    Move(transform().localPosition(), Out, kPullSeconds, EaseType::easeInOutSine, [self] {
        if (PlatformHandle* h = self.Get()) h->SetVisible(false);
    });
}

void Platform::Init() {
    GameElement::Init();
    if (PlatformHandle* h = Left.Get()) h->Init();
    if (PlatformHandle* h = Right.Get()) h->Init();
    SetInteractable(false);
}

void Platform::SetInteractable(bool v) {
    // A repeated value changes nothing, so the handles are neither set nor subscribed again.
    if (v == interactable) return;
    interactable = v;
    pb::Handle<Platform> self(this);
    auto listen = [&](PlatformHandle* h, pb::ListenerId& id) {
        if (!h) return;
        h->SetInteractable(v);
        // An id of 0 means no subscription. Removing the old one before adding another leaves at
        // most one listener per handle.
        if (id) h->OnRelease.Unsubscribe(id);
        id = 0;
        if (v)
            id = h->OnRelease.Subscribe([self](PlatformHandle& released) {
                if (Platform* p = self.Get()) p->OnReleaseHandle(released);
            });
    };
    listen(Left.Get(), leftListener_);
    listen(Right.Get(), rightListener_);
}

void Platform::OnReleaseHandle(PlatformHandle&) { SetInteractable(false); }

void PlatformPlank::OnEnable() {
    auto* physics = world().GetSystem<pb::PhysicsWorld>();
    // A listener id that is still set means the plank already follows; subscribing again would
    // lose the id needed to unsubscribe.
    if (!physics || stepListener_) return;
    pb::Handle<PlatformPlank> self(this);
    stepListener_ = physics->OnPhysicsStep.Subscribe([self] {
        if (PlatformPlank* p = self.Get()) p->Follow();
    });
    // Takes the pose at once, without waiting for the next physics step.
    Follow();
}

void PlatformPlank::OnDisable() {
    if (auto* physics = world().GetSystem<pb::PhysicsWorld>(); physics && stepListener_)
        physics->OnPhysicsStep.Unsubscribe(stepListener_);
    // Cleared so that the next OnEnable subscribes again.
    stepListener_ = 0;
}

void PlatformPlank::Follow() {
    if (pb::GameObject* plank = parentPlank.Get())
        transform().SetPositionAndRotation(plank->transform().position(), plank->transform().rotation());
}

} // namespace game
