// Queries: rays cast into the simulation.
#include "engine/physics/PhysicsInternals.h"

#include <algorithm>
#include <limits>

namespace pb {

// Casts rays through Bullet's world and turns the results into RaycastHit values. RayCast and
// RayCastAll both call Flush, normalize the direction, clip the length with RayExit and run
// rayTest with a callback built on RayFilter. The filter rejects bodies by layer and trigger flag,
// and its Hit function maps a result back to a collider. ClosestRay shortens the ray at each
// accepted hit, while AllRays leaves it whole and collects them. Bullet reports fractions of the
// clipped ray, so distances are the fraction times reach.
struct PhysicsWorld::Impl::RayFilter : btCollisionWorld::RayResultCallback {
    uint32_t mask = ~0u;
    bool triggers = true;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodyRecord* r = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Bit i of the mask admits layer i: a mask of 5 accepts layers 0 and 2.
        return r && !r->dead && ((mask >> r->layer) & 1u) && (triggers || !r->trigger);
    }
    // Resolves the collider hit; null for volumes that left physics since the last rebuild.
    static Collider* Hit(const btCollisionWorld::LocalRayResult& rr, BodyRecord*& rec, btVector3& normal,
                         bool normalInWorldSpace) {
        rec = RecordOf(rr.m_collisionObject);
        if (!rec) return nullptr;
        // For a compound shape Bullet puts the child index in m_triangleIndex. Without shape info
        // the -1 is harmless for a single shape, as ColliderOf ignores the child there, but
        // resolves to null for a compound.
        const int child = rr.m_localShapeInfo ? rr.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? rr.m_hitNormalLocal
                                    : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
        return ColliderOf(*rec, child);
    }
};

struct PhysicsWorld::Impl::ClosestRay final : RayFilter {
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorldSpace) override {
        BodyRecord* r = nullptr;
        btVector3 n;
        Collider* c = Hit(rr, r, n, normalInWorldSpace);
        // Returning the unchanged fraction lets the ray go on past a volume that has no collider,
        // so it cannot hide what lies behind it.
        if (!c) return m_closestHitFraction;
        collider = c;
        normal = n;
        m_collisionObject = rr.m_collisionObject;
        m_closestHitFraction = rr.m_hitFraction;
        return rr.m_hitFraction;
    }
};

// One hit kept for sorting; fraction runs from 0 at the origin to 1 at the clipped end, and id is
// the body's, used to break ties.
struct PhysicsWorld::Impl::RayRecord {
    float fraction;
    uint32_t id;
    Collider* collider;
    btVector3 normal;
};

struct PhysicsWorld::Impl::AllRays final : RayFilter {
    std::vector<RayRecord>* out = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorldSpace) override {
        BodyRecord* r = nullptr;
        btVector3 n;
        if (Collider* c = Hit(rr, r, n, normalInWorldSpace)) out->push_back({rr.m_hitFraction, r->id, c, n});
        // The fraction is never lowered, so a near hit does not cut off those farther away.
        return m_closestHitFraction;
    }
};

namespace {

// Rays of unlimited length are clipped to the bounds of all bodies (plus this margin).
constexpr float kRayBoundsMargin = 1.0f;

// Distance at which a ray leaves the bounds of every body, or a negative value if it misses them.
float RayExit(const btBroadphaseInterface& bp, const glm::vec3& o, const glm::vec3& d) {
    btVector3 lo, hi;
    bp.getBroadphaseAabb(lo, hi);
    const glm::vec3 mn = ToGlm(lo) - glm::vec3(kRayBoundsMargin), mx = ToGlm(hi) + glm::vec3(kRayBoundsMargin);
    // Starting tNear at 0 rejects bounds behind the origin. With widened x bounds of -6 to 6 and a
    // ray along +x inside the other two axes, x = 0 returns 6, while x = 10 gives tFar = -4 and
    // returns -1.
    float tNear = 0, tFar = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this axis never crosses its planes; it either lies between them or
        // misses, and dividing by zero is avoided.
        if (d[a] == 0) {
            if (o[a] < mn[a] || o[a] > mx[a]) return -1;
            continue;
        }
        float t0 = (mn[a] - o[a]) / d[a], t1 = (mx[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return -1;
    }
    return tFar;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
    Flush();
    const float len = glm::length(direction);
    // The negated comparisons also turn away NaN, which a plain "<= 0" test would let through.
    if (!(len > 0) || !(maxDistance > 0) || impl_->records.empty()) return std::nullopt;
    const glm::vec3 dir = direction / len;
    // RayExit's result is a distance only because dir has unit length. Its negative value for a
    // miss makes reach negative, which the next test catches.
    const float reach = std::min(maxDistance, RayExit(impl_->broadphase, origin, dir));
    if (!(reach > 0)) return std::nullopt;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    Impl::ClosestRay cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    impl_->world.rayTest(from, to, cb);
    if (!cb.collider) return std::nullopt;
    const float f = cb.m_closestHitFraction;
    // With maxDistance 1000 and an exit at 6, reach is 6, so a fraction of 0.5 means a distance of
    // 3, not 500.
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
    std::vector<Impl::RayRecord> found;
    Impl::AllRays cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.out = &found;
    impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * reach), cb);
    // Bullet reports in tree order; the game wants nearest first, ties by body id.
    std::sort(found.begin(), found.end(), [](const Impl::RayRecord& a, const Impl::RayRecord& b) {
        // Fractions 0.5 (id 9), 0.2 (id 4) and 0.5 (id 3) come out as ids 4, 3, 9.
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.id < b.id;
    });
    hits.reserve(found.size());
    for (const Impl::RayRecord& r : found)
        hits.push_back({r.collider, origin + dir * (reach * r.fraction), glm::normalize(ToGlm(r.normal)), reach * r.fraction});
    return hits;
}

} // namespace pb
