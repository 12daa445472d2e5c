/*
 * Settles what happens when lava meets something: cohesion with other lava first, then a ball,
 * then water. Water has no reaction of its own to lava, so the meeting is handled once, here.
 */
#include "game/levels/hazards/Lava.h"

#include "engine/scene/GameObject.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelServices.h"
#include "game/levels/hazards/ElementOf.h"
#include "game/levels/hazards/Water.h"

namespace game {

void Lava::Init() { GameElement::Init(); }

void Lava::DestroyElement() {
    // A piece already gone is left alone, so a second call does not bother the scene again.
    if (!IsAlive()) return;
    GameElement::DestroyElement();
    if (BallGameScene* scene = levels::CurrentScene()) scene->ForgetGoneLiquids();
}

void Lava::OnContactBegin(const pb::ContactInfo& contact) {
    if (!contact.other) return;
    LiquidPiece::OnContactBegin(contact);
    if (Ball* ball = ElementOf<Ball>(*contact.other)) {
        ball->DestroyBall(DestroySource::Lava);
        return;
    }
    Water* water = ElementOf<Water>(*contact.other);
    if (!water) return;
    water->Remove();
    pb::Transform* parent = transform().parent();
    // The smoke hangs on the parent, not on this piece, which is destroyed just below.
    levels::PlayEffect(EffectsCollection::SmokePuffGround, transform().position(),
                       parent ? &parent->gameObject() : nullptr);
    DestroyElement();
}

LiquidPiece* Lava::SameKind(const pb::Collider& other) const { return ElementOf<Lava>(other); }

} // namespace game
