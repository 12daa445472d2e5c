/*
 * Logs text as an argument, so braces in it stay literal.
 */
#include "game/core/DebugTools.h"

#include "engine/core/Log.h"

namespace game {

void DebugTools::Write(const std::string& text) {
    pb::log::Debug("{}", text);
}

} // namespace game
