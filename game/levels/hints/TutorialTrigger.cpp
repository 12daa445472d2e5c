#include "game/levels/hints/TutorialTrigger.h"

#include "engine/data/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/Pin.h"

namespace game {

namespace {
const glm::vec3 kBack(0, 0, -1);
} // namespace

bool TutorialTrigger::HasTarget() const {
    return bool(targetPin);
}

bool TutorialTrigger::TargetUsable() const {
    const Pin* pin = targetPin.Get();
    return pin && pin->gameObject().activeInHierarchy() && !pin->Opened();
}

glm::vec3 TutorialTrigger::HandPosition() const {
    if (const Pin* pin = targetPin.Get()) return pin->transform().position() + kBack;
    return transform().position();
}

void TutorialTrigger::OnTriggerEnter(pb::Collider& other) {
    if (!ready || !HasTarget()) return;
    if (!other.gameObject().GetComponent<Ball>()) return;
    ready = false;
    // Nothing left to teach: the player found the control on their own.
    if (!TargetUsable()) return;
    BallGameScene* scene = gameScene.Get();
    if (!scene) return;
    scene->OnControls(false);
    Pin* pin = targetPin.Get();
    pin->SetInteractable(true);
    pin->OnPinOpen.Subscribe([this] { EndTutor(); }, this);
    showing_ = true;
    _currTutor = pb::Instantiate(world(), tutorTemplate, &gameObject(), HandPosition());
}

void TutorialTrigger::Update() {
    // The taught control vanished under the hand (a blast, a restart of its part): hand back.
    if (showing_ && !TargetUsable() && !(targetPin && targetPin->Opened())) EndTutor();
}

void TutorialTrigger::StopListening() {
    if (Pin* pin = targetPin.Get()) pin->OnPinOpen.UnsubscribeOwner(this);
}

void TutorialTrigger::EndTutor() {
    if (!showing_) return;
    showing_ = false;
    StopListening();
    if (pb::GameObject* hand = _currTutor.Get()) world().Destroy(hand);
    _currTutor = nullptr;
    GameC* game = GameC::Instance();
    if (!game) {
        ReturnToGame();
        return;
    }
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
