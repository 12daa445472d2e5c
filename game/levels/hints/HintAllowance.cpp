/*
 * Keeps two short text records in a key-value store and parses them again on each query, so the
 * object itself caches nothing. Spending a free hint starts from the day that counts now, and
 * counting a loss starts from the run read back for that level. A win deletes the loss record.
 */
#include "game/levels/hints/HintAllowance.h"

#include "engine/core/DateTime.h"
#include "engine/data/KeyValueStore.h"

#include <charconv>
#include <string>
#include <string_view>

namespace game {

namespace {

/// The whole number at the front of `text`, or false.
bool TakeNumber(std::string_view& text, int64_t& value) {
    // On failure from_chars leaves `value` as it was, so a caller's starting value survives text
    // that has no number.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

} // namespace

HintAllowance::HintAllowance(pb::KeyValueStore& store, const pb::DateTimeSource& clock) : store_(store), clock_(clock) {}

int64_t HintAllowance::Today() const {
    return pb::DateTime::Now(clock_).Ticks() / pb::TimeSpan::TicksPerDay;
}

HintAllowance::Day HintAllowance::Current() {
    Day stored;
    const std::string text = store_.GetString(kFreeKey);
    std::string_view rest = text;
    // A text that does not read (none yet, or damaged) holds no day: today starts afresh.
    if (TakeNumber(rest, stored.day) && TakeChar(rest, ':')) {
        int64_t level = 0;
        while (TakeNumber(rest, level)) {
            stored.levels.insert(static_cast<int>(level));
            if (!TakeChar(rest, ',')) break;
        }
    }
    const int64_t today = Today();
    // With day 100 stored, a clock at day 101 gives an empty set, while 100 or 99 gives back day
    // 100 with its levels.
    if (today > stored.day) return Day{today, {}};
    return stored;
}

bool HintAllowance::FreeFor(int level) { return !Current().levels.contains(level); }

void HintAllowance::UseFree(int level) {
    // Going through Current() drops an older day's levels, and the set keeps a level from being
    // written twice.
    Day d = Current();
    d.levels.insert(level);
    std::string text = std::to_string(d.day) + ":";
    bool first = true;
    for (int l : d.levels) {
        text += (first ? "" : ",") + std::to_string(l);
        first = false;
    }
    store_.SetString(kFreeKey, text);
}

int HintAllowance::LossesInARow(int level) {
    const std::string text = store_.GetString(kLossKey);
    std::string_view rest = text;
    int64_t on = 0, losses = 0;
    if (!TakeNumber(rest, on) || !TakeChar(rest, ':') || !TakeNumber(rest, losses)) return 0;
    return on == level ? static_cast<int>(losses) : 0;
}

void HintAllowance::CountLoss(int level) {
    // Only one level's run is kept: after "5:1", a loss on 5 writes "5:2", but a loss on 6 writes
    // "6:1".
    store_.SetString(kLossKey, std::to_string(level) + ":" + std::to_string(LossesInARow(level) + 1));
}

void HintAllowance::CountWin() { store_.Delete(kLossKey); }

} // namespace game
