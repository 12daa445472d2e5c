#pragma once
#include <cstdint>
#include <set>

namespace pb {
class DateTimeSource;
class KeyValueStore;
} // namespace pb

namespace game {

/// What the hint button may give for nothing: one hint per level per day, and when to offer a
/// hint by itself (two losses in a row on the same level). Kept in the store under keys of its
/// own, beside the saved record. A clock moved back never brings a free hint back: the day that
/// counts is the latest one seen, and the levels helped on it stay helped until a later day.
class HintAllowance {
public:
    /// "<day>:<level>,<level>,..." : the latest day seen and the levels given a free hint on it.
    static constexpr const char* kFreeKey = "HintFree";
    /// "<level>:<losses>": losses in a row on that level.
    static constexpr const char* kLossKey = "HintLosses";
    /// Losses in a row after which the button offers its hint by itself.
    static constexpr int kOfferAfterLosses = 2;

    HintAllowance(pb::KeyValueStore& store, const pb::DateTimeSource& clock);

    bool FreeFor(int level);
    /// Spends today's free hint of `level`.
    void UseFree(int level);

    int LossesInARow(int level);
    void CountLoss(int level);
    /// A win ends every run of losses.
    void CountWin();

private:
    struct Day {
        int64_t day = 0;
        std::set<int> levels;
    };
    /// The day that counts now, with its levels: a later day than the one stored starts afresh.
    Day Current();
    int64_t Today() const;

    pb::KeyValueStore& store_;
    const pb::DateTimeSource& clock_;
};

} // namespace game
