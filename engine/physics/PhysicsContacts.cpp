// Contacts: the manifolds of a step diffed against the previous step's pairs, and the events
// told to both objects in the order of the diff.
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace pb {

namespace {

// Turns Bullet's contact manifolds into contact and trigger events on the components of both
// objects. Dispatch gathers the pairs, diffs them by key against m.pairs, and lets the began, kept
// and ended lambdas queue events while they build the pair list for the next call. Callbacks run
// only after that list is swapped in and the graveyard is cleared, so queued events carry
// colliders and handles but no body records. StepVelocity and Deepest supply the speed and the
// point told when a contact begins.
btVector3 StepVelocity(const BodyRecord& r) {
    return r.mode == Mode::Dynamic ? r.stepVelocity : r.body->getLinearVelocity();
}

// Needs at least one point, which holds because Dispatch skips empty manifolds. Penetration is a
// negative distance, so the smallest is deepest: 0.01, -0.02, -0.02 gives index 1, the first of
// the tie.
const btManifoldPoint& Deepest(const btPersistentManifold& m) {
    int best = 0;
    for (int k = 1; k < m.getNumContacts(); ++k)
        if (m.getContactPoint(k).getDistance() < m.getContactPoint(best).getDistance()) best = k;
    return m.getContactPoint(best);
}

} // namespace

void PhysicsWorld::Dispatch() {
    Impl& m = *impl_;
    using Pair = Impl::Pair;
    using Pending = Impl::Pending;
    using Kind = ContactChange::Kind;

    // 1. This step's manifolds, by the pair of body ids (kept in the bodies' user index, so the
    // records are only read for pairs that begin or end).
    m.touches.clear();
    const int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
        const int n = pm->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        const uint32_t id0 = uint32_t(o0->getUserIndex()), id1 = uint32_t(o1->getUserIndex());
        if (id0 == id1 || !o0->getUserPointer() || !o1->getUserPointer()) continue;
        bool touching = false;
        // A pair whose points all lie farther apart than slop_ is still recorded, with touching
        // false, so the diff can tell it from a pair with no points.
        for (int k = 0; k < n && !touching; ++k) touching = pm->getContactPoint(k).getDistance() <= slop_;
        const bool asleep = !o0->isActive() && !o1->isActive();
        m.touches.push_back({PairKey(id0, id1), uint32_t(i), touching, asleep});
    }
    SortTouches(m.touches);

    // 2. Diff against the pairs that touched after the previous step.
    auto ordered = [&](const ManifoldTouch& t) {
        const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(int(t.manifold));
        BodyRecord* r0 = RecordOf(pm->getBody0());
        BodyRecord* r1 = RecordOf(pm->getBody1());
        return r0->id < r1->id ? std::pair{r0, r1} : std::pair{r1, r0};
    };
    // A reused key may join another pair of bodies (a record rebuilt under the same id).
    auto sameBodies = [&](size_t pair, size_t touch) {
        const auto [a, b] = ordered(m.touches[touch]);
        return m.pairs[pair].a == a && m.pairs[pair].b == b;
    };
    DiffContacts(m.touches, m.pairs, sameBodies, m.changes);

    m.events.clear();
    m.nextPairs.clear();
    // Reading p.a and p.b works for removed records too, because the graveyard holds them until
    // this pass is over.
    auto ended = [&](const Pair& p) {
        Collider* ca = p.ha.Get();
        Collider* cb = p.hb.Get();
        if (p.a->dead || p.b->dead || !ca || !cb) return; // left physics: no event
        m.events.push_back({p.trigger ? EventKind::Exit : EventKind::End, ca, cb, p.ha, p.hb, {cb}, {ca}});
    };
    auto kept = [&](const Pair& p) {
        // The pair keeps the colliders and trigger flag it began with, even if the deepest point
        // later moves to another child shape.
        m.nextPairs.push_back(p);
        Collider* ca = p.ha.Get();
        Collider* cb = p.hb.Get();
        if (p.trigger && ca && cb) m.events.push_back({EventKind::Stay, ca, cb, p.ha, p.hb, {cb}, {ca}});
    };
    auto began = [&](const ManifoldTouch& t) {
        const auto [a, b] = ordered(t);
        const btPersistentManifold& pm = *m.dispatcher.getManifoldByIndexInternal(int(t.manifold));
        const btManifoldPoint& pt = Deepest(pm);
        // m_index0 and m_index1 follow the manifold's body order, not the id order of a and b, so
        // they swap when a is body 1.
        const bool aIs0 = pm.getBody0() == a->body.get();
        Collider* ca = Impl::ColliderOf(*a, aIs0 ? pt.m_index0 : pt.m_index1);
        Collider* cb = Impl::ColliderOf(*b, aIs0 ? pt.m_index1 : pt.m_index0);
        // Leaving before nextPairs is filled means an unresolved pair gets no Stay, End or Exit
        // later.
        if (!ca || !cb) return;
        const bool trigger = a->trigger || b->trigger;
        m.nextPairs.push_back({t.key, a, b, Handle<Collider>(ca), Handle<Collider>(cb), trigger});
        Pending e{trigger ? EventKind::Enter : EventKind::Begin, ca, cb, ca, cb, {cb}, {ca}};
        if (!trigger) {
            const glm::vec3 point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            // Bullet's normal points from body 1 towards body 0; the flip makes normalA point
            // towards a in either order.
            const glm::vec3 normalA = ToGlm(aIs0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
            // Full relative linear speed, not only the part along the normal: (3,0,0) against
            // (0,-4,0) gives 5.
            const float speed = (StepVelocity(*a) - StepVelocity(*b)).length();
            e.infoA = {cb, point, normalA, speed};
            e.infoB = {ca, point, -normalA, speed};
        }
        m.events.push_back(e);
    };
    for (const ContactChange& c : m.changes) {
        switch (c.kind) {
        case Kind::Begin: began(m.touches[c.index]); break;
        case Kind::Keep: kept(m.pairs[c.index]); break;
        case Kind::End: ended(m.pairs[c.index]); break;
        }
    }
    // Begun and kept pairs were appended in event order, so key order is restored for the next
    // diff.
    std::sort(m.nextPairs.begin(), m.nextPairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    m.pairs.swap(m.nextPairs);
    m.graveyard.clear();

    // 3. Deliver in the diff's order: begins and enters, then stays, then ends and exits.
    auto deliverSide = [&](EventKind kind, Collider* self, Collider* other, const Handle<Collider>& hs,
                           const Handle<Collider>& ho, const ContactInfo& info) {
        // Checked again before each component, since a callback may destroy either collider or
        // take it out of physics.
        auto live = [&] { return hs.Get() == self && ho.Get() == other && self->inPhysics() && other->inPhysics(); };
        if (!live()) return;
        GameObject* targets[2] = {&self->gameObject(), nullptr};
        // The body's object is added only when it differs from the collider's own, so no component
        // is told twice.
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
        for (GameObject* target : targets) {
            if (!target) continue;
            const auto& comps = target->components();
            // The count is fixed up front, so components added by a callback do not receive this
            // event.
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
        deliverSide(e.kind, e.ca, e.cb, e.ha, e.hb, e.infoA);
        deliverSide(e.kind, e.cb, e.ca, e.hb, e.ha, e.infoB);
    };
    if (m.events.empty()) return;
    locked_ = true;
    for (size_t i = 0; i < m.events.size(); ++i) deliver(m.events[i]);
    locked_ = false;
    // Runs only after locked_ is cleared, once every queued event has been delivered.
    Flush();
}

} // namespace pb
