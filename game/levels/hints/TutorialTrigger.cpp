/*
 * Runs a one-time lesson on a single control. A ball entering the volume spends the trigger, and
 * the hint fires at once or, if play has not begun, from Update when it does. Firing locks the
 * level's controls, frees the taught one and puts up the hand. The end comes either from the
 * control's own event or from Update, which polls the controls that have none subscribed here;
 * both lead to EndTutor, which `showing_` lets through once, and the controls unlock after a
 * delay.
 */
#include "game/levels/hints/TutorialTrigger.h"

#include "engine/core/Log.h"
#include "engine/data/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Magnet.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"
#include "game/levels/hints/FingerSlide.h"

namespace game {

namespace {
const glm::vec3 kBack(0, 0, -1);
const glm::vec3 kDown(0, -1, 0);
const glm::vec3 kLeft(-1, 0, 0);
/// How far below the top a shutter's plate counts as open.
constexpr float kShutterOpenSlack = 0.3f;
/// A gate half's hand stands this far from the gate's middle, along the gate's up.
constexpr float kGateHalf = 0.7f;

// Packs both halves into 0 to 3, so a swing of either half changes the number: only the lower open
// gives 2, both open give 3.
int GateState(const CircleGate& gate) { return (gate.gateUpOpen ? 1 : 0) + (gate.gateDownOpen ? 2 : 0); }
} // namespace

// The order of the tests is the priority: a trigger with both a pin and a gate set teaches the
// pin. The other methods switch on this result, so they agree on the target.
TutorialTrigger::Taught TutorialTrigger::Target() const {
    if (targetPin) return Taught::Pin;
    if (cirpleTarget) return Taught::Disc;
    if (targetSwitch) return Taught::Switch;
    if (targetHandle) return Taught::Handle;
    if (targetShutter) return Taught::Shutter;
    if (targetCart) return Taught::Cart;
    if (targetGate) return Taught::Gate;
    if (targetMagnet) return Taught::Magnet;
    return Taught::None;
}

const GameElement* TutorialTrigger::TargetElement() const {
    switch (Target()) {
    case Taught::Pin:
        return targetPin.Get();
    case Taught::Disc:
        return cirpleTarget.Get();
    case Taught::Switch:
        return targetSwitch.Get();
    case Taught::Handle:
        return targetHandle.Get();
    case Taught::Shutter:
        return targetShutter.Get();
    case Taught::Cart:
        return targetCart.Get();
    case Taught::Gate:
        return targetGate.Get();
    case Taught::Magnet:
        return targetMagnet.Get();
    case Taught::None:
        break;
    }
    return nullptr;
}

// Tells a control that is spent from one that has gone. A missing target gives false here, as do
// the kinds with no final state, such as a gate or a magnet.
bool TutorialTrigger::TargetUsedUp() const {
    if (const Pin* pin = targetPin.Get(); Target() == Taught::Pin && pin) return pin->Opened();
    if (const PlatformHandle* h = targetHandle.Get(); Target() == Taught::Handle && h) return h->Released();
    if (const Vagon* cart = targetCart.Get(); Target() == Taught::Cart && cart)
        return !cart->Pin || cart->Pin->Opened();
    return false;
}

bool TutorialTrigger::TargetUsable() const {
    const GameElement* e = TargetElement();
    return e && e->gameObject().activeInHierarchy() && !TargetUsedUp();
}

// Falls back to the trigger's own place when the target is gone. Otherwise the hand stands one
// unit nearer the viewer, plus an offset by kind: a disc at (2, 5, 0) puts it at (2, 3.5, -1).
glm::vec3 TutorialTrigger::HandPosition() const {
    const GameElement* e = TargetElement();
    if (!e) return transform().position();
    const glm::vec3 at = e->transform().position() + kBack;
    switch (Target()) {
    case Taught::Disc:
        return at + 1.5f * kDown;
    case Taught::Handle:
        return at + 3.0f * kLeft;
    case Taught::Shutter:
        if (const pb::GameObject* plate = targetShutter->pin.Get()) return plate->transform().position() + kBack;
        return at;
    case Taught::Cart:
        if (const Pin* floor = targetCart->Pin.Get()) return floor->transform().position() + kBack;
        return at;
    case Taught::Gate: {
        // The gate's own up is used, not the world's, so the hand stays on the chosen half when
        // the gate is turned.
        const glm::vec3 up = e->transform().rotation() * glm::vec3(0, 1, 0);
        return at + (gateUpper ? kGateHalf : -kGateHalf) * up;
    }
    default:
        return at;
    }
}

void TutorialTrigger::OnTriggerEnter(pb::Collider& other) {
    if (!ready || Target() == Taught::None) return;
    if (!other.gameObject().GetComponent<Ball>()) return;
    // Cleared before the check on play, so later balls cannot fire the hint again while it waits.
    // Colliders without a Ball return earlier and leave it armed.
    ready = false;
    // Balls may settle in the volume before play starts; the start of play unlocks every
    // control, so the hint waits for it rather than be undone by it.
    if (BallGameScene* scene = gameScene.Get(); scene && !scene->started) {
        waitingForPlay_ = true;
        return;
    }
    Fire();
}

void TutorialTrigger::Fire() {
    // Nothing left to teach: the player found the control on their own.
    if (!TargetUsable()) return;
    BallGameScene* scene = gameScene.Get();
    if (!scene) return;
    // Everything is locked first and the taught control freed after; the other way round, this
    // call would lock that control too. The checks above come before it, so giving up there leaves
    // the controls as they were.
    scene->OnControls(false);
    switch (Target()) {
    case Taught::Pin:
        targetPin->SetInteractable(true);
        // The callback holds a bare `this`, and the second argument names the owner by which
        // StopListening later removes it.
        targetPin->OnPinOpen.Subscribe([this] { EndTutor(); }, this);
        break;
    case Taught::Disc:
        cirpleTarget->SetInteractable(true);
        cirpleTarget->OnPinOpen.Subscribe([this] { EndTutorCircle(); }, this);
        break;
    case Taught::Switch:
        targetSwitch->SetInteractable(true); // frees its handle too
        targetSwitch->OnPinOpen.Subscribe([this] { EndTutor(); }, this);
        break;
    case Taught::Handle:
        targetHandle->SetInteractable(true);
        targetHandle->OnPinOpen.Subscribe([this] { EndTutor(); }, this);
        break;
    case Taught::Shutter:
        break; // a shutter takes the finger whenever it comes
    case Taught::Cart:
        targetCart->SetInteractable(true); // keeps it on its way and frees its floor
        if (Pin* floor = targetCart->Pin.Get()) floor->OnPinOpen.Subscribe([this] { EndTutor(); }, this);
        break;
    case Taught::Gate:
        targetGate->SetInteractable(true);
        // Learnt compares against this snapshot, so what counts is a change from the state at
        // firing, not a particular position.
        stateAtFire_ = GateState(*targetGate);
        break;
    case Taught::Magnet:
        targetMagnet->SetInteractable(true);
        stateAtFire_ = int(targetMagnet->MagnetDirection);
        break;
    case Taught::None:
        return;
    }
    showing_ = true;
    pb::log::Debug("hint: showing the hand at {}", TargetElement() ? TargetElement()->gameObject().name() : "");
    // The hand rides a cart as it goes; elsewhere it stands by the trigger.
    pb::GameObject* parent = Target() == Taught::Cart ? &targetCart->gameObject() : &gameObject();
    _currTutor = pb::Instantiate(world(), tutorTemplate, parent, HandPosition());
    // The slide is the world-space path from the lower cap to the upper one, so the hand's travel
    // fits this shutter: caps at heights 1 and 3 give a slide of 2 upwards. Without both caps the
    // template's own slide stays.
    if (Target() == Taught::Shutter)
        if (pb::GameObject* hand = _currTutor.Get())
            if (auto* slide = hand->GetComponent<FingerSlide>(); slide && targetShutter->capUp && targetShutter->capDown)
                slide->slide = targetShutter->capUp->transform().position() - targetShutter->capDown->transform().position();
}

bool TutorialTrigger::Learnt() const {
    switch (Target()) {
    case Taught::Shutter: {
        const Zaslon* shutter = targetShutter.Get();
        const pb::GameObject* plate = shutter ? shutter->pin.Get() : nullptr;
        const pb::GameObject* up = shutter ? shutter->capUp.Get() : nullptr;
        // Both heights are local, so they compare rightly only while plate and cap share a parent.
        // With the cap at 2.0 the plate counts as open from 1.7.
        return plate && up && plate->transform().localPosition().y >= up->transform().localPosition().y - kShutterOpenSlack;
    }
    case Taught::Gate:
        return targetGate && GateState(*targetGate) != stateAtFire_;
    case Taught::Magnet:
        return targetMagnet && int(targetMagnet->MagnetDirection) != stateAtFire_;
    default:
        return false; // the others tell when they are used
    }
}

void TutorialTrigger::Update() {
    if (waitingForPlay_) {
        BallGameScene* scene = gameScene.Get();
        if (!scene) {
            waitingForPlay_ = false;
        } else if (scene->started) {
            waitingForPlay_ = false;
            Fire();
        }
    }
    // The taught control vanished under the hand (a blast, a restart of its part): hand back.
    // A pin or handle already on its way out is left to tell its end.
    if (showing_ && !TargetUsable() && !TargetUsedUp()) EndTutor();
    // `showing_` is read again because the line above may just have ended the hint.
    if (showing_ && Learnt()) EndTutor();
}

// Covers each kind of control that Fire subscribes to. Shutter, gate and magnet are absent because
// they are polled instead.
void TutorialTrigger::StopListening() {
    if (Pin* pin = targetPin.Get()) pin->OnPinOpen.UnsubscribeOwner(this);
    if (CircleRotate* disc = cirpleTarget.Get()) disc->OnPinOpen.UnsubscribeOwner(this);
    if (Switch* lever = targetSwitch.Get()) lever->OnPinOpen.UnsubscribeOwner(this);
    if (PlatformHandle* handle = targetHandle.Get()) handle->OnPinOpen.UnsubscribeOwner(this);
    if (Vagon* cart = targetCart.Get())
        if (Pin* floor = cart->Pin.Get()) floor->OnPinOpen.UnsubscribeOwner(this);
}

void TutorialTrigger::EndTutorCircle() {
    if (CircleRotate* disc = cirpleTarget.Get()) disc->OnPinOpen.UnsubscribeOwner(this);
    EndTutor();
}

// An event and the polling in Update can both arrive here. The flag is cleared before anything
// else, so a second call returns at once and only one unlock is scheduled.
void TutorialTrigger::EndTutor() {
    if (!showing_) return;
    showing_ = false;
    StopListening();
    if (pb::GameObject* hand = _currTutor.Get()) world().Destroy(hand);
    _currTutor = nullptr;
    GameC* game = GameC::Instance();
    // Without the game object there is nothing to run the delay, so the controls unlock
    // immediately.
    if (!game) {
        ReturnToGame();
        return;
    }
    // The delayed call holds a handle, not `this`, because the trigger may be destroyed within
    // that second; the call then does nothing.
    pb::Handle<TutorialTrigger> self(this);
    game->DelayInvoke(1.0f, [self] {
        if (TutorialTrigger* t = self.Get()) t->ReturnToGame();
    });
}

void TutorialTrigger::ReturnToGame() {
    if (BallGameScene* scene = gameScene.Get()) scene->OnControls(true);
}

// The controls can outlive the trigger, and their events would otherwise call into a destroyed
// object.
void TutorialTrigger::OnDestroy() {
    StopListening();
}

} // namespace game
