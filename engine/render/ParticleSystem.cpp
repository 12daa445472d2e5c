/*
 * Spawns particles in bursts or at a steady rate, moves them, and queues one transform for each
 * living particle. Play restarts the emission clock and releases the burst; LateUpdate then passes
 * frame time to Simulate, which emits, moves, ages and removes, in that order. All of this works
 * on one particle list, whose positions are in world or object space depending on def.worldSpace,
 * so Emit and Collect have to read the same setting.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshGen.h"
#include "engine/render/TextureGen.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace pb {

namespace {

const std::shared_ptr<Mesh>& BillboardQuad() {
    static const auto quad = MakeMesh(meshgen::Quad({1, 1}), "ParticleQuad");
    return quad;
}

const std::shared_ptr<Material>& GlowMaterial() {
    static const std::shared_ptr<Material> glow = [] {
        auto m = Material::Unlit(glm::vec4(1.0f), MakeTexture(texgen::Circle(64, 26.0f), {}, "ParticleGlow"));
        m->transparent = true;
        m->doubleSided = true;
        return m;
    }();
    return glow;
}

// A unit direction within `halfAngle` radians of `axis`, uniform over the cap.
glm::vec3 InCone(Random& r, glm::vec3 axis, float halfAngle) {
    // A zero axis can't be normalised, so it falls back to straight up.
    axis = glm::length(axis) > 0 ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    // Equal steps in the cosine cover equal areas of the sphere; drawing the angle itself would
    // crowd directions around the axis. With a half-angle of 90 degrees, a draw of 0.5 gives a
    // cosine of 0.5, which is 60 degrees off the axis.
    const float cosT = glm::mix(1.0f, std::cos(halfAngle), r.Value());
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    const float phi = r.Range(0.0f, glm::two_pi<float>());
    // The helper must not be parallel to the axis, or the cross product below would be zero and
    // its normalisation NaN.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, axis)), v = glm::cross(axis, u);
    return u * (sinT * std::cos(phi)) + v * (sinT * std::sin(phi)) + axis * cosT;
}

} // namespace

void ParticleSystem::Start() {
    if (def.playOnStart) Play();
}

void ParticleSystem::Play() {
    // Seeding happens once, in whichever of Play or Emit runs first, so a replay continues the
    // random sequence instead of repeating the first burst.
    if (!seeded_) {
        random_.Reseed(def.seed);
        seeded_ = true;
    }
    emitting_ = true;
    played_ = true;
    emitClock_ = 0;
    emitCarry_ = 0;
    Emit(def.burstCount);
    // A single burst has nothing more to emit; the effect ends with its last particle.
    if (def.rate <= 0 && !def.loop) emitting_ = false;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (!seeded_) {
        random_.Reseed(def.seed);
        seeded_ = true;
    }
    const Transform& t = transform();
    // World-space particles take the object's rotation and position now; object-space ones stay
    // untransformed until Collect applies the object's matrix.
    const glm::quat rot = def.worldSpace ? t.rotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 origin = def.worldSpace ? t.position() : glm::vec3(0.0f);
    // Particles beyond maxParticles are dropped, not postponed.
    for (int i = 0; i < count && int(particles_.size()) < def.maxParticles; ++i) {
        Particle p;
        const glm::vec3 dir =
            rot * InCone(random_, def.direction, glm::radians(std::clamp(def.coneAngle, 0.0f, 180.0f)));
        // A half-angle of pi gives any direction, and the cube root spreads points evenly through
        // the volume: a draw of 0.125 lands at half the radius, which encloses an eighth of the
        // sphere.
        p.position = origin + (def.spawnRadius > 0 ? rot * InCone(random_, {0, 1, 0}, glm::pi<float>()) *
                                                         (def.spawnRadius * std::cbrt(random_.Value()))
                                                   : glm::vec3(0.0f));
        p.velocity = dir * random_.Range(def.speedMin, def.speedMax);
        p.age = 0;
        // The lower limit keeps the age / life division in Collect away from zero.
        p.life = std::max(1e-3f, random_.Range(def.lifetimeMin, def.lifetimeMax));
        p.size = 1.0f + random_.Range(-def.sizeJitter, def.sizeJitter);
        p.angle = random_.Range(0.0f, 360.0f);
        p.spin = random_.Range(def.spinMin, def.spinMax);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (emitting_) {
        emitClock_ += dt;
        if (def.rate > 0) {
            // Only the part of the step before the duration ran out counts. With duration 1, the
            // clock at 0.9 before a step of 0.25 and a rate of 20, the carry grows by 20 * 0.1 =
            // 2.
            emitCarry_ += def.rate * std::min(dt, std::max(0.0f, def.duration - (emitClock_ - dt)));
            const int n = int(emitCarry_);
            // The fraction is kept for later steps, so low rates still emit: at 0.16 particles per
            // step the first one appears on the seventh.
            emitCarry_ -= float(n);
            Emit(n);
        }
        if (emitClock_ >= def.duration) {
            if (def.loop) {
                emitClock_ = 0;
                Emit(def.burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    // Clamped at zero so that a long step or strong drag stops a particle instead of reversing it.
    const float keep = std::max(0.0f, 1.0f - def.drag * dt);
    for (Particle& p : particles_) {
        p.velocity = (p.velocity + def.gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        p.age += dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // played_ keeps a system that is still waiting for Play from destroying its object just
    // because it is empty; destroyed_ limits the request to one.
    if (def.destroyWhenDone && played_ && !emitting_ && particles_.empty() && !destroyed_) {
        destroyed_ = true;
        world().Destroy(&gameObject());
    }
}

void ParticleSystem::LateUpdate() {
    Simulate(world().clock().deltaTime());
}

glm::vec4 ParticleSystem::ColorAt(float t) const {
    const auto& keys = def.colorOverLife;
    if (keys.empty()) return glm::vec4(1.0f);
    if (keys.size() == 1) return keys[0];
    const float x = std::clamp(t, 0.0f, 1.0f) * float(keys.size() - 1);
    // Capping the index leaves a next key to blend with at t = 1. With three keys, t = 0.75 gives
    // x = 1.5, halfway between the second and third.
    const size_t i = std::min(size_t(x), keys.size() - 2);
    return glm::mix(keys[i], keys[i + 1], x - float(i));
}

void ParticleSystem::Collect(RenderQueue& queue, const Camera&) {
    if (particles_.empty()) return;
    const Mesh& mesh = def.mesh ? *def.mesh : *BillboardQuad();
    const Material& material = def.material ? *def.material : *GlowMaterial();
    const glm::mat4 space = def.worldSpace ? glm::mat4(1.0f) : transform().localToWorld();
    // Quads turn to the camera: the camera's rotation, without its position.
    const glm::mat4 facing = def.mesh ? glm::mat4(1.0f) : glm::mat4(glm::mat3(glm::inverse(queue.view())));
    for (const Particle& p : particles_) {
        const float t = p.age / p.life;
        const float size = glm::mix(def.startSize, def.endSize, t) * p.size;
        // Read from right to left: scale, spin about the particle's own z axis, turn to the
        // camera, move into place, then apply the object's space.
        const glm::mat4 model = space * glm::translate(glm::mat4(1.0f), p.position) * facing *
                                glm::rotate(glm::mat4(1.0f), glm::radians(p.angle), glm::vec3(0, 0, 1)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(size));
        queue.Add(mesh, material, model, ColorAt(t) * material.color, sortingOrder);
    }
}

} // namespace pb
