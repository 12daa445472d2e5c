/*
 * Prints a report line to stdout, flushes it, then logs the same text.
 */
#include "game/tools/ToolOutput.h"

#include "engine/core/Log.h"

#include <cstdio>

namespace game {

void PrintReport(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    pb::log::Debug("{}", line);
}

} // namespace game
