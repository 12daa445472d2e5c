#pragma once
// The contact diff of one physics step, apart from Bullet: which pairs of bodies began to
// touch, kept touching or let go, and the order their events are told in.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace pb::physics_detail {

/// One manifold of a step, reduced to what the diff needs (small, so sorting stays cheap).
struct ManifoldTouch {
    uint64_t key;      ///< lower body id << 32 | higher body id
    uint32_t manifold; ///< its index among the step's manifolds
    bool touching;     ///< some point lies within the contact slop
    bool asleep;       ///< both bodies sleep
};

inline uint64_t PairKey(uint32_t idA, uint32_t idB) {
    if (idB < idA) std::swap(idA, idB);
    return (uint64_t(idA) << 32) | idB;
}

/// What became of one pair of bodies in a step. The kinds are in the order they are told.
struct ContactChange {
    enum class Kind : uint8_t { Begin, Keep, End };
    Kind kind;
    /// Begin: the pair's first touching manifold in the sorted touches; Keep and End: the
    /// pair in the previous step's list.
    uint32_t index;
};

/// Sorts a step's touches by pair, the manifolds of one pair in their own order.
inline void SortTouches(std::vector<ManifoldTouch>& touches) {
    std::sort(touches.begin(), touches.end(), [](const ManifoldTouch& x, const ManifoldTouch& y) {
        return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
    });
}

/// Compares a step's sorted touches with the pairs that touched after the previous step
/// (`previous`, sorted by their `key`) and writes the changes in the order their events are
/// told: every pair that began, then every pair that kept touching, then every pair that let
/// go, each group in the order of the keys. A pair keeps touching while one of its manifolds
/// touches, or while both its bodies sleep (sleepers are not tested again: what touched when
/// they fell asleep still does). `sameBodies(previousIndex, touchIndex)` tells whether a key
/// still joins the bodies of the old pair: when it does not, the old pair ends and the new
/// one may begin.
template <typename Pair, typename SameBodies>
void DiffContacts(const std::vector<ManifoldTouch>& touches, const std::vector<Pair>& previous, SameBodies&& sameBodies,
                  std::vector<ContactChange>& out) {
    using Kind = ContactChange::Kind;
    out.clear();
    auto add = [&](Kind kind, size_t index) { out.push_back({kind, uint32_t(index)}); };
    size_t j = 0;
    for (size_t i = 0; i < touches.size();) {
        const uint64_t key = touches[i].key;
        size_t first = touches.size();
        bool asleep = true;
        size_t e = i;
        for (; e < touches.size() && touches[e].key == key; ++e) {
            if (first == touches.size() && touches[e].touching) first = e;
            asleep = asleep && touches[e].asleep;
        }
        const bool touching = first != touches.size();
        i = e;
        while (j < previous.size() && previous[j].key < key) add(Kind::End, j++);
        size_t prev = j < previous.size() && previous[j].key == key ? j++ : previous.size();
        bool hadPrev = prev != previous.size();
        if (!hadPrev && !touching) continue;
        if (hadPrev && !sameBodies(prev, touching ? first : e - 1)) {
            add(Kind::End, prev);
            hadPrev = false;
        }
        if (hadPrev && (touching || asleep))
            add(Kind::Keep, prev);
        else if (hadPrev)
            add(Kind::End, prev);
        else if (touching)
            add(Kind::Begin, first);
    }
    while (j < previous.size()) add(Kind::End, j++);
    std::stable_sort(out.begin(), out.end(), [](const ContactChange& a, const ContactChange& b) { return a.kind < b.kind; });
}

} // namespace pb::physics_detail
