#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

#include <memory>

namespace pb {
class MeshRenderer;
class ParticleSystem;
struct Material;
} // namespace pb

namespace game {

/// Set off by a ball, another bomb or lava, or by any contact once it has moved from where it
/// was placed; its fuse swells and reddens it, then the blast destroys what it sees and pushes
/// the rest away.
class Bomb : public GameElement {
public:
    float activateDistance = 0.5f;
    float detonateTime = 2;
    float destroyBallsRadius = 3;
    float pushBallsRadius = 7;
    float detonateForce = 1;
    pb::Handle<pb::MeshRenderer> bodyRenderer;
    std::shared_ptr<pb::Material> detonateMaterial;
    glm::vec4 detonateColorStart{1.0f};
    glm::vec4 detonateColorEnd{1.0f, 0.2f, 0.1f, 1.0f};
    /// Kept for the level; the blast's look comes from the effects manager.
    pb::Handle<pb::ParticleSystem> explode;
    glm::vec3 startPosition{0.0f};

    static constexpr float kSwell = 1.2f;

    void Init() override;
    pb::Routine DoDetonate();
    void DestroyBalls();

    bool Burning() const { return burning_; }
    bool Exploded() const { return exploded_; }

    void OnContactBegin(const pb::ContactInfo& contact) override;

private:
    void SetOff();
    void Blow();
    bool burning_ = false;
    bool exploded_ = false;
};

} // namespace game
