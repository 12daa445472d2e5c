/*
 * Turns each event into one line of JSON at the moment it is logged, so its time is that of the
 * call and not of the send. Lines wait in memory until SendNow, which the destructor also calls,
 * appends them as one batch.
 */
#include "kits/analytics/EventAnalytics.h"

#include "engine/core/DateTime.h"

#include <nlohmann/json.hpp>

namespace pb::kits {
namespace {

nlohmann::ordered_json ToJson(const ParamValue& value) {
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}

} // namespace

EventAnalytics::EventAnalytics(const std::filesystem::path& folder, const DateTimeSource& clock)
    : clock_(clock), file_(folder / "events.jsonl", "analytics") {}

EventAnalytics::~EventAnalytics() {
    SendNow();
}

void EventAnalytics::LogEvent(const std::string& name, const Params& params) {
    nlohmann::ordered_json line;
    line["time"] = DateTime::Now(clock_).ToIsoString();
    line["event"] = name;
    auto& table = line["params"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params)
        table[key] = ToJson(value);
    // Making room before the push keeps the buffer at 1000 lines at most: event 1001 pushes out
    // event 1.
    if (pending_.size() == MaxPending) pending_.erase(pending_.begin());
    // Texts from the game may hold broken UTF-8; a replaced character beats a lost event.
    pending_.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void EventAnalytics::SendNow() {
    if (file_.Append(pending_)) pending_.clear();
}

} // namespace pb::kits
