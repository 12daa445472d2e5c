#include "game/garden/BoostClock.h"

#include "engine/core/DateTime.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"

#include <charconv>

namespace game {

int64_t BoostClock::FollowClock(int64_t start, int64_t lastSeen, int64_t now) {
    return now < lastSeen ? start - (lastSeen - now) : start;
}

void BoostClock::Update() {
    GameC* game = GameC::Instance();
    if (!game) return;
    SaveLoadData& data = game->SaveLoadSystem().Data();
    if (data.LeykaTime <= 0) {
        seen_.reset();
        return;
    }
    const pb::DateTimeSource& source = world().dateTime();
    const pb::DateTime now = pb::DateTime::Now(source);
    const pb::DateTime booked = pb::DateTime::FromBinary(data.WateringStartTime, source);
    // The first look in a run takes the last moment of an earlier run that saw this boost.
    if (!seen_) seen_ = ReadSeen();
    if (!seen_ || seen_->start != data.WateringStartTime) {
        // A boost this run has not seen yet: booked now, or carried over from a version that
        // kept no record of it. A start still ahead of the clock cannot be trusted.
        seen_ = Seen{data.WateringStartTime, std::max(now.Ticks(), booked.Ticks())};
    }
    const int64_t start = FollowClock(booked.Ticks(), seen_->at, now.Ticks());
    if (start != booked.Ticks()) {
        data.WateringStartTime = (booked + pb::TimeSpan(start - booked.Ticks())).ToBinary();
        game->SaveLoadSystem().Save();
        seen_->start = data.WateringStartTime;
        lastWrittenSecond_ = 0;
    }
    seen_->at = now.Ticks();
    const int64_t second = now.Ticks() / pb::TimeSpan::TicksPerSecond;
    if (second != lastWrittenSecond_) {
        lastWrittenSecond_ = second;
        WriteSeen(*seen_);
    }
}

std::optional<BoostClock::Seen> BoostClock::ReadSeen() const {
    auto* storage = world().GetSystem<pb::StorageSystem>();
    if (!storage || !storage->store().IsOpen()) return std::nullopt;
    const std::string text = storage->store().GetString(SeenKey, "");
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    Seen s;
    const char* end = text.data() + text.size();
    if (std::from_chars(text.data(), text.data() + colon, s.start).ec != std::errc{}) return std::nullopt;
    if (std::from_chars(text.data() + colon + 1, end, s.at).ec != std::errc{}) return std::nullopt;
    return s;
}

void BoostClock::WriteSeen(const Seen& seen) {
    auto* storage = world().GetSystem<pb::StorageSystem>();
    if (!storage || !storage->store().IsOpen()) return;
    storage->store().SetString(SeenKey, std::to_string(seen.start) + ":" + std::to_string(seen.at));
}

} // namespace game
