/*
 * Keeps a Bullet world in step with the scene's components. Enable, Disable and Changed calls
 * mostly fill queues, and Flush works them off in a fixed order: bodies, colliders, rebuilds,
 * resizes, joints. OnFixedStep flushes, copies poses written by code into Bullet, steps once,
 * writes dynamic poses back and calls Dispatch, which compares the touching pairs with those of
 * the previous step and delivers the events. During delivery locked_ is set: removals then wait in
 * pending lists and Flush returns at once, so bodies and joints stay in Bullet until the callbacks
 * are done.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pb {
namespace physics_detail {

// Static: a collider of its own that has not moved. Moving: the same body while code moves
// it; it is flagged kinematic so contacts see its velocity, and turns static again when still.
enum class Mode : uint8_t { Dynamic, Kinematic, Static, Moving };

// Kinematic bodies read their next pose here; Bullet derives their velocity from the change.
struct TargetMotion final : btMotionState {
    // Rebuild fills this before ApplyMode, because setMotionState copies the pose into the body at
    // once.
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct JointRecord;

// One simulated body, owned either by a Rigidbody or by a single collider, so one of rigidbody and
// ownerCollider is set. Bullet's object points back here through its user pointer, and components
// point here through body_.
struct BodyRecord {
    uint32_t id = 0;
    size_t index = 0; // in Impl::records
    Rigidbody* rigidbody = nullptr;
    Collider* ownerCollider = nullptr;
    GameObject* object = nullptr;
    // After a rebuild colliders[i] belongs to shapes[i]. Detach shortens this list at once, so the
    // two disagree until the queued rebuild has run.
    std::vector<Collider*> colliders;
    // Bullet keeps raw pointers to these shapes. They are declared before compound and body, so
    // they are destroyed after both.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    TargetMotion motion;
    btTransform offset = btTransform::getIdentity(); // body frame in the object's unscaled frame
    bool offsetIdentity = true;
    bool watchChildren = false; // a collider sits on a child object and may move on its own
    // The Transform's change count as last handled here. A different count at the next step means
    // that code moved, turned or scaled the object.
    uint64_t seenChange = 0;
    int layer = 0;
    Mode mode = Mode::Static;
    bool trigger = false;
    bool inWorld = false;
    // Set on removal. The record itself lives on, since pairs from the last step still point to
    // it.
    bool dead = false;
    bool rebuildQueued = false;
    bool resizeQueued = false;
    bool movedByCode = false; // its pose was written since the last step
    int stillSteps = 0;
    // A dynamic body's velocity just before the step. By the time contacts are reported the solver
    // has already changed the real one.
    btVector3 stepVelocity{0, 0, 0};
    std::vector<JointRecord*> joints;
};

// Links a component to its Bullet constraint. The joint pointer becomes null as soon as the
// component lets go, even if the constraint has to wait in pendingJoints for the next flush.
struct JointRecord {
    FixedJoint* joint = nullptr;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr; // null: held to the world
    std::unique_ptr<btTypedConstraint> constraint;
};

} // namespace physics_detail

using physics_detail::BodyRecord;
using physics_detail::JointRecord;
using physics_detail::Mode;

namespace {

// A moved static collider stays kinematic for this many still steps before it rests again.
constexpr int kStillStepsToStatic = 30;
// Smallest half extent of a box, so one with a zero size on some axis still has a volume.
constexpr float kMinExtent = 1e-4f;
// Rays of unlimited length are clipped to the bounds of all bodies (plus this margin).
constexpr float kRayBoundsMargin = 1.0f;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet takes w last while glm's constructor takes it first, so the two quaternion conversions
// list their parts in different orders.
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Scale is left out because Bullet poses are rigid. It goes into the sizes of the shapes and into
// LocalFrame's offsets instead.
btTransform ObjectFrame(const GameObject& g) {
    const Transform& t = g.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// Gives null for objects without a record, such as the shared fixed body that joints to the world
// use.
BodyRecord* RecordOf(const btCollisionObject* o) {
    return o ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}

// Pose of a collider's volume in the unscaled frame of the body's object.
btTransform LocalFrame(const Collider& c, const GameObject& owner) {
    const Transform& ot = owner.transform();
    // On the body's own object the rotations cancel out and just the scaled center remains: center
    // (0, 1, 0) at scale 2 gives the offset (0, 2, 0).
    if (&c.gameObject() == &owner) return btTransform(btQuaternion::getIdentity(), ToBt(c.center() * ot.lossyScale()));
    const Transform& ct = c.transform();
    const glm::quat inv = glm::inverse(ot.rotation());
    // Takes the center to world space with the child's full transform, then undoes the owner's
    // position and rotation but not its scale. With an unrotated owner at (5, 0, 0), a world point
    // (7, 1, 0) becomes (2, 1, 0).
    const glm::vec3 pos = inv * (ct.TransformPoint(c.center()) - ot.position());
    return btTransform(ToBt(glm::normalize(inv * ct.rotation())), ToBt(pos));
}

bool SameFrame(const btTransform& a, const btTransform& b) {
    const float eps = 1e-6f;
    // Compares squares, which avoids a root: origins more than 1e-6 apart count as different.
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    // q and -q are the same rotation, so the sign of the dot product is dropped before it is
    // compared with 1.
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) <= eps;
}

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// A point-sized sphere (a ball growing its collider in from nothing) has no inertia, and
// Bullet's rolling friction divides by it: the body's pose turns to NaN at its first contact.
constexpr float kMinRadius = 1e-3f;

// A sphere cannot be stretched, so the largest scale axis counts: radius 0.5 at scale (1, -3, 2)
// gives 1.5.
float SphereRadius(const SphereCollider& s, const glm::vec3& scale) { return std::max(kMinRadius, s.radius() * MaxAbs(scale)); }

btVector3 BoxHalfExtents(const BoxCollider& b, const glm::vec3& scale) {
    // The absolute value keeps mirrored objects valid. Size (2, 0, 1) at scale 1 gives half
    // extents (1, 0.0001, 0.5).
    const glm::vec3 h = glm::max(b.size() * 0.5f * glm::abs(scale), glm::vec3(kMinExtent));
    return ToBt(h);
}

std::unique_ptr<btCollisionShape> MakeShape(Collider& c) {
    const glm::vec3 scale = c.transform().lossyScale();
    std::unique_ptr<btCollisionShape> shape;
    if (c.shape() == ColliderShape::Sphere)
        shape = std::make_unique<btSphereShape>(SphereRadius(static_cast<SphereCollider&>(c), scale));
    else
        shape = std::make_unique<btBoxShape>(BoxHalfExtents(static_cast<BoxCollider&>(c), scale));
    // ColliderOf reads this pointer to get from a hit or contact back to the component.
    shape->setUserPointer(&c);
    return shape;
}

// Sizes a shape in place so the body keeps its pairs and contacts.
void ResizeShape(btCollisionShape& shape, const Collider& c, const glm::vec3& scale) {
    if (c.shape() == ColliderShape::Sphere) {
        // Changes the radius in the existing shape object, so the body's shape pointer stays
        // valid.
        static_cast<btSphereShape&>(shape).setUnscaledRadius(SphereRadius(static_cast<const SphereCollider&>(c), scale));
        return;
    }
    // What btBoxShape's constructor does: margin inside the extents, shrunk for thin boxes.
    auto& box = static_cast<btBoxShape&>(shape);
    const btVector3 half = BoxHalfExtents(static_cast<const BoxCollider&>(c), scale);
    // Comes first because an earlier call may have shrunk the margin for a thin box. The
    // dimensions written next are then measured against the full default margin.
    box.setMargin(CONVEX_DISTANCE_MARGIN);
    box.setImplicitShapeDimensions(half - btVector3(box.getMargin(), box.getMargin(), box.getMargin()));
    // Shrinks the margin to a tenth of the thinnest half extent when that is smaller, and Bullet
    // grows the core to match. With a half extent of 0.1 the margin goes from 0.04 to 0.01 and the
    // core from 0.06 to 0.09, so the outer size stays 0.1.
    box.setSafeMargin(half);
}

// Radius of the largest sphere around the body's origin that it surely contains, for continuous
// detection. A compound's children sit off the origin: it stays discrete.
float InnerRadius(const BodyRecord& r) {
    if (r.compound) return 0.0f;
    float inner = std::numeric_limits<float>::max();
    for (const auto& s : r.shapes) {
        if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            inner = std::min(inner, static_cast<const btSphereShape&>(*s).getRadius());
        else if (s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // For a box the thinnest direction decides: half extents (2, 0.5, 1) contain a sphere
            // of radius 0.5.
            const btVector3 h = static_cast<const btBoxShape&>(*s).getHalfExtentsWithMargin();
            inner = std::min({inner, h.x(), h.y(), h.z()});
        }
    }
    // Without shapes the loop leaves inner at the largest float, which must not reach the
    // continuous detection settings.
    return r.shapes.empty() ? 0.0f : inner;
}

void ApplyMaterial(btRigidBody& b, const PhysicsMaterial& m) {
    b.setRestitution(m.bounciness);
    b.setFriction(m.friction);
    b.setRollingFriction(m.rollingFriction);
}

// Bullet multiplies velocity by (1 - damping)^dt, so this form yields a decay of exp(-drag * dt).
// Drag 1 gives damping of about 0.632, and after half a second about 61 percent of the speed is
// left.
float DragToDamping(float drag) { return 1.0f - std::exp(-drag); }

// Bullet multiplies surface values; a bouncy ball would then never bounce off a plain wall.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Frictions of 0.6 and 0.2 give 0.4 here, where the product would be 0.12.
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}
btScalar CombineRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRollingFriction(), b->getRollingFriction());
}

// Pairs only what can matter: the layer matrix allows it and a dynamic body takes part, or a
// moving body meets a trigger. Static-static pairs (pins inside walls) never exist.
struct PairFilter final : btOverlapFilterCallback {
    const PhysicsLayers* layers = nullptr;
    // Once installed, this callback replaces Bullet's own test of groups and masks, so it alone
    // decides which bodies pair in the broadphase.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const BodyRecord* a = RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const BodyRecord* b = RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Dead records may still be in Bullet while events are delivered, and a Rigidbody without
        // colliders has an empty compound. Neither may pair.
        if (!a || !b || a == b || a->dead || b->dead || a->colliders.empty() || b->colliders.empty()) return false;
        if (!layers->Collides(a->layer, b->layer)) return false;
        if (a->mode == Mode::Dynamic || b->mode == Mode::Dynamic) return true;
        const bool moving = a->mode != Mode::Static || b->mode != Mode::Static;
        // A kinematic body against a solid wall makes no pair, since neither can be pushed. The
        // same body against a static trigger does.
        return moving && (a->trigger || b->trigger);
    }
};

// Begin and End belong to solid pairs, while Enter, Stay and Exit belong to pairs with a trigger.
// Solid pairs get no event while they merely keep touching.
enum class EventKind { Begin, Enter, Stay, End, Exit };

} // namespace

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& p, const Def& d) : physics(p), def(d) {}
    ~Impl() {
        // The records are declared after world and so are destroyed before it. Everything is taken
        // out by hand first, constraints ahead of the bodies they refer to, so Bullet is not left
        // with pointers to freed objects.
        for (auto& j : joints) world.removeConstraint(j->constraint.get());
        for (auto& j : pendingJoints) world.removeConstraint(j->constraint.get());
        for (auto& r : records)
            if (r->inWorld) world.removeRigidBody(r->body.get());
        for (auto& r : graveyard)
            if (r->inWorld) world.removeRigidBody(r->body.get());
    }

    // One manifold of the step, small so that sorting stays cheap.
    struct Touch {
        uint64_t key; // lower body id << 32 | higher body id
        uint32_t manifold;
        // At least one contact point lies within the contact slop. A manifold can also hold points
        // that are still further apart.
        bool touching;
        bool asleep;
    };
    // A pair that touched at the end of the previous step; `a` has the lower id.
    struct Pair {
        uint64_t key;
        BodyRecord* a;
        BodyRecord* b;
        // The colliders may be destroyed between two steps, so they are held by handle. The record
        // pointers stay valid because removed records wait in the graveyard.
        Handle<Collider> ha;
        Handle<Collider> hb;
        bool trigger;
    };
    // An event waiting for delivery. The raw pointers say who was meant, and the handles tell
    // whether those components still exist when their turn comes.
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
    // Built from the addresses of the four members above, so it must stay declared after them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    // Unordered, because removal fills the gap with the last record. Each record knows its place
    // through index.
    std::vector<std::unique_ptr<BodyRecord>> records;
    // Removed records live until the next diff has dropped their pairs.
    std::vector<std::unique_ptr<BodyRecord>> graveyard;
    // Records that died while events were delivered. They remain in records and in Bullet until
    // the next flush.
    std::vector<BodyRecord*> pendingRemovals;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<std::unique_ptr<JointRecord>> pendingJoints;

    std::vector<Rigidbody*> rigidbodyQueue;
    std::vector<Collider*> colliderQueue;
    // Joints whose bodies are not ready stay in this queue and are tried again at each flush.
    std::vector<FixedJoint*> jointQueue;
    std::vector<BodyRecord*> rebuildQueue;
    std::vector<BodyRecord*> movedByCode; // this step's bodies whose pose code wrote
    std::vector<BodyRecord*> resizeQueue;

    std::vector<Touch> touches;
    // Sorted by key, because Dispatch builds it from sorted touches. The next comparison relies on
    // that order.
    std::vector<Pair> pairs;
    std::vector<Pair> nextPairs;
    std::vector<Pending> events;
    // Kept apart from events because stays are delivered between the begins and the ends.
    std::vector<Pending> stays;

    uint64_t layerVersion = 0;
    // Starts at 1, since a serial of 0 means that none has been given yet.
    uint32_t nextId = 1;

    // The child index matters just for compounds. A body with a single shape ignores it, so
    // callers may pass whatever Bullet reported, even -1.
    static Collider* ColliderOf(const BodyRecord& r, int child) {
        const btCollisionShape* s = nullptr;
        if (r.compound) {
            if (child < 0 || child >= r.compound->getNumChildShapes()) return nullptr;
            s = r.compound->getChildShape(child);
        } else if (!r.shapes.empty()) {
            s = r.shapes.front().get();
        }
        auto* c = s ? static_cast<Collider*>(s->getUserPointer()) : nullptr;
        // A detached collider's shape stays in the body until the rebuild. Comparing body_ with
        // this record filters out such leftovers.
        return c && c->body_ == &r && !r.dead ? c : nullptr;
    }

    struct RayFilter : btCollisionWorld::RayResultCallback {
        uint32_t mask = ~0u;
        bool triggers = true;
        // Replaces Bullet's group and mask test with the caller's layer mask: a mask of 1 << 11
        // lets through bodies on layer 11 and no others.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const BodyRecord* r = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return r && !r->dead && ((mask >> r->layer) & 1u) && (triggers || !r->trigger);
        }
        // Resolves the collider hit; null for volumes that left physics since the last rebuild.
        static Collider* Hit(const btCollisionWorld::LocalRayResult& rr, BodyRecord*& rec, btVector3& normal,
                             bool normalInWorldSpace) {
            rec = RecordOf(rr.m_collisionObject);
            if (!rec) return nullptr;
            // For compounds Bullet reports the child's index in m_triangleIndex. Plain shapes
            // bring no shape info, hence the -1.
            const int child = rr.m_localShapeInfo ? rr.m_localShapeInfo->m_triangleIndex : -1;
            normal = normalInWorldSpace ? rr.m_hitNormalLocal
                                        : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
            return ColliderOf(*rec, child);
        }
    };

    struct ClosestRay final : RayFilter {
        Collider* collider = nullptr;
        btVector3 normal{0, 0, 0};
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorldSpace) override {
            BodyRecord* r = nullptr;
            btVector3 n;
            Collider* c = Hit(rr, r, n, normalInWorldSpace);
            // Returning the old fraction leaves the ray's reach as it was, so a volume that has
            // left physics does not hide what lies behind it.
            if (!c) return m_closestHitFraction;
            collider = c;
            normal = n;
            m_collisionObject = rr.m_collisionObject;
            m_closestHitFraction = rr.m_hitFraction;
            // The returned fraction shortens the ray, so Bullet skips whatever lies beyond this
            // hit.
            return rr.m_hitFraction;
        }
    };

    struct RayRecord {
        float fraction;
        uint32_t id;
        Collider* collider;
        btVector3 normal;
    };

    struct AllRays final : RayFilter {
        std::vector<RayRecord>* out = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorldSpace) override {
            BodyRecord* r = nullptr;
            btVector3 n;
            if (Collider* c = Hit(rr, r, n, normalInWorldSpace)) out->push_back({rr.m_hitFraction, r->id, c, n});
            // The fraction stays at its initial 1, so hits behind this one are still reported.
            return m_closestHitFraction;
        }
    };

    template <typename T>
    void Enqueue(std::vector<T*>& queue, T& item) {
        // The serial is given at the first enqueue, not when the body is made, so the order in
        // which Flush works cannot change the ids. FixedJoint has no serial_, and the step is
        // compiled out for it.
        if constexpr (requires { item.serial_; })
            if (item.serial_ == 0) item.serial_ = nextId++;
        // The flag keeps an item from entering its queue twice, however often it changes before
        // the next flush.
        if (item.queued_) return;
        item.queued_ = true;
        queue.push_back(&item);
    }

    template <typename T>
    static void Dequeue(std::vector<T*>& queue, T& item) {
        if (!item.queued_) return;
        item.queued_ = false;
        // Drops the pointer from the queue, so a component that is disabled or destroyed before
        // the next flush is not visited there.
        std::erase(queue, &item);
    }

    void AddToWorld(BodyRecord& r) {
        // Layer i becomes group bit i, so layer 11 gives the group 2048. The bits are fixed when
        // the body is added, which is why a layer change has to remove the body and add it again.
        world.addRigidBody(r.body.get(), int(1u << r.layer), int(physics.layers_.CollisionMask(r.layer)));
        r.inWorld = true;
    }

    // A body's id is its owner's serial: the order in which the physics first heard of the
    // components, which is the order the scene made them. (Component slots are reused
    // last-freed-first: they would order a new level's bodies by whatever came and went before.)
    template <typename T>
    BodyRecord& NewRecord(GameObject& object, T& owner) {
        if (owner.serial_ == 0) owner.serial_ = nextId++;
        auto rec = std::make_unique<BodyRecord>();
        rec->id = owner.serial_;
        rec->index = records.size();
        rec->object = &object;
        records.push_back(std::move(rec));
        return *records.back();
    }

    // Several changes before a flush collapse into one rebuild, which reads the components as they
    // are by then.
    void QueueRebuild(BodyRecord& r) {
        if (r.rebuildQueued) return;
        r.rebuildQueued = true;
        rebuildQueue.push_back(&r);
    }

    void QueueResize(BodyRecord& r) {
        if (r.resizeQueued) return;
        r.resizeQueued = true;
        resizeQueue.push_back(&r);
    }

    // Accepts null, so callers can pass a joint's second body even when the joint holds to the
    // world.
    void Wake(BodyRecord* r) {
        if (r && r->body && r->mode == Mode::Dynamic) r->body->activate(true);
    }

    // Bullet wakes a sleeper only through a contact with an awake kinematic body that it still
    // touches when the islands are built. A body that clears its sleepers within one step (a
    // pin pulled in a long frame) or leaves the world wakes them here, or they hang in the air.
    template <typename Moved>
    void WakeTouchingAny(Moved&& moved) {
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
            const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(i);
            // A manifold without points means that the bodies are merely near each other, and
            // nothing rests on the other there.
            if (pm->getNumContacts() == 0) continue;
            BodyRecord* a = RecordOf(pm->getBody0());
            BodyRecord* b = RecordOf(pm->getBody1());
            if (!a || !b) continue;
            // Both directions are tried because a body may be on either side of a manifold.
            if (moved(*a)) Wake(b);
            if (moved(*b)) Wake(a);
        }
    }
    void WakeTouching(const BodyRecord& r) {
        if (r.inWorld) WakeTouchingAny([&r](const BodyRecord& o) { return &o == &r; });
    }
    void MarkMoved(BodyRecord& r) {
        if (r.movedByCode) return;
        r.movedByCode = true;
        movedByCode.push_back(&r);
    }
    void WakeTouchingMoved() {
        if (movedByCode.empty()) return;
        // One walk over the manifolds serves all the bodies moved in this step. The flags must
        // stay set until it is over, as the test reads them.
        WakeTouchingAny([](const BodyRecord& o) { return o.movedByCode; });
        for (BodyRecord* r : movedByCode) r->movedByCode = false;
        movedByCode.clear();
    }

    void RemoveJoint(JointRecord& j) {
        // Both bodies forget the joint first. RemoveRecord relies on this, as it loops until its
        // list of joints is empty.
        std::erase(j.a->joints, &j);
        if (j.b) std::erase(j.b->joints, &j);
        if (j.joint) j.joint->joint_ = nullptr;
        auto it = std::find_if(joints.begin(), joints.end(), [&](auto& p) { return p.get() == &j; });
        // Taking ownership out of the list keeps the record alive after the erase, since its
        // constraint and bodies are still needed below.
        std::unique_ptr<JointRecord> owned = std::move(*it);
        joints.erase(it);
        // The component may be gone before a deferred removal is finished, so the waiting record
        // must not point to it.
        owned->joint = nullptr;
        // While events are delivered the constraint stays in Bullet. Flush removes it later and
        // wakes the bodies then.
        if (physics.locked_) {
            pendingJoints.push_back(std::move(owned));
            return;
        }
        world.removeConstraint(owned->constraint.get());
        // A held body sleeps; without a push it would hang in the air after the joint is gone.
        Wake(owned->a);
        Wake(owned->b);
    }

    void FinishRemoval(BodyRecord& r) {
        // Must run before the body leaves the world, because Bullet drops its manifolds on removal
        // and the neighbours could no longer be found.
        WakeTouching(r);
        if (r.movedByCode) std::erase(movedByCode, &r), r.movedByCode = false;
        if (r.inWorld) world.removeRigidBody(r.body.get());
        r.inWorld = false;
        const size_t i = r.index;
        std::unique_ptr<BodyRecord> owned = std::move(records[i]);
        // Fills the gap with the last record: removing index 0 of three moves record 2 to index 0
        // and updates its index.
        if (i + 1 != records.size()) {
            records[i] = std::move(records.back());
            records[i]->index = i;
        }
        records.pop_back();
        // The pairs of the last step still point to this record, so it is freed in Dispatch once
        // they have been compared.
        graveyard.push_back(std::move(owned));
    }

    void RemoveRecord(BodyRecord& r) {
        // A second call must not queue the record for removal twice.
        if (r.dead) return;
        r.dead = true;
        if (r.rigidbody) r.rigidbody->body_ = nullptr;
        for (Collider* c : r.colliders) c->body_ = nullptr;
        if (r.rebuildQueued) std::erase(rebuildQueue, &r), r.rebuildQueued = false;
        if (r.resizeQueued) std::erase(resizeQueue, &r), r.resizeQueued = false;
        while (!r.joints.empty()) {
            JointRecord& j = *r.joints.back();
            // Saved first, because RemoveJoint clears the pointer and may free the joint's record.
            FixedJoint* fj = j.joint;
            RemoveJoint(j);
            if (fj && fj->isActiveAndEnabled()) Enqueue(jointQueue, *fj); // back when the body is
        }
        if (physics.locked_)
            pendingRemovals.push_back(&r);
        else
            FinishRemoval(r);
    }

    void Detach(Collider& c) {
        BodyRecord* r = c.body_;
        if (!r) return;
        c.body_ = nullptr;
        std::erase(r->colliders, &c);
        // A body owned by this collider ends with it. A Rigidbody's body goes on and is rebuilt
        // from the colliders that are left.
        if (r->ownerCollider == &c)
            RemoveRecord(*r);
        else
            QueueRebuild(*r);
    }

    void Place(Collider& c) {
        // Triggers are left out of the Rigidbody above them and get a body of their own, so they
        // can report overlaps without adding to its solid shape.
        Rigidbody* rb = c.isTrigger() ? nullptr : c.attachedRigidbody();
        // Null while the Rigidbody has no record. Flush works off the Rigidbody queue first, so a
        // body enabled in the same frame is already found here.
        BodyRecord* want = rb ? rb->body_ : nullptr;
        if (BodyRecord* now = c.body_) {
            // The collider is already where it belongs: in the wanted body, or in one of its own
            // when no body is wanted. A rebuild is then enough to pick up changes such as a new
            // center or trigger flag.
            if (want ? now == want : now->ownerCollider == &c) {
                QueueRebuild(*now);
                return;
            }
            Detach(c);
        }
        if (want) {
            want->colliders.push_back(&c);
            c.body_ = want;
            QueueRebuild(*want);
            return;
        }
        BodyRecord& rec = NewRecord(c.gameObject(), c);
        rec.ownerCollider = &c;
        rec.colliders.push_back(&c);
        c.body_ = &rec;
        QueueRebuild(rec);
    }

    // Needs a record with a Rigidbody and a built body. It can run on a body that stays in the
    // world, so plain value changes take effect at once and keep the contacts.
    void ApplyDynamics(BodyRecord& r) {
        btRigidBody& b = *r.body;
        const Rigidbody& rb = *r.rigidbody;
        ApplyMaterial(b, rb.material());
        // Kinematic bodies take just the material. Mass, damping and velocity limits would have no
        // use there.
        if (r.mode != Mode::Dynamic) return;
        btVector3 inertia(0, 0, 0);
        // Inertia follows from the current shape, so Resize has to come through here as well.
        b.getCollisionShape()->calculateLocalInertia(rb.mass(), inertia);
        b.setMassProps(rb.mass(), inertia);
        b.updateInertiaTensor();
        b.setDamping(DragToDamping(rb.drag()), DragToDamping(rb.angularDrag()));
        const btVector3 lin = ToBt(rb.LinearFactor()), ang = ToBt(rb.AngularFactor());
        b.setLinearFactor(lin);
        b.setAngularFactor(ang);
        // Stops motion along locked axes at once. With a linear factor of (1, 1, 0), a velocity of
        // (3, 0, 2) becomes (3, 0, 0).
        b.setLinearVelocity(b.getLinearVelocity() * lin);
        b.setAngularVelocity(b.getAngularVelocity() * ang);
        if (rb.useGravity()) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(world.getGravity());
        } else {
            // Without this flag Bullet would give the body the world's gravity again each time it
            // is added, which happens at every rebuild and layer change.
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
        const float inner = rb.collisionDetection() == CollisionDetection::Continuous ? InnerRadius(r) : 0.0f;
        // Continuous detection starts once a step moves the body further than half its inner
        // radius. A ball of radius 0.5 gets a threshold of 0.25 and a swept sphere of 0.4. Zero
        // turns it off.
        b.setCcdMotionThreshold(inner * 0.5f);
        b.setCcdSweptSphereRadius(inner * 0.8f);
        b.setSleepingThresholds(def.sleepLinear, def.sleepAngular);
    }

    void ApplyMode(BodyRecord& r) {
        btRigidBody& b = *r.body;
        // Clears the three flags decided here and keeps the rest, so a body can change from any
        // mode to any other.
        int flags = b.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (r.mode == Mode::Dynamic) {
            // Dynamic poses are written and read directly in OnFixedStep, so no motion state may
            // overwrite them.
            b.setMotionState(nullptr);
            b.setCollisionFlags(flags);
            ApplyDynamics(r);
            return;
        }
        // Bullet marks a body of mass 0 as static in this call. The flags are therefore written
        // afterwards, or a kinematic body would be flagged static too.
        b.setMassProps(0, btVector3(0, 0, 0));
        flags |= r.mode == Mode::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
        b.setCollisionFlags(flags);
        b.setMotionState(&r.motion);
        // A body that was dynamic until now would otherwise keep its last velocity and pass it on
        // at contacts.
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.updateInertiaTensor();
        ApplyMaterial(b, r.rigidbody ? r.rigidbody->material() : r.ownerCollider->material());
    }

    // Builds the shapes anew and then creates the body or gives the existing one its new shape.
    // Mode, layer and trigger state are read from the components again.
    void Rebuild(BodyRecord& r) {
        GameObject& object = *r.object;
        if (r.inWorld) {
            // The contacts are still known at this point, so sleepers resting on the old shape can
            // be woken.
            WakeTouching(r);
            world.removeRigidBody(r.body.get());
            r.inWorld = false;
        }
        // The body points to the old shape until setCollisionShape below. Holding the shapes in
        // locals keeps them alive until this method returns.
        auto oldShapes = std::move(r.shapes);
        auto oldCompound = std::move(r.compound);
        r.shapes.clear();
        r.watchChildren = false;
        btCollisionShape* shape = nullptr;
        // A single collider is used without a compound, and its offset moves into the body frame
        // instead. The shape then sits on the body's origin, as InnerRadius requires.
        if (r.colliders.size() == 1) {
            Collider& c = *r.colliders.front();
            r.shapes.push_back(MakeShape(c));
            c.appliedScale_ = c.transform().lossyScale();
            r.offset = LocalFrame(c, object);
            r.offsetIdentity = SameFrame(r.offset, btTransform::getIdentity());
            r.watchChildren = &c.gameObject() != &object;
            shape = r.shapes.front().get();
        } else {
            // Also the path for a Rigidbody without colliders, which gets an empty compound.
            r.compound = std::make_unique<btCompoundShape>(true, int(r.colliders.size()));
            for (Collider* c : r.colliders) {
                r.shapes.push_back(MakeShape(*c));
                c->appliedScale_ = c->transform().lossyScale();
                r.compound->addChildShape(LocalFrame(*c, object), r.shapes.back().get());
                r.watchChildren = r.watchChildren || &c->gameObject() != &object;
            }
            r.offset = btTransform::getIdentity();
            r.offsetIdentity = true;
            shape = r.compound.get();
        }
        r.trigger = r.ownerCollider && r.ownerCollider->isTrigger();
        r.layer = PhysicsLayers::Clamp(object.layer());
        r.mode = r.rigidbody ? (r.rigidbody->isKinematic() ? Mode::Kinematic : Mode::Dynamic) : Mode::Static;
        r.stillSteps = 0;

        // The body sits at the collider's volume, not at the object's origin. An unrotated object
        // at (1, 0, 0) with the offset (0, 2, 0) puts it at (1, 2, 0).
        const btTransform pose = ObjectFrame(object) * r.offset;
        r.motion.target = pose;
        const bool created = !r.body;
        if (created) {
            // Starts without mass. ApplyMode sets the real one when the body is dynamic.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
            info.m_startWorldTransform = pose;
            r.body = std::make_unique<btRigidBody>(info);
            r.body->setUserPointer(&r);
            r.body->setUserIndex(int(r.id));
        } else {
            r.body->setCollisionShape(shape);
        }
        ApplyMode(r);
        r.body->setWorldTransform(pose);
        // Setting the interpolation pose too keeps Bullet from deriving a velocity out of the jump
        // from the old pose to the new one.
        r.body->setInterpolationWorldTransform(pose);
        // Marks the current pose as handled, or the next step would take it for a move by code.
        r.seenChange = object.transform().changeCount();
        // Comes after ApplyMode, because Bullet reads the static and gravity flags while adding
        // the body.
        AddToWorld(r);

        if (r.mode != Mode::Dynamic) return;
        Rigidbody& rb = *r.rigidbody;
        r.body->activate(true);
        // A body that existed before keeps the velocity Bullet holds for it. The values below are
        // meant for a newly made one.
        if (!created) return;
        r.body->setLinearVelocity(ToBt(rb.velocity_));
        r.body->setAngularVelocity(ToBt(rb.angularVelocity_));
        r.body->applyCentralForce(ToBt(rb.force_));
        // Comes last, since the activation above would undo the sleep.
        if (rb.sleepRequested_) r.body->setActivationState(ISLAND_SLEEPING);
        // Handed over once. Without the reset, a later body for the same Rigidbody would start
        // with these values again.
        rb.velocity_ = rb.angularVelocity_ = rb.force_ = glm::vec3(0.0f);
        rb.sleepRequested_ = false;
    }

    // In place, so the body keeps its motion, its pairs and its contacts.
    void Resize(BodyRecord& r) {
        GameObject& object = *r.object;
        for (size_t i = 0; i < r.colliders.size() && i < r.shapes.size(); ++i) {
            Collider& c = *r.colliders[i];
            c.appliedScale_ = c.transform().lossyScale();
            ResizeShape(*r.shapes[i], c, c.appliedScale_);
            // Passing false puts off recalculating the bounds, which is done once after the loop.
            if (r.compound) r.compound->updateChildTransform(int(i), LocalFrame(c, object), false);
        }
        if (r.compound) {
            r.compound->recalculateLocalAabb();
        } else if (!r.colliders.empty()) {
            // The center is scaled with the object, so a new size can also move the volume and
            // with it the body's frame.
            const btTransform offset = LocalFrame(*r.colliders.front(), object);
            if (!SameFrame(offset, r.offset)) {
                r.offset = offset;
                r.offsetIdentity = SameFrame(offset, btTransform::getIdentity());
                const btTransform pose = ObjectFrame(object) * offset;
                r.body->setWorldTransform(pose);
                r.body->setInterpolationWorldTransform(pose);
                r.motion.target = pose;
            }
        }
        if (r.mode == Mode::Dynamic) {
            ApplyDynamics(r);
            r.body->activate(true);
        }
        // Ray casts search the broadphase bounds, so these must fit the new size even before the
        // next step.
        if (r.inWorld) world.updateSingleAabb(r.body.get());
    }

    // Compares exactly with the scale the shapes were built from, so even a small change in size
    // is followed.
    bool ScaleChanged(const BodyRecord& r) const {
        for (const Collider* c : r.colliders)
            if (c->transform().lossyScale() != c->appliedScale_) return true;
        return false;
    }

    // Colliders on child objects may move relative to the body (a routine slides them).
    void FollowChildren(BodyRecord& r) {
        GameObject& object = *r.object;
        if (r.compound) {
            bool moved = false;
            for (int i = 0; i < r.compound->getNumChildShapes() && i < int(r.colliders.size()); ++i) {
                const btTransform f = LocalFrame(*r.colliders[i], object);
                if (SameFrame(f, r.compound->getChildTransform(i))) continue;
                r.compound->updateChildTransform(i, f, false);
                moved = true;
            }
            if (moved) {
                r.compound->recalculateLocalAabb();
                if (r.inWorld) world.updateSingleAabb(r.body.get());
                // Sleepers that touched the child at its old place are woken before the step.
                MarkMoved(r);
            }
            return;
        }
        if (r.colliders.empty()) return;
        const btTransform f = LocalFrame(*r.colliders.front(), object);
        if (SameFrame(f, r.offset)) return;
        MarkMoved(r);
        r.offset = f;
        r.offsetIdentity = SameFrame(f, btTransform::getIdentity());
        const btTransform pose = ObjectFrame(object) * f;
        // A dynamic body has no motion state and takes the pose directly. The other case is a
        // kinematic Rigidbody, as a collider with a body of its own sits on that body's object and
        // is not watched.
        if (r.mode == Mode::Dynamic) {
            r.body->setWorldTransform(pose);
            r.body->setInterpolationWorldTransform(pose);
        } else {
            r.motion.target = pose;
        }
    }

    void StartMoving(BodyRecord& r) {
        btRigidBody& b = *r.body;
        r.mode = Mode::Moving;
        b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet derives the velocity from this pose to the next target. Starting from the resting
        // pose, a move of 0.1 in a step of 0.02 counts as 5 units per second.
        b.setInterpolationWorldTransform(b.getWorldTransform());
        // Bullet does not read the motion state of a sleeping kinematic body, and a static one has
        // been put to sleep.
        b.forceActivationState(ACTIVE_TAG);
    }

    void StopMoving(BodyRecord& r) {
        btRigidBody& b = *r.body;
        r.mode = Mode::Static;
        b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                            btCollisionObject::CF_STATIC_OBJECT);
        // Clears the velocity left from the last move, so contacts with the resting body do not
        // see it.
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(ISLAND_SLEEPING);
    }

    void UpdateLayer(BodyRecord& r) {
        r.layer = PhysicsLayers::Clamp(r.object->layer());
        if (!r.inWorld) return;
        world.removeRigidBody(r.body.get());
        // A collider that code was moving joins again as a static one. Its next change of pose
        // makes it kinematic again.
        if (r.mode == Mode::Moving) StopMoving(r);
        AddToWorld(r);
        Wake(&r);
    }

    // Returns false while a body is absent or not yet in the world. Flush then keeps the joint
    // queued and tries again.
    bool TryMakeJoint(FixedJoint& j) {
        Rigidbody* rbA = j.GetComponent<Rigidbody>();
        if (!rbA || !rbA->body_ || !rbA->body_->inWorld) return false;
        BodyRecord* a = rbA->body_;
        BodyRecord* b = nullptr;
        // A set handle whose body is gone must not pass for no handle at all, or the joint would
        // silently hold to the world.
        if (j.connected_.IsSet()) {
            Rigidbody* rbB = j.connected_.Get();
            if (!rbB || !rbB->body_ || !rbB->body_->inWorld) return false;
            b = rbB->body_;
            if (a == b) return false;
        }
        // The poses are read now, so the joint keeps the relative pose the bodies have at this
        // moment.
        const btTransform ta = a->body->getWorldTransform();
        const btTransform tb = b ? b->body->getWorldTransform() : btTransform::getIdentity();
        btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
        auto rec = std::make_unique<JointRecord>();
        rec->joint = &j;
        rec->a = a;
        rec->b = b;
        if (j.pivot) {
            const btVector3 at = ToBt(j.transform().position());
            // The same world point is expressed in both body frames. With the pivot at (1, 3, 0),
            // an unrotated body at (1, 1, 0) gets the local point (0, 2, 0).
            rec->constraint = std::make_unique<btPoint2PointConstraint>(*a->body, bodyB, ta.inverse() * at, tb.inverse() * at);
        } else {
            // Both frames describe the same place in the world, since tb * (tb.inverse() * ta) is
            // ta. The constraint therefore starts without error and gives no jerk.
            rec->constraint = std::make_unique<btFixedConstraint>(*a->body, bodyB, btTransform::getIdentity(), tb.inverse() * ta);
        }
        // The true switches off collisions between the two joined bodies.
        world.addConstraint(rec->constraint.get(), true);
        a->joints.push_back(rec.get());
        if (b) b->joints.push_back(rec.get());
        // The raw pointers stay valid after the move below, as only the owning pointer changes
        // hands.
        j.joint_ = rec.get();
        joints.push_back(std::move(rec));
        return true;
    }
};

// Sets up Bullet and then queues the components that are already active. Their bodies are made at
// the first flush, not here.
PhysicsWorld::PhysicsWorld(World& world, const Def& def)
    : WorldSystem(world), impl_(std::make_unique<Impl>(*this, def)), slop_(def.contactSlop) {
    // These callbacks are global in Bullet and so apply to any other Bullet world in the process
    // too.
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    gCalculateCombinedRollingFrictionCallback = &CombineRollingFriction;
    Impl& m = *impl_;
    m.filter.layers = &layers_;
    m.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m.filter);
    // Sorts the overlapping pairs before they are handled, so results do not hang on the order in
    // the pair cache.
    m.world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    m.world.getSolverInfo().m_numIterations = def.solverIterations;
    m.world.setGravity(ToBt(def.gravity));
    m.layerVersion = layers_.version();

    // Components enabled before physics existed join now.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<FixedJoint*> joints;
    for (auto& scene : world.scenes())
        for (auto& root : scene->roots()) {
            root->GetComponentsInChildren(bodies);
            root->GetComponentsInChildren(colliders);
            root->GetComponentsInChildren(joints);
        }
    // Enqueue hands out serials in this order, so Rigidbodies without one get lower ids than the
    // colliders queued after them.
    for (Rigidbody* rb : bodies)
        if (!rb->physics_ && rb->isActiveAndEnabled()) {
            rb->physics_ = this;
            Enable(*rb);
        }
    for (Collider* c : colliders)
        if (!c->physics_ && c->isActiveAndEnabled()) {
            c->physics_ = this;
            Enable(*c);
        }
    for (FixedJoint* j : joints)
        if (!j->physics_ && j->isActiveAndEnabled()) {
            j->physics_ = this;
            Enable(*j);
        }
}

PhysicsWorld::~PhysicsWorld() {
    // The components can outlive this world. Clearing physics_ and body_ keeps their later calls
    // from reaching freed memory.
    Impl& m = *impl_;
    for (auto& r : m.records) {
        if (r->rigidbody) r->rigidbody->body_ = nullptr, r->rigidbody->physics_ = nullptr;
        for (Collider* c : r->colliders) c->body_ = nullptr, c->physics_ = nullptr;
    }
    for (Rigidbody* rb : m.rigidbodyQueue) rb->queued_ = false, rb->physics_ = nullptr;
    for (Collider* c : m.colliderQueue) c->queued_ = false, c->physics_ = nullptr;
    for (FixedJoint* j : m.jointQueue) j->queued_ = false, j->physics_ = nullptr;
    for (auto& j : m.joints)
        if (j->joint) j->joint->joint_ = nullptr, j->joint->physics_ = nullptr;
}

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    Impl& m = *impl_;
    m.world.setGravity(ToBt(g));
    // Bullet only updates awake bodies; sleepers would wake up falling the old way.
    for (auto& r : m.records)
        if (r->mode == Mode::Dynamic && r->rigidbody->useGravity()) r->body->setGravity(ToBt(g));
}

size_t PhysicsWorld::bodyCount() const {
    size_t n = 0;
    // A record that died during event delivery is still in Bullet but no longer counts.
    for (auto& r : impl_->records) n += r->inWorld && !r->dead;
    return n;
}

// Unlike bodies, joints that wait for removal still count, because their constraints are in Bullet
// until the flush.
size_t PhysicsWorld::jointCount() const { return impl_->joints.size() + impl_->pendingJoints.size(); }

void PhysicsWorld::Enable(Collider& c) { impl_->Enqueue(impl_->colliderQueue, c); }

void PhysicsWorld::Disable(Collider& c) {
    Impl& m = *impl_;
    // The collider may be disabled before it was ever placed, so both the queue and the body are
    // checked.
    Impl::Dequeue(impl_->colliderQueue, c);
    m.Detach(c);
}

// Takes the same path as Enable: Place works out whether the collider stays in its body or has to
// move to another.
void PhysicsWorld::Changed(Collider& c) { impl_->Enqueue(impl_->colliderQueue, c); }

void PhysicsWorld::Resized(Collider& c) {
    Impl& m = *impl_;
    // Without a body there is nothing to resize, as the first rebuild will use the current size.
    if (c.body_) m.QueueResize(*c.body_);
}

void PhysicsWorld::Enable(Rigidbody& rb) { impl_->Enqueue(impl_->rigidbodyQueue, rb); }

void PhysicsWorld::Disable(Rigidbody& rb) {
    Impl& m = *impl_;
    Impl::Dequeue(impl_->rigidbodyQueue, rb);
    BodyRecord* r = rb.body_;
    if (!r) return;
    // Copied before the record is taken apart, so the colliders can be queued again afterwards.
    const std::vector<Collider*> colliders = r->colliders;
    m.RemoveRecord(*r);
    // Colliders left behind become static bodies of their own.
    for (Collider* c : colliders)
        if (c->isActiveAndEnabled()) impl_->Enqueue(impl_->colliderQueue, *c);
}

void PhysicsWorld::Changed(Rigidbody& rb, bool structural) {
    Impl& m = *impl_;
    BodyRecord* r = rb.body_;
    if (!r) return;
    // A structural change rebuilds the body at the next flush. Other changes are written into the
    // live body right away.
    if (structural)
        m.QueueRebuild(*r);
    else
        m.ApplyDynamics(*r);
}

void PhysicsWorld::Enable(FixedJoint& j) { impl_->Enqueue(impl_->jointQueue, j); }

void PhysicsWorld::Disable(FixedJoint& j) {
    Impl& m = *impl_;
    Impl::Dequeue(impl_->jointQueue, j);
    if (j.joint_) m.RemoveJoint(*j.joint_);
}

glm::vec3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
    // Needs a body. The factor hides motion along locked axes that Bullet may still report.
    return ToGlm(rb.body_->body->getLinearVelocity()) * rb.LinearFactor();
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const glm::vec3& v) {
    BodyRecord& r = *rb.body_;
    // Setting a velocity has no effect on a kinematic body, whose motion comes from its Transform.
    if (r.mode != Mode::Dynamic) return;
    r.body->setLinearVelocity(ToBt(v));
    r.body->activate(true);
}

glm::vec3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) const {
    return ToGlm(rb.body_->body->getAngularVelocity()) * rb.AngularFactor();
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, const glm::vec3& w) {
    BodyRecord& r = *rb.body_;
    if (r.mode != Mode::Dynamic) return;
    r.body->setAngularVelocity(ToBt(w));
    r.body->activate(true);
}

void PhysicsWorld::AddForce(Rigidbody& rb, const glm::vec3& f, ForceMode mode) {
    BodyRecord& r = *rb.body_;
    if (r.mode != Mode::Dynamic) return;
    btRigidBody& b = *r.body;
    // Force and Acceleration add up until the next step, while Impulse and VelocityChange alter
    // the velocity at once.
    switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(f)); break;
    // Bullet divides by the mass again: an acceleration of 2 on mass 3 is applied as a force of 6.
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(f * rb.mass())); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(f)); break;
    // Goes past the impulse functions, so the linear factor has to be applied here to keep locked
    // axes still.
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + ToBt(f) * b.getLinearFactor()); break;
    }
    b.activate(true);
}

void PhysicsWorld::WakeUp(Rigidbody& rb) {
    // Kinematic bodies may be woken too, although Sleep acts on dynamic ones alone.
    if (rb.body_->mode == Mode::Dynamic || rb.body_->mode == Mode::Kinematic) rb.body_->body->activate(true);
}

void PhysicsWorld::Sleep(Rigidbody& rb) {
    btRigidBody& b = *rb.body_->body;
    if (rb.body_->mode != Mode::Dynamic) return;
    // Without this the body would go on at its old speed when something wakes it.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
    return rb.body_->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::RefreshLayer(GameObject& object) {
    if (locked_) return; // the next step notices the change
    Impl& m = *impl_;
    for (auto& comp : object.components()) {
        // Finds the body that takes its layer from this object. A collider that is part of a
        // Rigidbody's body is passed over, since that body follows the layer of the Rigidbody's
        // object.
        BodyRecord* r = nullptr;
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
            r = rb->body_;
        else if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->body_ && c->body_->ownerCollider == c)
            r = c->body_;
        if (r && r->layer != PhysicsLayers::Clamp(object.layer())) m.UpdateLayer(*r);
    }
}

void PhysicsWorld::Restage() {
    if (locked_) return;
    Flush();
    Impl& m = *impl_;
    // Constraints leave before their bodies and come back after them.
    for (auto& j : m.joints) m.world.removeConstraint(j->constraint.get());
    std::vector<BodyRecord*> staged;
    for (auto& r : m.records)
        if (r->inWorld) {
            m.world.removeRigidBody(r->body.get());
            staged.push_back(r.get());
        }
    // With no proxy left the broadphase forgets its tree, its stages and its proxy ids, and the
    // solver its seed; the bodies then join again in the order of their ids.
    m.broadphase.resetPool(&m.dispatcher);
    m.solver.reset();
    std::sort(staged.begin(), staged.end(), [](const BodyRecord* a, const BodyRecord* b) { return a->id < b->id; });
    for (BodyRecord* r : staged) {
        // Adding a body can change its activation state, so the old one is put back and sleepers
        // stay asleep.
        const int state = r->body->getActivationState();
        m.AddToWorld(*r);
        r->body->forceActivationState(state);
    }
    for (auto& j : m.joints) m.world.addConstraint(j->constraint.get(), true);
}

void PhysicsWorld::Flush() {
    if (locked_) return;
    Impl& m = *impl_;

    // Deferred joints go before deferred bodies, because their records still point to bodies that
    // the next loop takes out.
    for (auto& j : m.pendingJoints) {
        m.world.removeConstraint(j->constraint.get());
        m.Wake(j->a);
        m.Wake(j->b);
    }
    m.pendingJoints.clear();
    for (BodyRecord* r : m.pendingRemovals) m.FinishRemoval(*r);
    m.pendingRemovals.clear();

    // A change to the matrix can affect any pair, so all the bodies are added anew. The version
    // makes this happen once per batch of changes.
    if (m.layerVersion != layers_.version()) {
        m.layerVersion = layers_.version();
        for (size_t i = 0; i < m.records.size(); ++i) m.UpdateLayer(*m.records[i]);
    }

    for (size_t i = 0; i < m.rigidbodyQueue.size(); ++i) {
        Rigidbody& rb = *m.rigidbodyQueue[i];
        // Cleared before the work, so the component can be queued again from now on.
        rb.queued_ = false;
        if (!rb.isActiveAndEnabled()) continue;
        if (rb.body_) {
            m.QueueRebuild(*rb.body_);
        } else {
            BodyRecord& r = m.NewRecord(rb.gameObject(), rb);
            r.rigidbody = &rb;
            rb.body_ = &r;
            m.QueueRebuild(r);
        }
        // Colliders below that were static bodies (or belong to an outer body) move in.
        std::vector<Collider*> below;
        rb.gameObject().GetComponentsInChildren(below);
        for (Collider* c : below)
            if (c->isActiveAndEnabled()) impl_->Enqueue(m.colliderQueue, *c);
    }
    m.rigidbodyQueue.clear();

    // Runs after the Rigidbody queue, which sets the body_ pointers that Place looks up and may
    // also have added colliders to this queue.
    for (size_t i = 0; i < m.colliderQueue.size(); ++i) {
        Collider& c = *m.colliderQueue[i];
        c.queued_ = false;
        if (c.isActiveAndEnabled()) m.Place(c);
    }
    m.colliderQueue.clear();

    for (size_t i = 0; i < m.rebuildQueue.size(); ++i) {
        BodyRecord& r = *m.rebuildQueue[i];
        r.rebuildQueued = false;
        // A rebuild already uses the current sizes, so a resize of the same body would be wasted.
        if (r.resizeQueued) std::erase(m.resizeQueue, &r), r.resizeQueued = false;
        m.Rebuild(r);
    }
    m.rebuildQueue.clear();

    // Runs after the rebuilds, when shapes and colliders match again index by index.
    for (BodyRecord* r : m.resizeQueue) {
        r->resizeQueued = false;
        m.Resize(*r);
    }
    m.resizeQueue.clear();

    // Comes last, since a joint needs its bodies in the world. Returning false keeps a waiting
    // joint queued, while finished and inactive ones are dropped.
    std::erase_if(m.jointQueue, [&](FixedJoint* j) {
        if (j->isActiveAndEnabled() && !m.TryMakeJoint(*j)) return false;
        j->queued_ = false;
        return true;
    });
}

void PhysicsWorld::OnFixedStep(float dt) {
    Impl& m = *impl_;
    Flush();
    // Poses written by code go into the simulation.
    for (size_t i = 0; i < m.records.size(); ++i) {
        BodyRecord& r = *m.records[i];
        if (!r.inWorld) continue;
        btRigidBody& b = *r.body;
        if (r.layer != PhysicsLayers::Clamp(r.object->layer())) m.UpdateLayer(r);
        const uint64_t change = r.object->transform().changeCount();
        // No change to the object itself, but a child may still have slid, and a collider in
        // Moving mode gets closer to resting.
        if (change == r.seenChange) {
            if (r.watchChildren) m.FollowChildren(r);
            // Goes static on the 31st still step in a row. The delay spares a collider that moves
            // in short bursts from switching back and forth.
            if (r.mode == Mode::Moving && ++r.stillSteps > kStillStepsToStatic) m.StopMoving(r);
            if (r.mode == Mode::Dynamic) r.stepVelocity = b.getLinearVelocity();
            continue;
        }
        r.seenChange = change;
        m.MarkMoved(r);
        // Runs before the pose is worked out, because a new scale can change r.offset, which the
        // pose uses.
        if (m.ScaleChanged(r)) m.Resize(r);
        if (r.watchChildren) m.FollowChildren(r);
        const btTransform pose = ObjectFrame(*r.object) * r.offset;
        switch (r.mode) {
        case Mode::Dynamic: // a teleport; the velocity stays
            b.setWorldTransform(pose);
            b.setInterpolationWorldTransform(pose);
            b.activate(true);
            r.stepVelocity = b.getLinearVelocity();
            break;
        // The first move turns the body kinematic and then sets its target like any later move.
        case Mode::Static: m.StartMoving(r); [[fallthrough]];
        case Mode::Moving:
            r.stillSteps = 0;
            r.motion.target = pose;
            break;
        case Mode::Kinematic:
            r.motion.target = pose;
            // A sleeping kinematic body would not read its new target.
            b.activate(true);
            break;
        }
    }
    // Must come before the step, while the manifolds still show what touched the bodies at their
    // old places.
    m.WakeTouchingMoved();

    // With 0 substeps Bullet advances by exactly dt and does not split or interpolate the time.
    m.world.stepSimulation(dt, 0);
    ++steps_;

    // Dynamic poses go back to the Transforms; sleepers did not move.
    for (size_t i = 0; i < m.records.size(); ++i) {
        BodyRecord& r = *m.records[i];
        if (r.mode != Mode::Dynamic || !r.inWorld || r.body->getActivationState() == ISLAND_SLEEPING) continue;
        const btTransform& w = r.body->getWorldTransform();
        // Undoes pose = object * offset, which gives the object's own frame back. The inverse is
        // skipped when the offset is the identity.
        const btTransform pose = r.offsetIdentity ? w : w * r.offset.inverse();
        Transform& t = r.object->transform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        // Writing the Transform raises its change count. Storing the new count keeps the next step
        // from taking it for a teleport by code.
        r.seenChange = t.changeCount();
    }

    // Runs after the poses are written back, so callbacks see the Transforms as they are after the
    // step.
    Dispatch();
    OnPhysicsStep.Notify();
}

namespace {

btVector3 StepVelocity(const BodyRecord& r) {
    // For dynamic bodies the velocity before the impact counts. Other bodies are not slowed by
    // contacts, so their current one will do.
    return r.mode == Mode::Dynamic ? r.stepVelocity : r.body->getLinearVelocity();
}

// Needs at least one point. Negative distances mean penetration, so -0.02 wins over 0.01.
const btManifoldPoint& Deepest(const btPersistentManifold& m) {
    int best = 0;
    for (int k = 1; k < m.getNumContacts(); ++k)
        if (m.getContactPoint(k).getDistance() < m.getContactPoint(best).getDistance()) best = k;
    return m.getContactPoint(best);
}

} // namespace

void PhysicsWorld::Dispatch() {
    Impl& m = *impl_;
    using Touch = Impl::Touch;
    using Pair = Impl::Pair;
    using Pending = Impl::Pending;

    // 1. This step's manifolds, by the pair of body ids (kept in the bodies' user index, so the
    // records are only read for pairs that begin or end).
    m.touches.clear();
    const int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
        const int n = pm->getNumContacts();
        // Manifolds also exist for bodies whose bounds overlap without any contact point.
        if (n == 0) continue;
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        uint64_t id0 = uint32_t(o0->getUserIndex()), id1 = uint32_t(o1->getUserIndex());
        if (id0 == id1 || !o0->getUserPointer() || !o1->getUserPointer()) continue;
        bool touching = false;
        for (int k = 0; k < n && !touching; ++k) touching = pm->getContactPoint(k).getDistance() <= slop_;
        const bool asleep = !o0->isActive() && !o1->isActive();
        if (id1 < id0) std::swap(id0, id1);
        // Bodies 7 and 3 get the key (3 << 32) | 7 whichever comes first in the manifold. The sort
        // then brings all manifolds of a pair together.
        m.touches.push_back({(id0 << 32) | id1, uint32_t(i), touching, asleep});
    }
    std::sort(m.touches.begin(), m.touches.end(),
              [](const Touch& x, const Touch& y) { return x.key != y.key ? x.key < y.key : x.manifold < y.manifold; });

    // 2. Diff against the pairs that touched after the previous step.
    m.events.clear();
    m.stays.clear();
    m.nextPairs.clear();
    auto ordered = [&](const Touch& t) {
        const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(int(t.manifold));
        // Gives the pair with the lower id first, matching the key, so a and b keep their roles
        // from step to step.
        BodyRecord* r0 = RecordOf(pm->getBody0());
        BodyRecord* r1 = RecordOf(pm->getBody1());
        return r0->id < r1->id ? std::pair{r0, r1} : std::pair{r1, r0};
    };
    auto ended = [&](const Pair& p) {
        Collider* ca = p.ha.Get();
        Collider* cb = p.hb.Get();
        if (p.a->dead || p.b->dead || !ca || !cb) return; // left physics: no event
        m.events.push_back({p.trigger ? EventKind::Exit : EventKind::End, ca, cb, p.ha, p.hb, {cb}, {ca}});
    };
    auto began = [&](const Touch& t, BodyRecord* a, BodyRecord* b) {
        const btPersistentManifold& pm = *m.dispatcher.getManifoldByIndexInternal(int(t.manifold));
        const btManifoldPoint& pt = Deepest(pm);
        // The manifold may list the bodies the other way round. This decides which child index and
        // which sign of the normal belongs to a.
        const bool aIs0 = pm.getBody0() == a->body.get();
        Collider* ca = Impl::ColliderOf(*a, aIs0 ? pt.m_index0 : pt.m_index1);
        Collider* cb = Impl::ColliderOf(*b, aIs0 ? pt.m_index1 : pt.m_index0);
        if (!ca || !cb) return;
        const bool trigger = a->trigger || b->trigger;
        m.nextPairs.push_back({t.key, a, b, Handle<Collider>(ca), Handle<Collider>(cb), trigger});
        Pending e{trigger ? EventKind::Enter : EventKind::Begin, ca, cb, ca, cb, {cb}, {ca}};
        if (!trigger) {
            const glm::vec3 point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            // Bullet's normal points from body 1 towards body 0. After the choice of sign it
            // points towards a, and b's side gets the opposite.
            const glm::vec3 normalA = ToGlm(aIs0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
            // The full relative speed before the step, sideways motion included, and not just the
            // part along the normal.
            const float speed = (StepVelocity(*a) - StepVelocity(*b)).length();
            e.infoA = {cb, point, normalA, speed};
            e.infoB = {ca, point, -normalA, speed};
        }
        m.events.push_back(e);
    };

    // Walks two lists sorted by key side by side. With old pairs 5 and 9 and touches 9 and 12,
    // pair 5 ends, 9 goes on and 12 begins.
    size_t j = 0;
    for (size_t i = 0; i < m.touches.size();) {
        const uint64_t key = m.touches[i].key;
        const Touch* first = nullptr;
        bool asleep = true;
        size_t e = i;
        // Joins all manifolds of one pair. A single touching one is enough, but the pair counts as
        // asleep only if each of them is.
        for (; e < m.touches.size() && m.touches[e].key == key; ++e) {
            if (!first && m.touches[e].touching) first = &m.touches[e];
            asleep = asleep && m.touches[e].asleep;
        }
        i = e;
        while (j < m.pairs.size() && m.pairs[j].key < key) ended(m.pairs[j++]);
        const Pair* prev = j < m.pairs.size() && m.pairs[j].key == key ? &m.pairs[j++] : nullptr;
        // Near each other, but touching neither before nor now.
        if (!prev && !first) continue;
        const auto [a, b] = ordered(first ? *first : m.touches[e - 1]);
        if (prev && (prev->a != a || prev->b != b)) { // a reused slot: another pair of bodies
            ended(*prev);
            prev = nullptr;
        }
        // Sleeping bodies are not tested again: what touched when they fell asleep still does.
        if (prev && (first || asleep)) {
            m.nextPairs.push_back(*prev);
            Collider* ca = prev->ha.Get();
            Collider* cb = prev->hb.Get();
            // Only trigger pairs report that they go on. A pair whose collider has been destroyed
            // stays silent.
            if (prev->trigger && ca && cb) m.stays.push_back({EventKind::Stay, ca, cb, prev->ha, prev->hb, {cb}, {ca}});
        } else if (prev) {
            ended(*prev);
        } else if (first) {
            began(*first, a, b);
        }
    }
    while (j < m.pairs.size()) ended(m.pairs[j++]);
    m.pairs.swap(m.nextPairs);
    // The new pairs come from manifolds of bodies still in the world, so nothing that is read
    // later points to these records.
    m.graveyard.clear();

    // 3. Deliver: begins and enters in pair order, then stays, then ends and exits.
    auto deliverSide = [&](EventKind kind, Collider* self, Collider* other, const Handle<Collider>& hs,
                           const Handle<Collider>& ho, const ContactInfo& info) {
        // Checked before each call, because an earlier callback may have destroyed either collider
        // or taken it out of physics.
        auto live = [&] { return hs.Get() == self && ho.Get() == other && self->inPhysics() && other->inPhysics(); };
        if (!live()) return;
        GameObject* targets[2] = {&self->gameObject(), nullptr};
        // The Rigidbody's object hears about contacts of its child colliders too. When both are
        // the same object it is told once.
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
        for (GameObject* target : targets) {
            if (!target) continue;
            const auto& comps = target->components();
            // The count is taken before the loop, so components added by a callback do not receive
            // this event.
            const size_t n = comps.size();
            for (size_t k = 0; k < n; ++k) {
                if (!live()) return;
                Component* c = comps[k].get();
                if (!c->IsAlive()) continue;
                switch (kind) {
                case EventKind::Begin: c->OnContactBegin(info); break;
                case EventKind::End: c->OnContactEnd(info); break;
                case EventKind::Enter: c->OnTriggerEnter(*other); break;
                case EventKind::Stay: c->OnTriggerStay(*other); break;
                case EventKind::Exit: c->OnTriggerExit(*other); break;
                }
            }
        }
    };
    auto deliver = [&](const Pending& e) {
        // The side with the lower body id is told first.
        deliverSide(e.kind, e.ca, e.cb, e.ha, e.hb, e.infoA);
        deliverSide(e.kind, e.cb, e.ca, e.hb, e.ha, e.infoB);
    };
    auto pass = [&](std::initializer_list<EventKind> kinds, const std::vector<Pending>& list) {
        for (size_t i = 0; i < list.size(); ++i)
            if (std::find(kinds.begin(), kinds.end(), list[i].kind) != kinds.end()) deliver(list[i]);
    };

    if (m.events.empty() && m.stays.empty()) return;
    // From here to the reset, removals are deferred and Flush does nothing, so callbacks may
    // disable or destroy components.
    locked_ = true;
    pass({EventKind::Begin, EventKind::Enter}, m.events);
    pass({EventKind::Stay}, m.stays);
    pass({EventKind::End, EventKind::Exit}, m.events);
    locked_ = false;
    // Applies what the callbacks queued or removed, so the world is up to date before the step is
    // announced.
    Flush();
}

namespace {

// Distance at which a ray leaves the bounds of every body, or a negative value if it misses them.
float RayExit(const btBroadphaseInterface& bp, const glm::vec3& o, const glm::vec3& d) {
    btVector3 lo, hi;
    bp.getBroadphaseAabb(lo, hi);
    // The margin keeps the end of the clipped ray outside the bodies, so hits on the outermost
    // surface are not lost.
    const glm::vec3 mn = ToGlm(lo) - glm::vec3(kRayBoundsMargin), mx = ToGlm(hi) + glm::vec3(kRayBoundsMargin);
    float tNear = 0, tFar = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of planes never crosses them, so it misses unless it starts
        // between them.
        if (d[a] == 0) {
            if (o[a] < mn[a] || o[a] > mx[a]) return -1;
            continue;
        }
        // Distances to the two planes of this axis. From x = 1 with direction 1 and bounds -3 to 5
        // they are -4 and 4. Starting tNear at 0 discards the part behind the origin.
        float t0 = (mn[a] - o[a]) / d[a], t1 = (mx[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        // The ray leaves one pair of planes before it enters another, so it passes by the bounds.
        if (tNear > tFar) return -1;
    }
    return tFar;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
    // Makes changes since the last step visible to the ray. While events are delivered this does
    // nothing, and the ray meets the world as it stands.
    Flush();
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused as well.
    if (!(len > 0) || !(maxDistance > 0) || impl_->records.empty()) return std::nullopt;
    const glm::vec3 dir = direction / len;
    // Bullet needs an end point, so even an unlimited ray is cut where it leaves the bounds. A
    // miss gives -1 here and is turned away by the next check.
    const float reach = std::min(maxDistance, RayExit(impl_->broadphase, origin, dir));
    if (!(reach > 0)) return std::nullopt;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    Impl::ClosestRay cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    impl_->world.rayTest(from, to, cb);
    if (!cb.collider) return std::nullopt;
    const float f = cb.m_closestHitFraction;
    // Fractions refer to the clipped ray and not to maxDistance: a reach of 20 and a fraction of
    // 0.25 give a distance of 5.
    return RaycastHit{cb.collider, origin + dir * (reach * f), glm::normalize(ToGlm(cb.normal)), reach * f};
}

std::vector<RaycastHit> PhysicsWorld::RayCastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, uint32_t layerMask, bool hitTriggers) {
    Flush();
    std::vector<RaycastHit> hits;
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0) || impl_->records.empty()) return hits;
    const glm::vec3 dir = direction / len;
    const float reach = std::min(maxDistance, RayExit(impl_->broadphase, origin, dir));
    if (!(reach > 0)) return hits;
    // Collected with body ids first, because the sort needs them and RaycastHit is filled
    // afterwards.
    std::vector<Impl::RayRecord> found;
    Impl::AllRays cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.out = &found;
    impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * reach), cb);
    // Bullet reports in tree order; the game wants nearest first, ties by body id.
    std::sort(found.begin(), found.end(), [](const Impl::RayRecord& a, const Impl::RayRecord& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.id < b.id;
    });
    hits.reserve(found.size());
    for (const Impl::RayRecord& r : found)
        hits.push_back({r.collider, origin + dir * (reach * r.fraction), glm::normalize(ToGlm(r.normal)), reach * r.fraction});
    return hits;
}

} // namespace pb
