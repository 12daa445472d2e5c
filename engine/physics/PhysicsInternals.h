#pragma once
// What the files of the physics world share: its records of bodies and joints over Bullet and
// the world's own state. Included by engine/physics's .cpp files only (Bullet stays inside).
#include "engine/physics/Collider.h"
#include "engine/physics/ContactDiff.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace pb {
namespace physics_detail {

// Static: a collider of its own that has not moved. Moving: the same body while code moves
// it; it is flagged kinematic so contacts see its velocity, and turns static again when still.
enum class Mode : uint8_t { Dynamic, Kinematic, Static, Moving };

// Kinematic bodies read their next pose here; Bullet derives their velocity from the change.
struct TargetMotion final : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct JointRecord;

struct BodyRecord {
    uint32_t id = 0;
    size_t index = 0; // in Impl::records
    Rigidbody* rigidbody = nullptr;
    Collider* ownerCollider = nullptr;
    GameObject* object = nullptr;
    std::vector<Collider*> colliders;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    TargetMotion motion;
    btTransform offset = btTransform::getIdentity(); // body frame in the object's unscaled frame
    bool offsetIdentity = true;
    bool watchChildren = false; // a collider sits on a child object and may move on its own
    uint64_t seenChange = 0;
    int layer = 0;
    Mode mode = Mode::Static;
    bool trigger = false;
    bool inWorld = false;
    bool dead = false;
    bool rebuildQueued = false;
    bool resizeQueued = false;
    bool movedByCode = false; // its pose was written since the last step
    int stillSteps = 0;
    btVector3 stepVelocity{0, 0, 0};
    std::vector<JointRecord*> joints;
};

struct JointRecord {
    FixedJoint* joint = nullptr;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr; // null: held to the world
    std::unique_ptr<btTypedConstraint> constraint;
};

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline btTransform ObjectFrame(const GameObject& g) {
    const Transform& t = g.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

inline BodyRecord* RecordOf(const btCollisionObject* o) {
    return o ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}

// Pairs only what can matter: the layer matrix allows it and a dynamic body takes part, or a
// moving body meets a trigger. Static-static pairs (pins inside walls) never exist.
struct PairFilter final : btOverlapFilterCallback {
    const PhysicsLayers* layers = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const BodyRecord* a = RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const BodyRecord* b = RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b || a == b || a->dead || b->dead || a->colliders.empty() || b->colliders.empty()) return false;
        if (!layers->Collides(a->layer, b->layer)) return false;
        if (a->mode == Mode::Dynamic || b->mode == Mode::Dynamic) return true;
        const bool moving = a->mode != Mode::Static || b->mode != Mode::Static;
        return moving && (a->trigger || b->trigger);
    }
};

enum class EventKind { Begin, Enter, Stay, End, Exit };

} // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& p, const Def& d) : physics(p), def(d) {}
    ~Impl() {
        for (auto& j : joints) world.removeConstraint(j->constraint.get());
        for (auto& j : pendingJoints) world.removeConstraint(j->constraint.get());
        for (auto& r : records)
            if (r->inWorld) world.removeRigidBody(r->body.get());
        for (auto& r : graveyard)
            if (r->inWorld) world.removeRigidBody(r->body.get());
    }

    // A pair that touched at the end of the previous step; `a` has the lower id.
    struct Pair {
        uint64_t key;
        BodyRecord* a;
        BodyRecord* b;
        Handle<Collider> ha;
        Handle<Collider> hb;
        bool trigger;
    };
    struct Pending {
        EventKind kind;
        Collider* ca;
        Collider* cb;
        Handle<Collider> ha;
        Handle<Collider> hb;
        ContactInfo infoA; // told to a's side: other = cb
        ContactInfo infoB;
    };

    PhysicsWorld& physics;
    Def def;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<BodyRecord>> records;
    // Removed records live until the next diff has dropped their pairs.
    std::vector<std::unique_ptr<BodyRecord>> graveyard;
    std::vector<BodyRecord*> pendingRemovals;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<std::unique_ptr<JointRecord>> pendingJoints;

    std::vector<Rigidbody*> rigidbodyQueue;
    std::vector<Collider*> colliderQueue;
    std::vector<FixedJoint*> jointQueue;
    std::vector<BodyRecord*> rebuildQueue;
    std::vector<BodyRecord*> movedByCode; // this step's bodies whose pose code wrote
    std::vector<BodyRecord*> resizeQueue;

    std::vector<ManifoldTouch> touches;
    std::vector<ContactChange> changes;
    std::vector<Pair> pairs;
    std::vector<Pair> nextPairs;
    std::vector<Pending> events; // in the order they are told

    uint64_t layerVersion = 0;
    uint32_t nextId = 1;

    static Collider* ColliderOf(const BodyRecord& r, int child) {
        const btCollisionShape* s = nullptr;
        if (r.compound) {
            if (child < 0 || child >= r.compound->getNumChildShapes()) return nullptr;
            s = r.compound->getChildShape(child);
        } else if (!r.shapes.empty()) {
            s = r.shapes.front().get();
        }
        auto* c = s ? static_cast<Collider*>(s->getUserPointer()) : nullptr;
        return c && c->body_ == &r && !r.dead ? c : nullptr;
    }

    // Ray callbacks (PhysicsQueries.cpp).
    struct RayFilter;
    struct ClosestRay;
    struct AllRays;
    struct RayRecord;

    template <typename T>
    void Enqueue(std::vector<T*>& queue, T& item) {
        if constexpr (requires { item.serial_; })
            if (item.serial_ == 0) item.serial_ = nextId++;
        if (item.queued_) return;
        item.queued_ = true;
        queue.push_back(&item);
    }

    template <typename T>
    static void Dequeue(std::vector<T*>& queue, T& item) {
        if (!item.queued_) return;
        item.queued_ = false;
        std::erase(queue, &item);
    }

    void AddToWorld(BodyRecord& r) {
        world.addRigidBody(r.body.get(), int(1u << r.layer), int(physics.layers_.CollisionMask(r.layer)));
        r.inWorld = true;
    }

    // Body sync (PhysicsBodies.cpp): records made, rebuilt, resized, moved and removed.
    template <typename T>
    BodyRecord& NewRecord(GameObject& object, T& owner);
    void QueueRebuild(BodyRecord& r);
    void QueueResize(BodyRecord& r);
    void Wake(BodyRecord* r);
    template <typename Moved>
    void WakeTouchingAny(Moved&& moved);
    void WakeTouching(const BodyRecord& r);
    void MarkMoved(BodyRecord& r);
    void WakeTouchingMoved();
    void RemoveJoint(JointRecord& j);
    void FinishRemoval(BodyRecord& r);
    void RemoveRecord(BodyRecord& r);
    void Detach(Collider& c);
    void Place(Collider& c);
    void ApplyDynamics(BodyRecord& r);
    void ApplyMode(BodyRecord& r);
    void Rebuild(BodyRecord& r);
    void Resize(BodyRecord& r);
    bool ScaleChanged(const BodyRecord& r) const;
    void FollowChildren(BodyRecord& r);
    void StartMoving(BodyRecord& r);
    void StopMoving(BodyRecord& r);
    void UpdateLayer(BodyRecord& r);
    bool TryMakeJoint(FixedJoint& j);
    /// Poses written by code go into the simulation.
    void PushPoses();
    /// Dynamic poses go back to the Transforms.
    void PullPoses();
};

} // namespace pb
