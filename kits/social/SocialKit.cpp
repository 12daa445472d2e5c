/*
 * Appends one JSON line per event and completes initialisation late: Initialize only queues its
 * callback and sets a flag. The next Update marks the kit ready, records "initialise" and then
 * runs the queued callbacks, so a callback may already call ActivateApp.
 */
#include "kits/social/SocialKit.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "kits/analytics/JsonLinesFile.h"

#include <nlohmann/json.hpp>

namespace pb::kits {

SocialKit::SocialKit(const std::filesystem::path& folder, const DateTimeSource& clock)
    : clock_(clock), file_(std::make_unique<JsonLinesFile>(folder / "social.jsonl", "social")) {}

SocialKit::~SocialKit() = default;

void SocialKit::Initialize(std::function<void()> onDone) {
    // An empty function is not queued, as calling it would throw.
    if (onDone) onDone_.push_back(std::move(onDone));
    if (!initialized_) initializing_ = true;
}

void SocialKit::ActivateApp() {
    if (!initialized_) {
        log::Warning("social: app activation before initialisation ignored");
        return;
    }
    Record("app_activation");
}

void SocialKit::Update(float) {
    if (initializing_) {
        initializing_ = false;
        initialized_ = true;
        Record("initialise");
    }
    // A callback may call Initialize again; its callback waits for the next Update.
    auto callbacks = std::move(onDone_);
    onDone_.clear();
    for (auto& done : callbacks)
        done();
}

void SocialKit::Record(const char* event) {
    // ordered_json keeps insertion order, so "time" comes before "event" in the line.
    nlohmann::ordered_json line;
    line["time"] = DateTime::Now(clock_).ToIsoString();
    line["event"] = event;
    file_->Append({line.dump()});
}

} // namespace pb::kits
