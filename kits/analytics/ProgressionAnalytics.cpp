/*
 * Writes each progression event to disk as its own JSON line, with no buffer, so there is nothing
 * to flush at destruction. Initialize only opens the gate for events and logs the path; the file
 * is first touched by the first accepted event.
 */
#include "kits/analytics/ProgressionAnalytics.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace pb::kits {
namespace {

// The return after the switch covers a value cast from outside the enum.
const char* StatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    return "start";
}

} // namespace

ProgressionAnalytics::ProgressionAnalytics(const std::filesystem::path& folder, const DateTimeSource& clock)
    : clock_(clock), file_(folder / "progression.jsonl", "analytics") {}

void ProgressionAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    log::Debug("analytics: progression initialised, writing {}", file_.Path().string());
}

void ProgressionAnalytics::AddProgressionEvent(ProgressionStatus status,
                                               const std::vector<std::string>& progression) {
    if (!initialized_) {
        log::Warning("analytics: progression event before Initialize dropped");
        return;
    }
    if (progression.empty()) {
        log::Warning("analytics: progression event without a name dropped");
        return;
    }
    nlohmann::ordered_json line;
    line["time"] = DateTime::Now(clock_).ToIsoString();
    line["status"] = StatusName(status);
    line["progression"] = progression;
    // The ordered JSON type keeps time, status and progression in the order assigned above, and
    // broken UTF-8 is replaced because the default handler would throw.
    file_.Append({line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)});
}

} // namespace pb::kits
