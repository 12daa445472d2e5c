#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"
#include "game/levels/BallsScheme.h"

#include <memory>
#include <vector>

namespace pb {
class Collider;
class MeshRenderer;
class Rigidbody;
class SphereCollider;
} // namespace pb

namespace game {

/// Also the index into BallsScheme::BallSizes.
enum class BallSize : int { Normal = 0, Medium = 1, Small = 2, Big = 3, ExtraSmall = 4 };

/// Why a ball is destroyed; picks the sound and the effect.
enum class DestroySource : int { None = 0, Bomb = 1, Spike = 2, Pot = 3, Lava = 4 };

/// The body the player steers into the pot. Removed only through DestroyBall, which plays
/// the source's sound and effect and tells OnBallDestroy first.
class Ball : public GameElement {
public:
    static pb::Event<Ball&> OnBallDestroy;
    static pb::Event<Ball&> OnBallRelease;
    /// One scheme for the whole process, loaded at start-up.
    static std::shared_ptr<game::BallsScheme> BallsScheme;
    /// Skin chosen for the current level; -1 when the player owns none.
    static int BallSkinIndex;

    /// A resting ball: not released with the others, woken by a hit from a moving ball.
    bool Static = false;
    game::BallSize BallSize = game::BallSize::Normal;
    pb::Handle<pb::Rigidbody> rb;
    pb::Handle<pb::MeshRenderer> rn;
    pb::Handle<pb::MeshRenderer> sr;
    pb::Handle<pb::SphereCollider> sphereVolume;
    /// World time of the last release.
    double releasedAt = 0;

    float Velosity() const;
    /// Scaled seconds the ball has been in play since its last release.
    double SinceRelease() const;

    void Init() override;
    /// Refuses: a ball must leave through DestroyBall.
    void DestroyElement() override;

    void SetSize(game::BallSize size);
    void SetRandomSize();
    /// A normal ball shrinks to extra small whatever `size` says; others take `size`.
    void ReSize(game::BallSize size);
    void SetRandomColor(bool skins);
    void SetColor(int index);
    int GetSkinIngex() const { return BallSkinIndex; }
    void AddForce(glm::vec3 power);
    void ChangeVilosity(glm::vec3 vilosity);
    void AwakeBalls();
    void Release();
    void DestroyBall(DestroySource sourse);
    void InitNewBall();
    /// For a ball made during play: its collision volume grows from nothing.
    void InitNewBallClose();

    void OnContactBegin(const pb::ContactInfo& contact) override;
    void OnContactEnd(const pb::ContactInfo& contact) override;

    /// A body or piece of the board the ball touches now, and where they first met.
    struct Contact {
        pb::Handle<pb::Collider> collider;
        glm::vec3 point{0.0f};
    };
    /// What the ball rests on or leans against (the stall watch reads it).
    const std::vector<Contact>& Touching() const { return touching_; }
    /// Wakes the ball and adds `change` to its velocity: the stall watch's nudge.
    void Nudge(glm::vec3 change);

private:
    pb::Routine ScaleCollider();
    pb::SphereCollider* FindSphereVolume() const;
    void Wake();

    std::vector<Contact> touching_;
};

/// The Ball a collider belongs to (on its object or its body's object), or null.
Ball* BallOf(const pb::Collider& collider);

} // namespace game
