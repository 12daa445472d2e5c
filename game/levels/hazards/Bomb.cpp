/*
 * Burns a fuse after a contact that sets the bomb off, then resolves the blast in one pass.
 * OnContactBegin decides whether a contact counts, SetOff starts a DoDetonate routine, and the
 * first routine to finish calls Blow, which leaves the damage to DestroyBalls and hides the bomb.
 * `exploded_` is checked both on contact and in Blow, so a bomb blows once until Init clears it.
 * DestroyBalls needs the current scene for its balls and lava, and the physics world for line of
 * sight.
 */
#include "game/levels/hazards/Bomb.h"

#include "engine/core/MathUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/core/EaseHelper.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelServices.h"
#include "game/levels/hazards/ElementOf.h"
#include "game/levels/hazards/Lava.h"

#include <glm/gtx/norm.hpp>
#include <limits>
#include <vector>

namespace game {

namespace {
// A candidate sitting on the bomb's centre has no direction; it is hit by the blast.
constexpr float kSameSpot = 1e-4f;
} // namespace

void Bomb::Init() {
    GameElement::Init();
    startPosition = transform().position();
    burning_ = false;
    exploded_ = false;
}

void Bomb::OnContactBegin(const pb::ContactInfo& contact) {
    if (!contact.other || exploded_) return;
    const pb::Collider& other = *contact.other;
    const bool setsOff = ElementOf<Ball>(other) || ElementOf<Bomb>(other) || ElementOf<Lava>(other);
    // Any other contact counts only once the bomb is more than `activateDistance` from its start:
    // at 0.5, a bomb shifted 0.1 stays quiet and one shifted 0.6 goes off.
    if (setsOff || glm::distance(startPosition, transform().position()) > activateDistance) SetOff();
}

void Bomb::SetOff() {
    // Every new contact while the fuse burns lights another one: the swell and the hiss start
    // over, while the blast still comes when the first fuse ends (and ends the others).
    burning_ = true;
    levels::PlaySound(SoundCollection::nakalBombi);
    StartRoutine(DoDetonate());
}

pb::Routine Bomb::DoDetonate() {
    // A copy for this fuse, so recolouring it every frame leaves `detonateMaterial` as it was.
    std::shared_ptr<pb::Material> fuse =
        std::make_shared<pb::Material>(detonateMaterial ? *detonateMaterial : pb::Material{});
    if (auto* body = bodyRenderer.Get()) body->SetSharedMaterial(fuse);
    float t = 0;
    while (t < 1) {
        const float e = pb::Clamp01(EaseHelper::EaseValue(t, EaseType::easeInOutSine));
        transform().SetLocalScale(glm::vec3(1.0f + (kSwell - 1.0f) * e));
        fuse->color = detonateColorStart + (detonateColorEnd - detonateColorStart) * e;
        co_await pb::NextFrame{};
        // A zero fuse blows at once instead of dividing by zero.
        t = detonateTime > 0 ? t + world().clock().deltaTime() / detonateTime : 1.0f;
    }
    Blow();
}

void Bomb::Blow() {
    if (exploded_) return;
    exploded_ = true;
    StopAllRoutines();
    DestroyBalls();
    BallGameScene* scene = levels::CurrentScene();
    levels::PlayEffect(EffectsCollection::FireExplosion, transform().position(), scene ? &scene->gameObject() : nullptr);
    levels::PlaySound(SoundCollection::ball_explosion);
    levels::HapticHeavy();
    SetVisible(false);
}

void Bomb::DestroyBalls() {
    BallGameScene* scene = levels::CurrentScene();
    pb::PhysicsWorld* physics = world().GetSystem<pb::PhysicsWorld>();
    if (!scene || !physics) return;
    const uint32_t sight = physics->layers().GetMask({"Bomb", "Obstacle", "Blocks", "Constant"});
    const int bombLayer = physics->layers().NameToLayer("Bomb");
    const glm::vec3 centre = transform().position();

    // Hit unless something on the sight layers other than a bomb stands in the way.
    auto seesBomb = [&](glm::vec3 from, glm::vec3 v, float d) {
        if (d < kSameSpot) return true;
        // The ray runs from the candidate towards the centre, and what it hits must be on the Bomb
        // layer; a ray that hits nothing counts as no sight.
        const auto hit = physics->RayCast(from, -v / d, std::numeric_limits<float>::infinity(), sight, false);
        return hit && hit->collider->gameObject().layer() == bombLayer;
    };

    std::vector<pb::Handle<Ball>> ballsHit;
    // Walks a copy and only collects handles; destruction waits until the balls and the lava have
    // both been gone through.
    for (const pb::Handle<Ball>& b : std::vector<pb::Handle<Ball>>(scene->ActiveBalls)) {
        Ball* ball = b.Get();
        if (!ball) continue;
        const glm::vec3 v = ball->transform().position() - centre;
        const float d = glm::length(v);
        if (d < destroyBallsRadius && seesBomb(ball->transform().position(), v, d)) {
            ballsHit.push_back(b);
            continue;
        }
        // A ball inside the destroy radius but out of sight is pushed too. The push does not fade
        // with distance: with the default radii, a hidden ball 2 away and any ball 6 away both get
        // `detonateForce`. The lower bound on d avoids dividing by zero.
        if (d < pushBallsRadius && d >= kSameSpot) ball->AddForce(v / d * detonateForce);
    }
    std::vector<pb::Handle<game::Lava>> lavaHit;
    for (const pb::Handle<game::Lava>& l : scene->Lava) {
        game::Lava* lava = l.Get();
        if (!lava) continue;
        const glm::vec3 v = lava->transform().position() - centre;
        const float d = glm::length(v);
        if (d < destroyBallsRadius && seesBomb(lava->transform().position(), v, d)) lavaHit.push_back(l);
    }
    for (const auto& b : ballsHit)
        if (Ball* ball = b.Get()) ball->DestroyBall(DestroySource::Bomb);
    for (const auto& l : lavaHit)
        if (game::Lava* lava = l.Get()) lava->DestroyElement();
}

} // namespace game
