/*
 * Leads the player through the steps Buy, Merge and Play by switching buttons on and off and
 * changing the hint text. StartTutor waits for a click on buy, which runs SecondStage; ThirdStage
 * is called from outside, by Tutorial::AdvanceTo, and waits for the click on play that runs
 * Finish. step_ holds the current step, and _tutor tells other code that the tutorial is on.
 */
#include "game/screens/Tutor3.h"

#include "engine/scene/GameObject.h"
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
    if (step_ != Step::Merge) return;
    // The merge step waits on a flower still in its box: the box is the next thing to tap.
    GameC* game = GameC::Instance();
    const FlowerStand* stand = game ? game->FlowerStand.Get() : nullptr;
    // Chosen anew on each frame, so the text follows the boxes as they are opened or new ones
    // arrive; it replaces the message SecondStage set.
    SetMessage(stand && stand->ClosedBoxes() > 0 ? openMessage : mergeMessage);
}

void Tutor3::StartTutor() {
    _tutor = true;
    step_ = Step::Buy;
    // Play comes back in ThirdStage, the store only in Finish.
    if (pb::Button* b = _play.Get()) b->interactable = false;
    if (pb::Button* b = _store.Get()) b->interactable = false;
    if (pb::GameObject* overlay = _off.Get()) overlay->SetActive(true);
    SetMessage(buyMessage);
    if (pb::Button* b = _buy.Get()) {
        // Dropping the old listener first keeps a repeated StartTutor from running SecondStage
        // twice on one click.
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
