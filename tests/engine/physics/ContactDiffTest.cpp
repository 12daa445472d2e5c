// The contact diff on made-up manifold lists: no Bullet, no world.
#include "engine/physics/ContactDiff.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pb::physics_detail;

namespace {

/// A pair that touched after the previous step, with the bodies it joined.
struct OldPair {
    uint64_t key;
    int bodies = 0;
};

ManifoldTouch Touching(uint32_t a, uint32_t b, uint32_t manifold = 0) { return {PairKey(a, b), manifold, true, false}; }
ManifoldTouch Apart(uint32_t a, uint32_t b, uint32_t manifold = 0) { return {PairKey(a, b), manifold, false, false}; }
ManifoldTouch ApartAsleep(uint32_t a, uint32_t b, uint32_t manifold = 0) { return {PairKey(a, b), manifold, false, true}; }

/// The diff written as "Begin 1-2", "Keep 3-4", "End 5-6", in the order it is told.
std::vector<std::string> Diff(std::vector<ManifoldTouch> touches, const std::vector<OldPair>& previous,
                              int newBodies = 0) {
    SortTouches(touches);
    std::vector<ContactChange> changes;
    DiffContacts(touches, previous, [&](size_t, size_t) { return newBodies == 0; }, changes);
    std::vector<std::string> out;
    for (const ContactChange& c : changes) {
        const uint64_t key = c.kind == ContactChange::Kind::Begin ? touches[c.index].key : previous[c.index].key;
        const char* kind = c.kind == ContactChange::Kind::Begin ? "Begin" : c.kind == ContactChange::Kind::Keep ? "Keep" : "End";
        out.push_back(std::string(kind) + " " + std::to_string(key >> 32) + "-" + std::to_string(key & 0xffffffffu));
    }
    return out;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(ContactDiff, EachPairBeginsKeepsOrEndsByItsManifolds) {
    struct Case {
        const char* what;
        std::vector<ManifoldTouch> touches;
        std::vector<OldPair> previous;
        Lines expected;
    };
    const Case cases[] = {
        {"a new touching manifold begins", {Touching(2, 1)}, {}, {"Begin 1-2"}},
        {"a manifold within reach but not touching is nothing yet", {Apart(1, 2)}, {}, {}},
        {"a pair that still touches keeps", {Touching(1, 2)}, {{PairKey(1, 2)}}, {"Keep 1-2"}},
        {"its manifold apart ends it", {Apart(1, 2)}, {{PairKey(1, 2)}}, {"End 1-2"}},
        {"its manifold gone ends it", {}, {{PairKey(1, 2)}}, {"End 1-2"}},
        {"two sleepers are not tested again", {ApartAsleep(1, 2)}, {{PairKey(1, 2)}}, {"Keep 1-2"}},
        {"one touching manifold of several is enough", {Apart(1, 2, 0), Touching(1, 2, 1)}, {{PairKey(1, 2)}}, {"Keep 1-2"}},
        {"a sleeper beside an awake manifold apart ends", {ApartAsleep(1, 2, 0), Apart(1, 2, 1)}, {{PairKey(1, 2)}}, {"End 1-2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Diff(c.touches, c.previous), c.expected) << c.what;
}

TEST(ContactDiff, AKeyThatNowJoinsOtherBodiesEndsTheOldPairAndBeginsTheNew) {
    EXPECT_EQ(Diff({Touching(1, 2)}, {{PairKey(1, 2), 7}}, 1), (Lines{"Begin 1-2", "End 1-2"}));
    EXPECT_EQ(Diff({Apart(1, 2)}, {{PairKey(1, 2), 7}}, 1), (Lines{"End 1-2"}));
}

// Within one step every begin (and trigger enter) is told before every stay, and every stay
// before every end (and trigger exit); inside each group the pairs go by their body ids,
// whatever order the manifolds came in.
TEST(ContactDiff, OneStepTellsBeginsThenKeepsThenEndsEachInTheOrderOfTheIds) {
    const std::vector<ManifoldTouch> touches = {
        Touching(9, 8), Apart(5, 6), Touching(3, 4), Touching(1, 7), Touching(2, 1),
    };
    const std::vector<OldPair> previous = {{PairKey(1, 2)}, {PairKey(1, 5)}, {PairKey(3, 4)}, {PairKey(5, 6)}, {PairKey(8, 9)}};
    EXPECT_EQ(Diff(touches, previous), (Lines{"Begin 1-7", "Keep 1-2", "Keep 3-4", "Keep 8-9", "End 1-5", "End 5-6"}));
    const std::vector<OldPair> none;
    EXPECT_EQ(Diff(touches, none), (Lines{"Begin 1-2", "Begin 1-7", "Begin 3-4", "Begin 8-9"}));
}
