#pragma once
#include "kits/analytics/JsonLinesFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pb {
class DateTimeSource;
}

namespace pb::kits {

using ParamValue = std::variant<int32_t, std::string, bool>;
/// Event parameters in the order they are written; a repeated key keeps its first place and its last value.
using Params = std::vector<std::pair<std::string, ParamValue>>;

/// Named events with parameters, buffered and appended to `<folder>/events.jsonl` by SendNow.
class EventAnalytics {
public:
    /// Oldest events are dropped beyond this many unsent ones (a folder that stays unwritable).
    static constexpr size_t MaxPending = 1000;

    /// `clock` must outlive the kit; nothing touches the folder before the first send.
    EventAnalytics(const std::filesystem::path& folder, const DateTimeSource& clock);
    /// Sends what is still buffered.
    ~EventAnalytics();
    EventAnalytics(const EventAnalytics&) = delete;
    EventAnalytics& operator=(const EventAnalytics&) = delete;

    /// Buffers one event stamped with the current local time.
    void LogEvent(const std::string& name, const Params& params = {});
    /// Appends the buffered events; on failure they stay buffered for the next try.
    void SendNow();
    size_t PendingCount() const { return pending_.size(); }
    const std::filesystem::path& FilePath() const { return file_.Path(); }

private:
    const DateTimeSource& clock_;
    JsonLinesFile file_;
    std::vector<std::string> pending_;
};

} // namespace pb::kits
