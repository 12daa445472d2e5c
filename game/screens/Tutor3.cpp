#include "game/screens/Tutor3.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/garden/FlowerStand.h"

namespace game {

Tutor3* Tutor3::instance = nullptr;

void Tutor3::Awake() {
    _tutor = false;
    // A later Tutor3 does not take over the slot, and OnDestroy clears it only for the one that
    // holds it.
    if (!instance) instance = this;
}

void Tutor3::OnDestroy() {
    // The click listeners capture `this`, so they have to go before the object does.
    if (pb::Button* b = _buy.Get()) b->onClick.Unsubscribe(buyListener_);
    if (pb::Button* b = _play.Get()) b->onClick.Unsubscribe(playListener_);
    if (instance == this) instance = nullptr;
}

void Tutor3::Update() {
    if (step_ != Step::Buy && step_ != Step::Merge) return;
    GameC* game = GameC::Instance();
    FlowerStand* stand = game ? game->FlowerStand.Get() : nullptr;
    // A lesson the stand cannot give (no room to buy into, nothing left to merge) ends at once
    // rather than locking play, shop and buy: the player's stand is theirs, whatever it holds.
    if (stand && LessonBlocked(*stand)) {
        blockedSeconds_ += world().clock().deltaTime();
        if (blockedSeconds_ >= kBlockedSeconds) {
            Finish();
            return;
        }
    } else {
        blockedSeconds_ = 0;
    }
    // The merge step waits on a flower still in its box: the box is the next thing to tap.
    if (step_ == Step::Merge) SetMessage(stand && stand->ClosedBoxes() > 0 ? openMessage : mergeMessage);
}

bool Tutor3::LessonBlocked(FlowerStand& stand) const {
    if (stand.Busy() || stand.ClosedBoxes() > 0) return false;
    if (step_ == Step::Buy)
        return !stand.CheckFreePlace() || (!stand.CanBuy() && stand.totalEarningForseconds == 0);
    return !stand.CanMergeSomething();
}

void Tutor3::StartTutor() {
    _tutor = true;
    blockedSeconds_ = 0;
    step_ = Step::Buy;
    if (pb::Button* b = _play.Get()) b->interactable = false;
    if (pb::Button* b = _store.Get()) b->interactable = false;
    if (pb::GameObject* overlay = _off.Get()) overlay->SetActive(true);
    SetMessage(buyMessage);
    if (pb::Button* b = _buy.Get()) {
        b->onClick.Unsubscribe(buyListener_);
        buyListener_ = b->onClick.Subscribe([this] { SecondStage(); }, this);
    }
}

void Tutor3::SecondStage() {
    if (pb::Button* b = _buy.Get()) {
        b->onClick.Unsubscribe(buyListener_);
        // Buying stays off until Finish, so the player turns to the stand.
        b->interactable = false;
    }
    buyListener_ = 0;
    step_ = Step::Merge;
    SetMessage(mergeMessage);
}

void Tutor3::ThirdStage() {
    step_ = Step::Play;
    // The play hand is the one hand now: a gliding merge hint gives way.
    if (GameC* game = GameC::Instance())
        if (FlowerStand* stand = game->FlowerStand.Get(); stand && stand->MergeHintShown()) stand->FinishTutor();
    if (pb::GameObject* hand = _anim.Get()) hand->SetActive(true);
    SetMessage(playMessage);
    if (pb::Button* b = _play.Get()) {
        b->interactable = true;
        b->onClick.Unsubscribe(playListener_);
        playListener_ = b->onClick.Subscribe([this] { Finish(); }, this);
    }
}

void Tutor3::Finish() {
    _tutor = false;
    step_ = Step::Off;
    if (pb::Button* b = _play.Get()) b->onClick.Unsubscribe(playListener_);
    playListener_ = 0;
    if (pb::GameObject* overlay = _off.Get()) overlay->SetActive(false);
    if (pb::GameObject* hand = _anim.Get()) hand->SetActive(false);
    // Buy and store have been off since the earlier steps; this gives the player the whole garden
    // back.
    for (auto* handle : {&_play, &_buy, &_store})
        if (pb::Button* b = handle->Get()) b->interactable = true;
}

void Tutor3::SetMessage(const std::string& text) {
    if (pb::UiText* t = _message.Get()) t->text = text;
}

} // namespace game
