/*
 * Pushes balls along or against the magnet's up axis while it is unlocked and still. The aura
 * reports each ball inside it, and the magnet answers with a force whose sign follows its
 * polarity. A tap locks the magnet, flips the polarity at once and starts the body's turn; the
 * fixed steps then carry the turn and the colour blend forward together. The step that ends the
 * turn swaps the particles and unlocks the magnet.
 */
#include "game/levels/controls/Magnet.h"

#include "engine/core/MathUtil.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/Ball.h"
#include "game/levels/LevelServices.h"
#include "game/levels/controls/ControlShake.h"
#include "game/levels/MagnetAura.h"

namespace game {

namespace {
// Red faces the front (0°), blue is turned half round about the body's y.
glm::quat BodyRotation(float polarity) { return pb::EulerToQuat({0, 90 - 90 * polarity, 0}); }
} // namespace

void Magnet::Init() {
    GameElement::Init();
    interactable = false;
    turn_.Cancel();
    if (MagnetAura* aura = Aura.Get()) {
        // Dropping the earlier subscription first keeps a repeated Init from pushing each ball
        // twice per report.
        aura->BallTriggerStay.UnsubscribeOwner(this);
        pb::Handle<Magnet> self(this);
        aura->BallTriggerStay.Subscribe(
            [self](Ball& ball) {
                if (Magnet* m = self.Get()) m->BallTriggerStay(ball);
            },
            this);
    }
    pb::MeshRenderer* model = DirectionRenderers.empty() ? nullptr : DirectionRenderers.front().Get();
    if (model && model->sharedMaterial()) {
        // A copy of its own keeps the tint off other objects that share the source material. The
        // renderers listed here all share the copy, so one colour write recolours them together.
        material = std::make_shared<pb::Material>(*model->sharedMaterial());
        material->color = ColourOf(MagnetDirection);
        for (const auto& r : DirectionRenderers)
            if (pb::MeshRenderer* renderer = r.Get()) renderer->SetSharedMaterial(material);
    }
    ShowPolarity();
    if (GameElement* body = MagnetBody.Get()) body->transform().SetLocalRotation(BodyRotation(Polarity()));
}

void Magnet::ShowPolarity() {
    if (GameElement* p = ParticleRed.Get()) p->SetVisible(MagnetDirection == game::MagnetDirection::Red);
    if (GameElement* p = ParticleBlue.Get()) p->SetVisible(MagnetDirection == game::MagnetDirection::Blue);
}

glm::vec3 Magnet::Push() const {
    if (!interactable || turn_.running()) return glm::vec3(0.0f);
    // With Power 0.5 and blue polarity this is up * 0.5 * -1 * 2, a push of length 1 against up
    // when up is a unit vector.
    return transform().up() * Power * Polarity() * 2.0f;
}

void Magnet::BallTriggerStay(Ball& ball) {
    const glm::vec3 push = Push();
    if (push != glm::vec3(0.0f)) ball.AddForce(push);
}

void Magnet::OnPointerDown(const pb::PointerEvent& e) { startPoint = levels::ScreenToWorld(e.position); }

void Magnet::OnPointerUp(const pb::PointerEvent&) { Tap(); }

void Magnet::Tap() {
    if (!interactable || turn_.running()) {
        ControlShake::Refuse(gameObject());
        return;
    }
    interactable = false;
    const float old = Polarity();
    MagnetDirection = old > 0 ? game::MagnetDirection::Blue : game::MagnetDirection::Red;
    // The blend starts from the colour on show, which is still the old polarity's although
    // MagnetDirection has already changed.
    blendFrom_ = material ? material->color : ColourOf(MagnetDirection);
    levels::PlaySound(SoundCollection::tap);
    // The old polarity's particles stay up while the magnet turns (it pushes nothing then);
    // the new ones come with the end of the turn.
    if (GameElement* body = MagnetBody.Get())
        turn_.Start(body->gameObject(), BodyRotation(-old), kTurnSeconds, EaseType::easeOutBounce);
    else
        turn_.Cancel();
    // Without a body no turn runs, so FixedUpdate would return early and never finish the swap; it
    // is completed here instead.
    if (!turn_.running()) {
        if (material) material->color = ColourOf(MagnetDirection);
        ShowPolarity();
        interactable = true;
    }
}

void Magnet::FixedUpdate() {
    if (!turn_.running()) return;
    const bool ended = turn_.Step(world().clock().fixedDeltaTime);
    // The last step sets the colour outright, so the result does not hang on the eased value
    // reaching 1.
    if (material) material->color = ended ? ColourOf(MagnetDirection)
                                          : glm::mix(blendFrom_, ColourOf(MagnetDirection), pb::Clamp01(turn_.value()));
    if (!ended) return;
    ShowPolarity();
    interactable = true;
}

} // namespace game
