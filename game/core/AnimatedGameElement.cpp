/*
 * Forwards play and stop requests to an animation component that Init resolves: an authored handle
 * wins, otherwise the object's own component is taken, and with neither the calls do nothing.
 */
#include "game/core/AnimatedGameElement.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"

namespace game {

void AnimatedGameElement::Init() {
    GameElement::Init();
    if (!animator.Get()) animator = GetComponent<pb::Animator>();
}

void AnimatedGameElement::Play() {
    if (pb::Animator* a = animator.Get()) a->SetTrigger("Play");
}

void AnimatedGameElement::Stop() {
    if (pb::Animator* a = animator.Get()) a->SetTrigger("Stop");
}

void LegaciAnimated::Init() {
    GameElement::Init();
    if (!anim.Get()) anim = GetComponent<pb::ClipPlayer>();
}

void LegaciAnimated::Play() {
    if (pb::ClipPlayer* a = anim.Get()) a->Play();
}

} // namespace game
