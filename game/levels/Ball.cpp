/*
 * Gives a ball its size and look, lets it go into play, reacts to what it touches and takes it out
 * of the level. Init fetches the rigidbody that the motion methods work through; without one they
 * do nothing. Release stamps the time and tells OnBallRelease, and DestroyBall tells
 * OnBallDestroy; BallGameScene listens to both to know which balls are in play. A resting ball
 * enters play through a moving ball's contact, which clears Static and then releases it.
 */
#include "game/levels/Ball.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/LevelServices.h"

#include <algorithm>
#include <stdexcept>

namespace game {

pb::Event<Ball&> Ball::OnBallDestroy;
pb::Event<Ball&> Ball::OnBallRelease;
std::shared_ptr<game::BallsScheme> Ball::BallsScheme;
int Ball::BallSkinIndex = 0;

Ball* BallOf(const pb::Collider& collider) {
    if (Ball* b = collider.gameObject().GetComponent<Ball>()) return b;
    if (pb::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject().GetComponent<Ball>();
    return nullptr;
}

namespace {
void ShowRenderer(const pb::Handle<pb::MeshRenderer>& r, bool on) {
    if (auto* renderer = r.Get()) renderer->gameObject().SetActive(on);
}
} // namespace

// A ball without a body reports 0, which CheckLostBalls reads as being at rest.
float Ball::Velosity() const {
    auto* body = rb.Get();
    return body ? glm::length(body->velocity()) : 0.0f;
}

void Ball::Init() {
    GameElement::Init();
    rb = gameObject().GetComponent<pb::Rigidbody>();
    ShowRenderer(rn, true);
    ShowRenderer(sr, false);
}

// DestroyBall gets past this by naming GameElement::DestroyElement explicitly.
void Ball::DestroyElement() { throw std::logic_error("Wrong destroy metod! Use DestroyBall instead."); }

// The size is stored even when no scheme is loaded; just the scaling is skipped then. The enum
// value indexes BallSizes directly, so the scheme needs five entries for ExtraSmall (4) to be in
// range.
void Ball::SetSize(game::BallSize size) {
    BallSize = size;
    if (!BallsScheme) return;
    const float factor = BallsScheme->BallSizes[static_cast<size_t>(size)];
    transform().SetLocalScale(glm::vec3(factor));
}

// Range leaves out its upper bound, so this draws 0 to 2: Normal, Medium or Small. A Big ball
// keeps its size.
void Ball::SetRandomSize() {
    if (BallSize == game::BallSize::Big) return;
    SetSize(static_cast<game::BallSize>(world().random().Range(0, 3)));
}

void Ball::ReSize(game::BallSize size) {
    SetSize(BallSize == game::BallSize::Normal ? game::BallSize::ExtraSmall : size);
}

// Exactly one of the two renderers is shown: `sr` for a skin, `rn` for a plain colour. A
// BallSkinIndex of -1 or a scheme without skins falls through to the colours.
void Ball::SetRandomColor(bool skins) {
    if (!BallsScheme) return;
    const auto& scheme = *BallsScheme;
    if (skins && BallSkinIndex >= 0 && !scheme.Skins.empty()) {
        ShowRenderer(rn, false);
        ShowRenderer(sr, true);
        if (auto* r = sr.Get()) r->SetSharedMaterial(scheme.Skins[static_cast<size_t>(BallSkinIndex) % scheme.Skins.size()]);
        return;
    }
    ShowRenderer(rn, true);
    ShowRenderer(sr, false);
    // Index 0 is only reached when the scheme holds exactly five colours (5 mod 5).
    const int k = world().random().Range(1, 6);
    if (auto* r = rn.Get()) r->SetSharedMaterial(scheme.Materials[static_cast<size_t>(k) % scheme.Materials.size()]);
}

// Unlike the random choice, the index is not wrapped, so the caller must keep it within Materials.
// It changes `rn` alone and stays hidden while a skin is shown.
void Ball::SetColor(int index) {
    if (auto* r = rn.Get(); r && BallsScheme) r->SetSharedMaterial(BallsScheme->Materials[static_cast<size_t>(index)]);
}

void Ball::AddForce(glm::vec3 power) {
    if (auto* body = rb.Get()) body->AddForce(power, pb::ForceMode::Impulse);
}

void Ball::ChangeVilosity(glm::vec3 vilosity) {
    if (auto* body = rb.Get()) body->SetVelocity(vilosity);
}

void Ball::AwakeBalls() {
    if (auto* body = rb.Get(); body && body->IsSleeping()) body->WakeUp();
}

double Ball::SinceRelease() const { return world().clock().time() - releasedAt; }

// The time is stamped before the event goes out, so a listener that asks SinceRelease gets about
// 0, not the age of an earlier release.
void Ball::Release() {
    if (Static) return;
    releasedAt = world().clock().time();
    if (auto* body = rb.Get()) {
        body->SetConstraints(pb::RigidbodyConstraints::FreezePositionZ);
        // Held balls have usually fallen asleep by the time they are let go.
        body->WakeUp();
    }
    OnBallRelease.Notify(*this);
}

void Ball::DestroyBall(DestroySource sourse) {
    // A ball can meet the pot and the field in one physics step; it leaves only once.
    if (!IsAlive()) return;
    pb::log::Debug("Destroy");
    BallGameScene* scene = levels::CurrentScene();
    glm::vec3 at = transform().position();
    EffectsCollection effect = EffectsCollection::SmokePuffs;
    switch (sourse) {
    case DestroySource::Bomb:
    case DestroySource::Spike: levels::PlaySound(SoundCollection::ball_destroy); break;
    case DestroySource::Pot: {
        levels::PlaySound(SoundCollection::ball_down_to_pot);
        effect = EffectsCollection::FairyDust;
        Box* box = scene ? scene->Box.Get() : nullptr;
        FlowerCore* flower = box ? box->currentFlower.Get() : nullptr;
        // The burst appears at the flower's pot target, not where the ball was, shifted by up to 1
        // in x and z.
        if (flower && flower->PotTarget) at = flower->PotTarget->transform().position();
        pb::Random& random = world().random();
        // Two statements fix the order of the draws; C++ leaves the order of constructor arguments
        // open.
        const float x = random.Range(-1.0f, 1.0f);
        const float z = random.Range(-1.0f, 1.0f);
        at += glm::vec3(x, 0, z);
        break;
    }
    case DestroySource::Lava:
    case DestroySource::None: break;
    }
    levels::PlayEffect(effect, at, scene ? &scene->gameObject() : nullptr);
    // Listeners run before the element is destroyed, so they can still use the ball and its
    // object.
    OnBallDestroy.Notify(*this);
    GameElement::DestroyElement();
}

void Ball::InitNewBall() {
    Init();
    SetSize(game::BallSize::Normal);
    Release();
}

void Ball::InitNewBallClose() {
    Init();
    // The radius is zeroed before Release, so the ball does not enter play at full volume inside
    // its neighbours.
    if (auto* sphere = FindSphereVolume()) sphere->SetRadius(0);
    StartRoutine(ScaleCollider());
    SetRandomSize();
    Release();
}

pb::SphereCollider* Ball::FindSphereVolume() const { return gameObject().GetComponent<pb::SphereCollider>(); }

// `t` is both the seconds elapsed and the radius. With frames of 0.06 s the radius goes 0, 0.06,
// 0.12, 0.18, and the routine ends at 0.24 without applying it.
pb::Routine Ball::ScaleCollider() {
    float t = 0;
    for (;;) {
        if (auto* sphere = FindSphereVolume()) sphere->SetRadius(t);
        co_await pb::NextFrame{};
        t += world().clock().deltaTime();
        if (t >= 0.2f) co_return;
    }
}

void Ball::OnContactBegin(const pb::ContactInfo& contact) {
    if (!contact.other) return;
    const pb::Handle<pb::Collider> with(contact.other);
    // Colliders that have gone are dropped first. One already listed is not added again, so it
    // keeps the point where it was first met.
    std::erase_if(touching_, [](const Contact& c) { return !c.collider; });
    if (std::none_of(touching_.begin(), touching_.end(), [&](const Contact& c) { return c.collider == with; }))
        touching_.push_back(Contact{with, contact.point});
    Ball* other = BallOf(*contact.other);
    if (!Static) {
        if (!other) levels::PlaySound(SoundCollection::ball_down);
        return;
    }
    // Two resting balls in contact leave each other alone; a woken one counts as moving and can
    // wake the next it meets.
    if (other && !other->Static) Wake();
}

void Ball::OnContactEnd(const pb::ContactInfo& contact) {
    const pb::Handle<pb::Collider> with(contact.other);
    std::erase_if(touching_, [&](const Contact& c) { return !c.collider || c.collider == with; });
}

void Ball::Nudge(glm::vec3 change) {
    pb::Rigidbody* body = rb.Get();
    if (!body) return;
    body->WakeUp();
    body->SetVelocity(body->velocity() + change);
}

void Ball::Wake() {
    // Static must be cleared before Release, which returns at once for a resting ball.
    Static = false;
    SetRandomColor(true);
    BallGameScene* scene = levels::CurrentScene();
    levels::PlayEffect(EffectsCollection::SmokePuff1, transform().position(), scene ? &scene->gameObject() : nullptr);
    Release();
}

} // namespace game
