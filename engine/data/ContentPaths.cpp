/*
 * Joins relative paths to the content root and normalises them textually, without consulting the
 * disk.
 */
#include "engine/data/ContentPaths.h"

namespace pb {

std::filesystem::path ContentPaths::Resolve(std::string_view relative) const {
    std::filesystem::path p(relative);
    if (p.is_absolute()) return p.lexically_normal();
    return (root_ / p).lexically_normal();
}

} // namespace pb
