/*
 * Runs one hint from the first ball's touch until the level's controls unlock. OnTriggerEnter
 * spends `ready` and calls Fire, or sets `waitingForPlay_` so that Update calls it once the scene
 * has started. Fire locks the controls, frees the target, subscribes to its `OnPinOpen` and spawns
 * the hand. EndTutor, reached from that event or from Update, undoes this and schedules
 * ReturnToGame.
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
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Switch.h"

namespace game {

namespace {
const glm::vec3 kBack(0, 0, -1);
const glm::vec3 kDown(0, -1, 0);
const glm::vec3 kLeft(-1, 0, 0);
} // namespace

TutorialTrigger::Taught TutorialTrigger::Target() const {
    if (targetPin) return Taught::Pin;
    if (cirpleTarget) return Taught::Disc;
    if (targetSwitch) return Taught::Switch;
    if (targetHandle) return Taught::Handle;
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
    case Taught::None:
        break;
    }
    return nullptr;
}

// Only a pin or a handle can be used up; for a disc or a switch this is false.
bool TutorialTrigger::TargetUsedUp() const {
    if (const Pin* pin = targetPin.Get(); Target() == Taught::Pin && pin) return pin->Opened();
    if (const PlatformHandle* h = targetHandle.Get(); Target() == Taught::Handle && h) return h->Released();
    return false;
}

bool TutorialTrigger::TargetUsable() const {
    const GameElement* e = TargetElement();
    return e && e->gameObject().activeInHierarchy() && !TargetUsedUp();
}

glm::vec3 TutorialTrigger::HandPosition() const {
    const GameElement* e = TargetElement();
    if (!e) return transform().position();
    // One unit towards -z puts the hand in front of the control. For a control at (5, 2, 0), a
    // disc's hand stands at (5, 0.5, -1) and a handle's at (2, 2, -1).
    const glm::vec3 at = e->transform().position() + kBack;
    switch (Target()) {
    case Taught::Disc:
        return at + 1.5f * kDown;
    case Taught::Handle:
        return at + 3.0f * kLeft;
    default:
        return at;
    }
}

void TutorialTrigger::OnTriggerEnter(pb::Collider& other) {
    if (!ready || Target() == Taught::None) return;
    if (!other.gameObject().GetComponent<Ball>()) return;
    // Spent before the wait below, so a second ball cannot queue the hint again; it stays spent
    // even if Fire then finds nothing to teach.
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
    // Both early exits come before the lock, so a hint that cannot run leaves the controls as they
    // were.
    BallGameScene* scene = gameScene.Get();
    if (!scene) return;
    // The lock must come first: it covers the target too, which the switch below then frees again.
    scene->OnControls(false);
    switch (Target()) {
    case Taught::Pin:
        targetPin->SetInteractable(true);
        // The callback holds a bare `this`; passing `this` as owner as well is what lets
        // StopListening remove it before the trigger dies.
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
    case Taught::None:
        return;
    }
    showing_ = true;
    pb::log::Info("hint: showing the hand at {}", TargetElement() ? TargetElement()->gameObject().name() : "");
    _currTutor = pb::Instantiate(world(), tutorTemplate, &gameObject(), HandPosition());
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
}

// Goes through all four handles, so it needs no record of which control was subscribed to.
void TutorialTrigger::StopListening() {
    if (Pin* pin = targetPin.Get()) pin->OnPinOpen.UnsubscribeOwner(this);
    if (CircleRotate* disc = cirpleTarget.Get()) disc->OnPinOpen.UnsubscribeOwner(this);
    if (Switch* lever = targetSwitch.Get()) lever->OnPinOpen.UnsubscribeOwner(this);
    if (PlatformHandle* handle = targetHandle.Get()) handle->OnPinOpen.UnsubscribeOwner(this);
}

void TutorialTrigger::EndTutorCircle() {
    if (CircleRotate* disc = cirpleTarget.Get()) disc->OnPinOpen.UnsubscribeOwner(this);
    EndTutor();
}

void TutorialTrigger::EndTutor() {
    // The event and Update can both ask for the end; only the first call destroys the hand and
    // starts the delay.
    if (!showing_) return;
    showing_ = false;
    StopListening();
    if (pb::GameObject* hand = _currTutor.Get()) world().Destroy(hand);
    _currTutor = nullptr;
    GameC* game = GameC::Instance();
    // With no GameC there is nothing to run the delay, so the controls unlock at once.
    if (!game) {
        ReturnToGame();
        return;
    }
    // The trigger may be destroyed within that second, so the callback looks it up through a
    // handle.
    pb::Handle<TutorialTrigger> self(this);
    game->DelayInvoke(1.0f, [self] {
        if (TutorialTrigger* t = self.Get()) t->ReturnToGame();
    });
}

void TutorialTrigger::ReturnToGame() {
    if (BallGameScene* scene = gameScene.Get()) scene->OnControls(true);
}

void TutorialTrigger::OnDestroy() {
    StopListening();
}

} // namespace game
