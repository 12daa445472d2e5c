/*
 * Runs Bullet for one World: builds the simulation, adopts components that were enabled earlier,
 * steps it and detaches everything at the end. A fixed step depends on its order: queued changes
 * are flushed, poses go in, Bullet steps, poses come out, contacts are dispatched, and
 * OnPhysicsStep fires last. Components and the simulation point at each other, so the constructor
 * sets those links and the destructor clears them.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace pb {

namespace {

// Bullet multiplies surface values; a bouncy ball would then never bounce off a plain wall.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // The plain average: 0.2 against 0.6 gives 0.4, and a frictionless surface still leaves half
    // of the other's friction.
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}
btScalar CombineRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRollingFriction(), b->getRollingFriction());
}

} // namespace

PhysicsWorld::PhysicsWorld(World& world, const Def& def)
    : WorldSystem(world), impl_(std::make_unique<Impl>(*this, def)), slop_(def.contactSlop) {
    // These callbacks are Bullet globals, not settings of one world, so every PhysicsWorld in the
    // process shares them.
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    gCalculateCombinedRollingFrictionCallback = &CombineRollingFriction;
    Impl& m = *impl_;
    // layers_ is declared after impl_ and does not exist yet while Impl is built, so the filter
    // gets its pointer here.
    m.filter.layers = &layers_;
    m.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m.filter);
    // Bullet then sorts the overlapping pairs before handling them, so their order does not depend
    // on how the pair cache was filled.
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
    // A component that already has a physics_ is skipped here and in the two loops below, so none
    // is enabled twice.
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

// Components can outlive this object, so their pointers into it are cleared while the records
// still exist.
PhysicsWorld::~PhysicsWorld() {
    Impl& m = *impl_;
    for (auto& r : m.records) {
        if (r->rigidbody) r->rigidbody->body_ = nullptr, r->rigidbody->physics_ = nullptr;
        for (Collider* c : r->colliders) c->body_ = nullptr, c->physics_ = nullptr;
    }
    // A component still waiting in a queue need not appear in any record, so the queues are walked
    // as well.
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
    for (auto& r : impl_->records) n += r->inWorld && !r->dead;
    return n;
}

size_t PhysicsWorld::jointCount() const { return impl_->joints.size() + impl_->pendingJoints.size(); }

void PhysicsWorld::Restage() {
    // A call during dispatch is dropped, not postponed; the caller has to ask again later.
    if (locked_) return;
    Flush();
    Impl& m = *impl_;
    // Constraints refer to their bodies, so they leave first and return last.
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
        // Joining the world may alter the activation state, so it is saved and put back: sleepers
        // stay asleep. The force variant also overrides states that setActivationState refuses to
        // leave.
        const int state = r->body->getActivationState();
        m.AddToWorld(*r);
        r->body->forceActivationState(state);
    }
    for (auto& j : m.joints) m.world.addConstraint(j->constraint.get(), true);
}

void PhysicsWorld::OnFixedStep(float dt) {
    Impl& m = *impl_;
    Flush();
    m.PushPoses();
    // With 0 substeps Bullet advances by exactly dt in one step, without its own accumulator or
    // interpolation.
    m.world.stepSimulation(dt, 0);
    // Counted before Dispatch, so event handlers reading stepCount() already see this step
    // included.
    ++steps_;
    m.PullPoses();
    Dispatch();
    OnPhysicsStep.Notify();
}

} // namespace pb
