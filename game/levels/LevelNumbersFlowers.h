#pragma once
#include <memory>
#include <string>
#include <vector>

namespace game {

/// The flower level n grows, and the size of the pack of levels it belongs to.
struct LevelNumberFlower {
    int Type = 0;
    int Stage = 0;
    int earning = 0;
    int StagesPucks = 1;
};

/// The per-level table, indexed by level number (entry 0 is read by the level panel only).
struct LevelNumbersFlowers {
    std::vector<LevelNumberFlower> Levels;

    /// Reads the table from its content file (content/data/LevelNumbersFlowers.json); throws
    /// pb::DataError naming the file and the entry on bad data.
    static std::shared_ptr<LevelNumbersFlowers> Load(const std::string& path);
};

/// The resource name under which the table is shared by the pot and the level panel.
inline constexpr const char* kLevelNumbersFlowersResource = "LevelNumbersFlowers";

} // namespace game
