#pragma once
#include <string>

namespace game {

/// Writes one line of a developer tool's report to stdout, flushed at once so a parent process
/// or a pipe reads it as it comes. The log file keeps a copy at debug: on the console the line
/// shows once, beside the game's own story of the run (levels loading, won, lost) at info.
void PrintReport(const std::string& line);

} // namespace game
