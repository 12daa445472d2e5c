// Cost of the physics layer over bare Bullet: the same pin box stepped both ways in one run,
// once plain and once with contact listeners on every ball (the layer's components against a
// hand-written manifold scan and diff over bare Bullet).
#include "engine/core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Ten simulated seconds: the balls fall, hit the pins and pile up. Times are reported as the mean
// over these steps.
constexpr int kSteps = 600;
// The lowest of the four runs is kept, because outside disturbance can only add time.
constexpr int kRepeats = 4;
constexpr float kRadius = 0.25f;

// Position is the centre and size the full edge lengths; BulletMs halves them for Bullet. The roll
// is about the z axis.
struct Block {
    glm::vec3 pos;
    glm::vec3 size;
    float rollDegrees;
};

// An open box (floor and four walls) with 18 tilted pins, the balls poured in from above.
std::vector<Block> Blocks() {
    // The floor's top is at y = -0.25 + 0.25 = 0. The inner faces of the walls are at x = ±3 and z
    // = ±1, and the walls reach up to y = 40.
    std::vector<Block> b = {{{0, -0.25f, 0}, {7, 0.5f, 3}, 0},
                            {{-3.25f, 20, 0}, {0.5f, 40, 3}, 0},
                            {{3.25f, 20, 0}, {0.5f, 40, 3}, 0},
                            {{0, 20, -1.25f}, {7, 40, 0.5f}, 0},
                            {{0, 20, 1.25f}, {7, 40, 0.5f}, 0}};
    for (int i = 0; i < 18; ++i) {
        const int row = i / 6, col = i % 6;
        // Three rows of six, with the middle row shifted by half a unit. Rolls cycle through -30,
        // 0 and 30 degrees. Pin 7 is row 1, column 1: x = -2.5 + 1 + 0.5 = -1, y = 3.2, roll 0.
        b.push_back({{-2.5f + col + (row % 2) * 0.5f, 2.0f + row * 1.2f, 0}, {0.8f, 0.1f, 2}, 30.0f * (col % 3 - 1)});
    }
    return b;
}

// Layers of 30 balls, ten across and three deep. Ball 47 is layer 1, column 7, row 1: x = -2.5 +
// 3.85 + 0.1 = 1.45, y = 6.55, z = 0. The smallest spacing, 0.55, exceeds the ball diameter of
// 0.5, so no balls overlap at the start. Ball 799 starts at y = 20.3, still within the walls.
glm::vec3 BallStart(int i) {
    const int layer = i / 30, k = i % 30, col = k % 10, row = k / 10;
    return {-2.5f + col * 0.55f + (layer % 2) * 0.1f, 6.0f + layer * 0.55f, -0.6f + row * 0.6f};
}

using Clock = std::chrono::steady_clock;

/// What a game's ball does with contacts: counts them (the call is the cost measured).
struct ContactCounter : pb::Component {
    int begun = 0, ended = 0;
    void OnContactBegin(const pb::ContactInfo&) override { ++begun; }
    void OnContactEnd(const pb::ContactInfo&) override { ++ended; }
};

// Calls the physics system's step directly instead of World::Frame, so the rest of the engine's
// frame stays out of the time. Returns milliseconds per step.
double LayerMs(int spheres, bool listeners) {
    pb::World world;
    auto* physics = world.AddSystem<pb::PhysicsWorld>();
    for (const Block& b : Blocks()) {
        pb::GameObject* g = world.CreateObject("block");
        g->transform().SetPosition(b.pos);
        g->transform().SetEulerAngles({0, 0, b.rollDegrees});
        g->AddComponent<pb::BoxCollider>(b.size);
    }
    for (int i = 0; i < spheres; ++i) {
        pb::GameObject* g = world.CreateObject("ball");
        g->transform().SetPosition(BallStart(i));
        g->AddComponent<pb::Rigidbody>();
        g->AddComponent<pb::SphereCollider>(kRadius);
        if (listeners) g->AddComponent<ContactCounter>();
    }
    physics->OnFixedStep(kDt); // bodies are made on the first step; not timed
    const auto t0 = Clock::now();
    for (int s = 0; s < kSteps; ++s) physics->OnFixedStep(kDt);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kSteps;
}

/// Touching pairs after a step, found and diffed by hand the way the layer does it.
struct ContactScan {
    // Both lists are sorted when compared. They swap roles after each step, so their storage is
    // reused.
    std::vector<std::pair<const void*, const void*>> now, before;
    long begun = 0, ended = 0;

    void Step(btCollisionDispatcher& dispatcher, float slop) {
        now.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            for (int k = 0; k < m->getNumContacts() && !touching; ++k)
                touching = m->getContactPoint(k).getDistance() <= slop;
            if (!touching) continue;
            const void *a = m->getBody0(), *b = m->getBody1();
            // Ordering the two addresses makes a pair the same whichever body Bullet lists first,
            // which the comparison between steps relies on.
            now.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(now.begin(), now.end());
        size_t i = 0, j = 0;
        // Merges two sorted lists: a pair only in now has begun, a pair only in before has ended,
        // and one in both is skipped. With before = {A, C} and now = {A, B}, A is passed over, B
        // counts as begun and C as ended.
        while (i < now.size() || j < before.size()) {
            if (j == before.size() || (i < now.size() && now[i] < before[j])) {
                ++begun;
                ++i;
            } else if (i == now.size() || before[j] < now[i]) {
                ++ended;
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        std::swap(now, before);
    }
};

// The world the layer builds, by hand: same solver, filters, materials, damping, sleep and CCD.
double BulletMs(int spheres, bool listeners) {
    // Solver iterations, gravity, sleep limits and contact slop are read from the layer's own
    // defaults, so a change there reaches this side as well.
    const pb::PhysicsWorld::Def def;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.getSolverInfo().m_numIterations = def.solverIterations;
    world.setGravity(btVector3(def.gravity.x, def.gravity.y, def.gravity.z));

    // Declared after the world and therefore destroyed before it, which is why the bodies are
    // removed from the world by hand at the end. Shapes come before bodies so that they outlive
    // the bodies using them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    const pb::PhysicsMaterial material;
    auto add = [&](btCollisionShape* shape, float mass, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a static body in Bullet, which needs no inertia; the floor, walls and pins
        // use this.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& b = *bodies.back();
        b.setRestitution(material.bounciness);
        b.setFriction(material.friction);
        b.setRollingFriction(material.rollingFriction);
        return &b;
    };
    shapes.push_back(std::make_unique<btSphereShape>(kRadius));
    btCollisionShape* sphere = shapes.back().get();
    for (int i = 0; i < spheres; ++i) {
        const glm::vec3 p = BallStart(i);
        btRigidBody* b = add(sphere, 1.0f, btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        // Bullet scales angular velocity by (1 - damping) to the power of the time step, so this
        // value gives exp(-0.05 * t), a decay rate of 0.05 per second.
        b->setDamping(0.0f, 1.0f - std::exp(-0.05f));
        b->setSleepingThresholds(def.sleepLinear, def.sleepAngular);
        // Continuous collision starts once a ball moves more than 0.125 in a step, about 7.5 units
        // per second at this step length. The swept sphere, radius 0.2, is smaller than the ball.
        b->setCcdMotionThreshold(kRadius * 0.5f);
        b->setCcdSweptSphereRadius(kRadius * 0.8f);
        world.addRigidBody(b);
    }
    for (const Block& blk : Blocks()) {
        // btBoxShape takes half extents, hence the factor 0.5 on the full size.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(blk.size.x, blk.size.y, blk.size.z) * 0.5f));
        const glm::quat r = glm::normalize(pb::EulerToQuat({0, 0, blk.rollDegrees})); // as the Transform holds it
        const btQuaternion q(r.x, r.y, r.z, r.w);
        world.addRigidBody(add(shapes.back().get(), 0, btTransform(q, btVector3(blk.pos.x, blk.pos.y, blk.pos.z))));
    }
    ContactScan scan;
    // An untimed first step, matching the one in LayerMs. With 0 substeps Bullet advances by
    // exactly the time given, without interpolating.
    world.stepSimulation(kDt, 0);
    const auto t0 = Clock::now();
    for (int s = 0; s < kSteps; ++s) {
        world.stepSimulation(kDt, 0);
        // Runs inside the timed loop, since finding contact changes is part of the cost compared.
        if (listeners) scan.Step(dispatcher, def.contactSlop);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kSteps;
    for (auto& b : bodies) world.removeRigidBody(b.get());
    return ms;
}

} // namespace

int main() {
    for (bool listeners : {false, true})
        for (int spheres : {50, 200, 800}) {
            // Starts above any real time, so the first run replaces it.
            double layer = 1e9, bullet = 1e9;
            for (int r = 0; r < kRepeats; ++r) { // alternating, so neither side always runs warm
                if (r % 2) bullet = std::min(bullet, BulletMs(spheres, listeners));
                layer = std::min(layer, LayerMs(spheres, listeners));
                if (r % 2 == 0) bullet = std::min(bullet, BulletMs(spheres, listeners));
            }
            std::printf("physics_overhead%s spheres=%d layer_ms=%.3f bullet_ms=%.3f ratio=%.2f\n",
                        listeners ? "_with_contact_listeners" : "", spheres, layer, bullet, layer / bullet);
            // Shows each result as soon as it is ready, even when the output goes to a pipe or a
            // file.
            std::fflush(stdout);
        }
    return 0;
}
