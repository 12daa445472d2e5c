/*
 * Hides a key that the save record marks as taken, and announces a ball's touch through OnCollect,
 * which all keys share.
 */
#include "game/levels/Key.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/core/SaveLoadData.h"
#include "game/levels/Ball.h"
#include "game/levels/LevelServices.h"

namespace game {

pb::Event<Key&> Key::OnCollect;

void Key::Init() {
    GameElement::Init();
    if (!animator) animator = gameObject().GetComponent<pb::Animator>();
    const SaveLoadData* record = levels::Record();
    if (record && record->LevelKey == record->Level) SetVisible(false);
}

void Key::Play() {
    if (auto* a = animator.Get()) a->SetTrigger("Play");
}

void Key::Stop() {
    if (auto* a = animator.Get()) a->SetTrigger("Stop");
}

void Key::OnTriggerEnter(pb::Collider& other) {
    if (!BallOf(other)) return;
    interactable = false;
    // Listeners already see the key as not interactable. Nothing here hides or removes it; that is
    // left to them.
    OnCollect.Notify(*this);
    levels::PlaySound(SoundCollection::keyPickUp);
}

} // namespace game
