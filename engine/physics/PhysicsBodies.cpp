// Body sync: the records that stand for rigidbodies and colliders in Bullet, made, rebuilt,
// resized, moved and removed as the components change, and the poses that go in and out of
// each step.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pb {

namespace {

// A moved static collider stays kinematic for this many still steps before it rests again.
constexpr int kStillStepsToStatic = 30;
// Smallest half extent a box may get, in world units. A size or scale of zero still leaves a thin
// solid box: size 1 at scale 0 gives a half extent of 0.0001.
constexpr float kMinExtent = 1e-4f;

// Pose of a collider's volume in the unscaled frame of the body's object.
btTransform LocalFrame(const Collider& c, const GameObject& owner) {
    // The body's object has its scale left out because the shapes already carry it in their
    // dimensions, so offsets stay in world units. A child at world (3, 0, 0) under an unrotated
    // owner at (1, 0, 0) with scale 2 gets the offset (2, 0, 0), not (1, 0, 0).
    const Transform& ot = owner.transform();
    if (&c.gameObject() == &owner) return btTransform(btQuaternion::getIdentity(), ToBt(c.center() * ot.lossyScale()));
    const Transform& ct = c.transform();
    const glm::quat inv = glm::inverse(ot.rotation());
    const glm::vec3 pos = inv * (ct.TransformPoint(c.center()) - ot.position());
    return btTransform(ToBt(glm::normalize(inv * ct.rotation())), ToBt(pos));
}

bool SameFrame(const btTransform& a, const btTransform& b) {
    const float eps = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) <= eps;
}

// A Bullet sphere cannot be squashed, so the largest axis decides its radius, and a mirrored axis
// counts by its length: scale (1, -3, 2) gives 3.
float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// A point-sized sphere (a ball growing its collider in from nothing) has no inertia, and
// Bullet's rolling friction divides by it: the body's pose turns to NaN at its first contact.
constexpr float kMinRadius = 1e-3f;

float SphereRadius(const SphereCollider& s, const glm::vec3& scale) { return std::max(kMinRadius, s.radius() * MaxAbs(scale)); }

// Mirrored scales are made positive before the floor is applied. Size (2, 1, 1) at scale (-1, 1,
// 0) gives half extents (1, 0.5, 0.0001).
btVector3 BoxHalfExtents(const BoxCollider& b, const glm::vec3& scale) {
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
    // Leads from a shape back to its collider, which matters in a compound, where one body stands
    // for several colliders. The shape does not own the collider.
    shape->setUserPointer(&c);
    return shape;
}

// Sizes a shape in place so the body keeps its pairs and contacts.
void ResizeShape(btCollisionShape& shape, const Collider& c, const glm::vec3& scale) {
    if (c.shape() == ColliderShape::Sphere) {
        static_cast<btSphereShape&>(shape).setUnscaledRadius(SphereRadius(static_cast<const SphereCollider&>(c), scale));
        return;
    }
    // What btBoxShape's constructor does: margin inside the extents, shrunk for thin boxes.
    auto& box = static_cast<btBoxShape&>(shape);
    const btVector3 half = BoxHalfExtents(static_cast<const BoxCollider&>(c), scale);
    // The margin goes back to the full default first, since an earlier thin size may have left a
    // smaller one. With the usual margin of 0.04, a half extent of 0.1 is stored as 0.06 plus
    // margin; setSafeMargin then cuts the margin to a tenth of the thinnest half extent, 0.01, and
    // corrects the stored part to 0.09.
    box.setMargin(CONVEX_DISTANCE_MARGIN);
    box.setImplicitShapeDimensions(half - btVector3(box.getMargin(), box.getMargin(), box.getMargin()));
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
            // The thinnest side limits the sphere that fits inside: half extents (1, 0.5, 0.2)
            // give 0.2. The body's origin is the centre of a lone shape, because the collider's
            // offset is part of the body's pose.
            const btVector3 h = static_cast<const btBoxShape&>(*s).getHalfExtentsWithMargin();
            inner = std::min({inner, h.x(), h.y(), h.z()});
        }
    }
    return r.shapes.empty() ? 0.0f : inner;
}

void ApplyMaterial(btRigidBody& b, const PhysicsMaterial& m) {
    b.setRestitution(m.bounciness);
    b.setFriction(m.friction);
    b.setRollingFriction(m.rollingFriction);
}

// Bullet multiplies velocity by (1 - damping) to the power of the step time, so this form decays
// as exp(-drag * t) whatever the step length. Drag 0 gives damping 0; drag 1 gives about 0.632,
// leaving 0.368 of the speed after one second.
float DragToDamping(float drag) { return 1.0f - std::exp(-drag); }

} // namespace

// A body's id is its owner's serial: the order in which the physics first heard of the
// components, which is the order the scene made them. (Component slots are reused
// last-freed-first: they would order a new level's bodies by whatever came and went before.)
template <typename T>
BodyRecord& PhysicsWorld::Impl::NewRecord(GameObject& object, T& owner) {
    // The serial is given once and kept by the component, so a body made again after a disable
    // gets its old id back. Zero means none yet.
    if (owner.serial_ == 0) owner.serial_ = nextId++;
    auto rec = std::make_unique<BodyRecord>();
    rec->id = owner.serial_;
    // The record's own place in the list, which lets FinishRemoval take it out without a search.
    // It must be kept right whenever records change places.
    rec->index = records.size();
    rec->object = &object;
    records.push_back(std::move(rec));
    return *records.back();
}

// The flag keeps a record in the queue at most once, however many changes come before the next
// Flush. The queue holds a bare pointer, so RemoveRecord takes a dying record out again.
void PhysicsWorld::Impl::QueueRebuild(BodyRecord& r) {
    if (r.rebuildQueued) return;
    r.rebuildQueued = true;
    rebuildQueue.push_back(&r);
}

void PhysicsWorld::Impl::QueueResize(BodyRecord& r) {
    if (r.resizeQueued) return;
    r.resizeQueued = true;
    resizeQueue.push_back(&r);
}

// Accepts null, which is what a joint to the world has as its second body, and leaves bodies that
// are not dynamic alone.
void PhysicsWorld::Impl::Wake(BodyRecord* r) {
    if (r && r->body && r->mode == Mode::Dynamic) r->body->activate(true);
}

// Bullet wakes a sleeper only through a contact with an awake kinematic body that it still
// touches when the islands are built. A body that clears its sleepers within one step (a
// pin pulled in a long frame) or leaves the world wakes them here, or they hang in the air.
template <typename Moved>
void PhysicsWorld::Impl::WakeTouchingAny(Moved&& moved) {
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(i);
        // Bullet also keeps manifolds for pairs whose bounds overlap without a contact point;
        // those bodies do not hold each other up.
        if (pm->getNumContacts() == 0) continue;
        BodyRecord* a = RecordOf(pm->getBody0());
        BodyRecord* b = RecordOf(pm->getBody1());
        if (!a || !b) continue;
        // Both sides are tested because both may have moved, and the one woken is always the other
        // side.
        if (moved(*a)) Wake(b);
        if (moved(*b)) Wake(a);
    }
}

// Has to run while the body is still in the world: removing it drops the manifolds that tell what
// it touched.
void PhysicsWorld::Impl::WakeTouching(const BodyRecord& r) {
    if (r.inWorld) WakeTouchingAny([&r](const BodyRecord& o) { return &o == &r; });
}

void PhysicsWorld::Impl::MarkMoved(BodyRecord& r) {
    if (r.movedByCode) return;
    r.movedByCode = true;
    movedByCode.push_back(&r);
}

// One walk over the manifolds serves all the bodies marked since the last call, instead of one
// walk for each. The flags are cleared only afterwards, as the walk reads them.
void PhysicsWorld::Impl::WakeTouchingMoved() {
    if (movedByCode.empty()) return;
    WakeTouchingAny([](const BodyRecord& o) { return o.movedByCode; });
    for (BodyRecord* r : movedByCode) r->movedByCode = false;
    movedByCode.clear();
}

// Unlinks the joint from both bodies and its component at once, even while the world is locked, so
// nothing finds it any more. Only taking the constraint out of Bullet may have to wait for Flush.
void PhysicsWorld::Impl::RemoveJoint(JointRecord& j) {
    std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    if (j.joint) j.joint->joint_ = nullptr;
    auto it = std::find_if(joints.begin(), joints.end(), [&](auto& p) { return p.get() == &j; });
    // Takes ownership before the list entry is erased; otherwise the erase would destroy the
    // record that j refers to.
    std::unique_ptr<JointRecord> owned = std::move(*it);
    joints.erase(it);
    owned->joint = nullptr;
    if (physics.locked_) {
        pendingJoints.push_back(std::move(owned));
        return;
    }
    world.removeConstraint(owned->constraint.get());
    // A held body sleeps; without a push it would hang in the air after the joint is gone.
    Wake(owned->a);
    Wake(owned->b);
}

void PhysicsWorld::Impl::FinishRemoval(BodyRecord& r) {
    // Neighbours resting on this body are woken before its contacts vanish with it.
    WakeTouching(r);
    if (r.movedByCode) std::erase(movedByCode, &r), r.movedByCode = false;
    if (r.inWorld) world.removeRigidBody(r.body.get());
    r.inWorld = false;
    // The last record fills the gap. Removing index 1 of four moves record 3 into slot 1 and sets
    // its index to 1; when the removed record is itself the last, there is nothing to move.
    const size_t i = r.index;
    std::unique_ptr<BodyRecord> owned = std::move(records[i]);
    if (i + 1 != records.size()) {
        records[i] = std::move(records.back());
        records[i]->index = i;
    }
    records.pop_back();
    // The record is handed on rather than freed here, so a pointer to it that is still held does
    // not dangle at once.
    graveyard.push_back(std::move(owned));
}

void PhysicsWorld::Impl::RemoveRecord(BodyRecord& r) {
    if (r.dead) return;
    // Set before anything else, so a second call for a record that still waits in pendingRemovals
    // does nothing.
    r.dead = true;
    // The components let go of the record immediately, even if the body itself must stay in Bullet
    // until the lock ends. They can therefore be destroyed or given a new body in the meantime.
    if (r.rigidbody) r.rigidbody->body_ = nullptr;
    for (Collider* c : r.colliders) c->body_ = nullptr;
    if (r.rebuildQueued) std::erase(rebuildQueue, &r), r.rebuildQueued = false;
    if (r.resizeQueued) std::erase(resizeQueue, &r), r.resizeQueued = false;
    // Constraints refer to their bodies and must leave first. RemoveJoint erases the joint from
    // this list, which is what ends the loop.
    while (!r.joints.empty()) {
        JointRecord& j = *r.joints.back();
        // Read before RemoveJoint, which clears the link and, when the world is not locked,
        // destroys the record.
        FixedJoint* fj = j.joint;
        RemoveJoint(j);
        if (fj && fj->isActiveAndEnabled()) Enqueue(jointQueue, *fj); // back when the body is
    }
    if (physics.locked_)
        pendingRemovals.push_back(&r);
    else
        FinishRemoval(r);
}

void PhysicsWorld::Impl::Detach(Collider& c) {
    BodyRecord* r = c.body_;
    if (!r) return;
    c.body_ = nullptr;
    std::erase(r->colliders, &c);
    // A body made for this collider alone has no reason to exist without it; a Rigidbody's body
    // stays and is rebuilt from the colliders that are left.
    if (r->ownerCollider == &c)
        RemoveRecord(*r);
    else
        QueueRebuild(*r);
}

void PhysicsWorld::Impl::Place(Collider& c) {
    // Triggers never join a Rigidbody's body and get a record of their own. Flush handles
    // rigidbodies before colliders, so a newly enabled Rigidbody already has its record here.
    Rigidbody* rb = c.isTrigger() ? nullptr : c.attachedRigidbody();
    BodyRecord* want = rb ? rb->body_ : nullptr;
    if (BodyRecord* now = c.body_) {
        // The collider is already where it belongs: in the wanted Rigidbody's body, or in its own
        // when there is none. A rebuild is still queued, as its centre, material or trigger flag
        // may be what changed.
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

// Works on the body in place, so it can run without a rebuild. A body that is not dynamic takes
// only the material.
void PhysicsWorld::Impl::ApplyDynamics(BodyRecord& r) {
    btRigidBody& b = *r.body;
    const Rigidbody& rb = *r.rigidbody;
    ApplyMaterial(b, rb.material());
    if (r.mode != Mode::Dynamic) return;
    btVector3 inertia(0, 0, 0);
    // Inertia follows from the present shape, so this has to run again after each change of size.
    b.getCollisionShape()->calculateLocalInertia(rb.mass(), inertia);
    b.setMassProps(rb.mass(), inertia);
    b.updateInertiaTensor();
    b.setDamping(DragToDamping(rb.drag()), DragToDamping(rb.angularDrag()));
    const btVector3 lin = ToBt(rb.LinearFactor()), ang = ToBt(rb.AngularFactor());
    b.setLinearFactor(lin);
    b.setAngularFactor(ang);
    // Drops motion along axes that have just been frozen: with the factor (1, 1, 0) a velocity of
    // (3, 2, 5) becomes (3, 2, 0).
    b.setLinearVelocity(b.getLinearVelocity() * lin);
    b.setAngularVelocity(b.getAngularVelocity() * ang);
    if (rb.useGravity()) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(world.getGravity());
    } else {
        // Without the flag Bullet would give the body the world's gravity again when it is added
        // to the world.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    const float inner = rb.collisionDetection() == CollisionDetection::Continuous ? InnerRadius(r) : 0.0f;
    // Zero switches continuous detection off. For a ball of radius 0.5 the sweep starts once a
    // step moves it more than 0.25, using a sphere of 0.4 that stays inside the surface.
    b.setCcdMotionThreshold(inner * 0.5f);
    b.setCcdSweptSphereRadius(inner * 0.8f);
    b.setSleepingThresholds(def.sleepLinear, def.sleepAngular);
}

void PhysicsWorld::Impl::ApplyMode(BodyRecord& r) {
    btRigidBody& b = *r.body;
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.mode == Mode::Dynamic) {
        // A dynamic body is moved by the simulation and PullPoses reads its pose directly, so it
        // must not be fed one from a motion state.
        b.setMotionState(nullptr);
        b.setCollisionFlags(flags);
        ApplyDynamics(r);
        return;
    }
    // Mass zero makes Bullet set the static flag itself, so the flags are written after this; the
    // other way round a kinematic body would also be marked static.
    b.setMassProps(0, btVector3(0, 0, 0));
    flags |= r.mode == Mode::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    // Bullet asks a motion state for its pose as soon as it is set, so the target has to be up to
    // date before ApplyMode is called.
    b.setMotionState(&r.motion);
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.updateInertiaTensor();
    ApplyMaterial(b, r.rigidbody ? r.rigidbody->material() : r.ownerCollider->material());
}

void PhysicsWorld::Impl::Rebuild(BodyRecord& r) {
    GameObject& object = *r.object;
    // Out of the world while shape, mode and layer change, since Bullet takes its collision filter
    // and bounds when a body is added.
    if (r.inWorld) {
        WakeTouching(r);
        world.removeRigidBody(r.body.get());
        r.inWorld = false;
    }
    // The old shapes live until the function ends, because the body points at one of them until
    // setCollisionShape replaces it.
    auto oldShapes = std::move(r.shapes);
    auto oldCompound = std::move(r.compound);
    r.shapes.clear();
    r.watchChildren = false;
    btCollisionShape* shape = nullptr;
    // A single collider is used directly, with its offset folded into the body's pose. Several
    // colliders, or none at all under a Rigidbody, go into a compound whose origin is the
    // object's.
    if (r.colliders.size() == 1) {
        Collider& c = *r.colliders.front();
        r.shapes.push_back(MakeShape(c));
        c.appliedScale_ = c.transform().lossyScale();
        r.offset = LocalFrame(c, object);
        r.offsetIdentity = SameFrame(r.offset, btTransform::getIdentity());
        r.watchChildren = &c.gameObject() != &object;
        shape = r.shapes.front().get();
    } else {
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

    const btTransform pose = ObjectFrame(object) * r.offset;
    r.motion.target = pose;
    const bool created = !r.body;
    if (created) {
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
    // Bullet derives a kinematic body's velocity from the difference of these two poses; setting
    // both keeps the placement from counting as motion.
    r.body->setInterpolationWorldTransform(pose);
    // Marks this pose as known, or the next PushPoses would take it for a move made by code.
    r.seenChange = object.transform().changeCount();
    AddToWorld(r);

    if (r.mode != Mode::Dynamic) return;
    Rigidbody& rb = *r.rigidbody;
    r.body->activate(true);
    // A body that existed before keeps the velocity it has. Only a new one takes over the
    // velocity, force and sleep request stored in the component, which are then cleared so they
    // apply once. Sleep is set after the activation above, so it wins.
    if (!created) return;
    r.body->setLinearVelocity(ToBt(rb.velocity_));
    r.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    r.body->applyCentralForce(ToBt(rb.force_));
    if (rb.sleepRequested_) r.body->setActivationState(ISLAND_SLEEPING);
    rb.velocity_ = rb.angularVelocity_ = rb.force_ = glm::vec3(0.0f);
    rb.sleepRequested_ = false;
}

// In place, so the body keeps its motion, its pairs and its contacts.
void PhysicsWorld::Impl::Resize(BodyRecord& r) {
    GameObject& object = *r.object;
    for (size_t i = 0; i < r.colliders.size() && i < r.shapes.size(); ++i) {
        Collider& c = *r.colliders[i];
        c.appliedScale_ = c.transform().lossyScale();
        ResizeShape(*r.shapes[i], c, c.appliedScale_);
        // The false skips recomputing the compound's bounds for each child; that is done once
        // after the loop.
        if (r.compound) r.compound->updateChildTransform(int(i), LocalFrame(c, object), false);
    }
    if (r.compound) {
        r.compound->recalculateLocalAabb();
    } else if (!r.colliders.empty()) {
        const btTransform offset = LocalFrame(*r.colliders.front(), object);
        // Scale also shifts a volume that is off centre: centre (0, 1, 0) at scale 2 sits 2 units
        // up, not 1. The body moves by the difference so that the object stays where it is.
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
        // Mass distribution and the continuous detection radius depend on the size just changed.
        ApplyDynamics(r);
        r.body->activate(true);
    }
    if (r.inWorld) world.updateSingleAabb(r.body.get());
}

bool PhysicsWorld::Impl::ScaleChanged(const BodyRecord& r) const {
    // Compared with the scale each shape was last built for, so a parent's scale counts too.
    for (const Collider* c : r.colliders)
        if (c->transform().lossyScale() != c->appliedScale_) return true;
    return false;
}

// Colliders on child objects may move relative to the body (a routine slides them).
void PhysicsWorld::Impl::FollowChildren(BodyRecord& r) {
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
            MarkMoved(r);
        }
        return;
    }
    if (r.colliders.empty()) return;
    const btTransform f = LocalFrame(*r.colliders.front(), object);
    if (SameFrame(f, r.offset)) return;
    // Marked so that WakeTouchingMoved wakes whatever slept against the old place.
    MarkMoved(r);
    r.offset = f;
    r.offsetIdentity = SameFrame(f, btTransform::getIdentity());
    const btTransform pose = ObjectFrame(object) * f;
    if (r.mode == Mode::Dynamic) {
        r.body->setWorldTransform(pose);
        r.body->setInterpolationWorldTransform(pose);
    } else {
        // Given as a target rather than set outright, so a kinematic body travels there in the
        // step and pushes what it meets.
        r.motion.target = pose;
    }
}

void PhysicsWorld::Impl::StartMoving(BodyRecord& r) {
    btRigidBody& b = *r.body;
    r.mode = Mode::Moving;
    b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
    // The motion starts from the resting pose, so the first step's velocity covers just the way
    // from there to the target.
    b.setInterpolationWorldTransform(b.getWorldTransform());
    // Bullet does not read the motion state of a sleeping kinematic body, so a body left asleep
    // would stay put.
    b.forceActivationState(ACTIVE_TAG);
}

void PhysicsWorld::Impl::StopMoving(BodyRecord& r) {
    btRigidBody& b = *r.body;
    r.mode = Mode::Static;
    b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                        btCollisionObject::CF_STATIC_OBJECT);
    // Leftover velocity would go on dragging whatever rests on the body, like a conveyor belt.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::UpdateLayer(BodyRecord& r) {
    r.layer = PhysicsLayers::Clamp(r.object->layer());
    if (!r.inWorld) return;
    // Bullet reads a body's collision filter only when it is added, so a new layer needs a removal
    // and a new add.
    world.removeRigidBody(r.body.get());
    // Comes back as a resting static body; PushPoses makes it kinematic again when it next sees
    // its transform change.
    if (r.mode == Mode::Moving) StopMoving(r);
    AddToWorld(r);
    Wake(&r);
}

// False means not yet: Flush keeps the joint queued and tries again, for example until both bodies
// are in the world.
bool PhysicsWorld::Impl::TryMakeJoint(FixedJoint& j) {
    Rigidbody* rbA = j.GetComponent<Rigidbody>();
    if (!rbA || !rbA->body_ || !rbA->body_->inWorld) return false;
    BodyRecord* a = rbA->body_;
    BodyRecord* b = nullptr;
    if (j.connected_.IsSet()) {
        Rigidbody* rbB = j.connected_.Get();
        // A connected body that was set but cannot be resolved is not the same as none: the joint
        // waits instead of fixing itself to the world.
        if (!rbB || !rbB->body_ || !rbB->body_->inWorld) return false;
        b = rbB->body_;
        if (a == b) return false;
    }
    const btTransform ta = a->body->getWorldTransform();
    const btTransform tb = b ? b->body->getWorldTransform() : btTransform::getIdentity();
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    auto rec = std::make_unique<JointRecord>();
    rec->joint = &j;
    rec->a = a;
    rec->b = b;
    if (j.pivot) {
        // The joint object's origin, expressed in each body's own frame below; the two points
        // coincide now and are held together from here on.
        const btVector3 at = ToBt(j.transform().position());
        rec->constraint = std::make_unique<btPoint2PointConstraint>(*a->body, bodyB, ta.inverse() * at, tb.inverse() * at);
    } else {
        // A's present pose seen from B, so the joint starts without error and nothing jumps.
        // Unrotated bodies at (2, 0, 0) and (5, 0, 0) give the frame (-3, 0, 0).
        rec->constraint = std::make_unique<btFixedConstraint>(*a->body, bodyB, btTransform::getIdentity(), tb.inverse() * ta);
    }
    // The true stops the two joined bodies from colliding with each other.
    world.addConstraint(rec->constraint.get(), true);
    a->joints.push_back(rec.get());
    if (b) b->joints.push_back(rec.get());
    j.joint_ = rec.get();
    joints.push_back(std::move(rec));
    return true;
}

void PhysicsWorld::Impl::PushPoses() {
    for (size_t i = 0; i < records.size(); ++i) {
        BodyRecord& r = *records[i];
        if (!r.inWorld) continue;
        btRigidBody& b = *r.body;
        if (r.layer != PhysicsLayers::Clamp(r.object->layer())) UpdateLayer(r);
        // A changed count means that code moved the object since the last sync, as poses written
        // by PullPoses are already accounted for.
        const uint64_t change = r.object->transform().changeCount();
        if (change == r.seenChange) {
            if (r.watchChildren) FollowChildren(r);
            // Counted before the comparison, so the body turns static on the 31st still step in a
            // row; a move resets the count.
            if (r.mode == Mode::Moving && ++r.stillSteps > kStillStepsToStatic) StopMoving(r);
            if (r.mode == Mode::Dynamic) r.stepVelocity = b.getLinearVelocity();
            continue;
        }
        r.seenChange = change;
        MarkMoved(r);
        // Before the pose is computed, because a new scale or a moved child may change the offset
        // used there.
        if (ScaleChanged(r)) Resize(r);
        if (r.watchChildren) FollowChildren(r);
        const btTransform pose = ObjectFrame(*r.object) * r.offset;
        switch (r.mode) {
        case Mode::Dynamic: // a teleport; the velocity stays
            b.setWorldTransform(pose);
            b.setInterpolationWorldTransform(pose);
            b.activate(true);
            r.stepVelocity = b.getLinearVelocity();
            break;
        case Mode::Static: StartMoving(r); [[fallthrough]];
        case Mode::Moving:
            r.stillSteps = 0;
            r.motion.target = pose;
            break;
        case Mode::Kinematic:
            r.motion.target = pose;
            b.activate(true);
            break;
        }
    }
    // After the loop, when every body moved by code has been marked.
    WakeTouchingMoved();
}

void PhysicsWorld::Impl::PullPoses() {
    // Sleepers did not move.
    for (size_t i = 0; i < records.size(); ++i) {
        BodyRecord& r = *records[i];
        if (r.mode != Mode::Dynamic || !r.inWorld || r.body->getActivationState() == ISLAND_SLEEPING) continue;
        const btTransform& w = r.body->getWorldTransform();
        // The body's pose is the object's times the offset, so the offset is undone to find the
        // object's.
        const btTransform pose = r.offsetIdentity ? w : w * r.offset.inverse();
        Transform& t = r.object->transform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        // Without this the next PushPoses would treat the simulation's own result as a teleport
        // and wake the body each step.
        r.seenChange = t.changeCount();
    }
}

void PhysicsWorld::Flush() {
    if (locked_) return;
    Impl& m = *impl_;

    // Joints put off during the lock go before the bodies put off with them, since their
    // constraints still refer to those bodies.
    for (auto& j : m.pendingJoints) {
        m.world.removeConstraint(j->constraint.get());
        m.Wake(j->a);
        m.Wake(j->b);
    }
    m.pendingJoints.clear();
    for (BodyRecord* r : m.pendingRemovals) m.FinishRemoval(*r);
    m.pendingRemovals.clear();

    // Changed layer settings reach Bullet only by adding each body again.
    if (m.layerVersion != layers_.version()) {
        m.layerVersion = layers_.version();
        for (size_t i = 0; i < m.records.size(); ++i) m.UpdateLayer(*m.records[i]);
    }

    // The order matters from here: rigidbodies get records, colliders find the record to join,
    // bodies are built and resized, and joints come last because they need both bodies in the
    // world.
    for (size_t i = 0; i < m.rigidbodyQueue.size(); ++i) {
        Rigidbody& rb = *m.rigidbodyQueue[i];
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

    for (size_t i = 0; i < m.colliderQueue.size(); ++i) {
        Collider& c = *m.colliderQueue[i];
        c.queued_ = false;
        if (c.isActiveAndEnabled()) m.Place(c);
    }
    m.colliderQueue.clear();

    for (size_t i = 0; i < m.rebuildQueue.size(); ++i) {
        BodyRecord& r = *m.rebuildQueue[i];
        r.rebuildQueued = false;
        // A rebuild reads the present size anyway, so the pending resize is dropped.
        if (r.resizeQueued) std::erase(m.resizeQueue, &r), r.resizeQueued = false;
        m.Rebuild(r);
    }
    m.rebuildQueue.clear();

    for (BodyRecord* r : m.resizeQueue) {
        r->resizeQueued = false;
        m.Resize(*r);
    }
    m.resizeQueue.clear();

    // Joints that were made or are no longer active leave the queue; those whose bodies are not
    // ready stay for the next Flush.
    std::erase_if(m.jointQueue, [&](FixedJoint* j) {
        if (j->isActiveAndEnabled() && !m.TryMakeJoint(*j)) return false;
        j->queued_ = false;
        return true;
    });
}

void PhysicsWorld::Enable(Collider& c) { impl_->Enqueue(impl_->colliderQueue, c); }

void PhysicsWorld::Disable(Collider& c) {
    Impl& m = *impl_;
    // Out of the queue first, so no pointer stays behind to a component that may be about to be
    // destroyed.
    Impl::Dequeue(impl_->colliderQueue, c);
    m.Detach(c);
}

void PhysicsWorld::Changed(Collider& c) { impl_->Enqueue(impl_->colliderQueue, c); }

void PhysicsWorld::Resized(Collider& c) {
    Impl& m = *impl_;
    // Without a body there is nothing to do: the size is read when the shape is made.
    if (c.body_) m.QueueResize(*c.body_);
}

void PhysicsWorld::Enable(Rigidbody& rb) { impl_->Enqueue(impl_->rigidbodyQueue, rb); }

void PhysicsWorld::Disable(Rigidbody& rb) {
    Impl& m = *impl_;
    Impl::Dequeue(impl_->rigidbodyQueue, rb);
    BodyRecord* r = rb.body_;
    if (!r) return;
    // Copied, so the list does not depend on the record that is removed next.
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
    // A structural change waits for the next Flush; other settings reach the body at once and keep
    // its contacts.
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

// Needs a body: body_ is used without a check here and in the accessors below. The factor hides
// any speed along frozen axes.
glm::vec3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
    return ToGlm(rb.body_->body->getLinearVelocity()) * rb.LinearFactor();
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const glm::vec3& v) {
    BodyRecord& r = *rb.body_;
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
    switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(f)); break;
    // Mass 2 at acceleration 3 becomes a force of 6. Forces add up until the step uses them, while
    // the two cases below change the velocity at once.
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(f * rb.mass())); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + ToBt(f) * b.getLinearFactor()); break;
    }
    b.activate(true);
}

void PhysicsWorld::WakeUp(Rigidbody& rb) {
    if (rb.body_->mode == Mode::Dynamic || rb.body_->mode == Mode::Kinematic) rb.body_->body->activate(true);
}

void PhysicsWorld::Sleep(Rigidbody& rb) {
    btRigidBody& b = *rb.body_->body;
    if (rb.body_->mode != Mode::Dynamic) return;
    // Cleared so that the body does not resume its old motion when something wakes it.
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
        BodyRecord* r = nullptr;
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
            r = rb->body_;
        else if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->body_ && c->body_->ownerCollider == c)
            r = c->body_;
        // A collider that is part of a Rigidbody's body is passed over above, as that body takes
        // its layer from the Rigidbody's object.
        if (r && r->layer != PhysicsLayers::Clamp(object.layer())) m.UpdateLayer(*r);
    }
}

} // namespace pb
