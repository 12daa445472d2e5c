#pragma once
#include "kits/analytics/JsonLinesFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pb {
class DateTimeSource;
}

namespace pb::kits {

enum class ProgressionStatus { Start, Complete, Fail };

/// Start, complete and fail events of named progressions (e.g. "Game", "Level_3"), each
/// appended at once to `<folder>/progression.jsonl`.
class ProgressionAnalytics {
public:
    /// `clock` must outlive the kit.
    ProgressionAnalytics(const std::filesystem::path& folder, const DateTimeSource& clock);

    void Initialize();
    bool IsInitialized() const { return initialized_; }
    /// Dropped with a warning before Initialize or without a name.
    void AddProgressionEvent(ProgressionStatus status, const std::vector<std::string>& progression);
    const std::filesystem::path& FilePath() const { return file_.Path(); }

private:
    const DateTimeSource& clock_;
    JsonLinesFile file_;
    bool initialized_ = false;
};

} // namespace pb::kits
