#pragma once
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

namespace pb {

/// Settings of a particle effect (bursts of sparkles, petals, confetti).
struct ParticleDef {
    int burstCount = 16;   ///< emitted at once when played
    float rate = 0;        ///< further particles per second while emitting
    float duration = 1.0f; ///< how long the rate emits (and the period of a looping burst)
    bool loop = false;     ///< emit again after each duration
    float lifetimeMin = 0.6f;
    float lifetimeMax = 1.0f;
    float speedMin = 2.0f;
    float speedMax = 4.0f;
    glm::vec3 direction{0, 1, 0}; ///< centre of the emission cone (in the object's space)
    float coneAngle = 35.0f;      ///< half-angle in degrees; 180 sprays every way
    float spawnRadius = 0.0f;     ///< particles start within this sphere
    float startSize = 0.3f;
    float endSize = 0.05f;
    float sizeJitter = 0.25f; ///< each particle's size varies by up to this share
    /// Colours evenly spread over a particle's life (one or more).
    std::vector<glm::vec4> colorOverLife{glm::vec4(1.0f), glm::vec4(1, 1, 1, 0)};
    glm::vec3 gravity{0, -6, 0};
    float drag = 0.5f;       ///< share of speed lost per second
    float spinMin = -180.0f; ///< degrees per second
    float spinMax = 180.0f;
    /// Particles stay where they were emitted when the object moves (false: they move with it).
    bool worldSpace = true;
    bool playOnStart = true;
    /// The object destroys itself once emission has ended and the last particle died.
    bool destroyWhenDone = false;
    int maxParticles = 500;
    uint64_t seed = 1;
    /// Mesh of each particle; none: a quad that faces the camera.
    std::shared_ptr<Mesh> mesh;
    /// None: soft glowing dots (unlit, blended).
    std::shared_ptr<Material> material;
};

/// Emits, moves and draws particles from its ParticleDef; one draw call per system.
class ParticleSystem : public Renderer {
  public:
    ParticleDef def;

    void Play();
    /// Ends emission; with `clear` the living particles vanish too.
    void Stop(bool clear = false);
    void Emit(int count);
    bool isEmitting() const { return emitting_; }
    size_t particleCount() const { return particles_.size(); }
    /// Advances by `dt` seconds (called every LateUpdate with the frame's scaled time).
    void Simulate(float dt);

    void Start() override;
    void LateUpdate() override;
    void Collect(RenderQueue& queue, const Camera& camera) override;

  private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float life;
        float size;
        float angle;
        float spin;
    };
    glm::vec4 ColorAt(float t) const;

    std::vector<Particle> particles_;
    Random random_;
    bool seeded_ = false;
    bool emitting_ = false;
    bool played_ = false;
    bool destroyed_ = false;
    float emitClock_ = 0;
    float emitCarry_ = 0;
};

} // namespace pb
