#pragma once
#include <string>

namespace game {

/// Writes one line of a developer tool's report to stdout (flushed at once, so a parent
/// process or a pipe reads it as it comes) and to the log.
void PrintReport(const std::string& line);

} // namespace game
