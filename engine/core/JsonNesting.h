#pragma once
#include <string_view>

namespace pb {

/// Deeper than any file the game writes or ships (its content nests about 20 levels).
constexpr int kMaxJsonNesting = 64;

/// Whether a JSON text nests arrays and objects deeper than `limit`. Counted on the text before
/// any parser sees it, so a hostile file (20 000 brackets) never reaches code that recurses on
/// it. Brackets inside strings and inside // and /* */ comments do not count.
bool JsonNestedDeeperThan(std::string_view text, int limit = kMaxJsonNesting);

} // namespace pb
