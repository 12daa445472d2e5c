#pragma once
#include <memory>
#include <string>
#include <vector>

namespace game {

/// One row of the flower catalogue: a flower type at one growth stage.
struct ShopPanelData {
    /// Name of the picture in the world's resources ("flowers/icon/<type>/<stage>").
    std::string FlowerSprite;
    /// Coins per second of every flower of this type and stage, bought or merged.
    int EarningsSpeed = 0;
    /// Base price in the shop, before any purchase.
    float Cost = 0;
    /// Always unlocked; each purchase raises its price by 1.1 instead of 1.2.
    bool FirstPanel = false;
};

/// The catalogue of one flower type, row index = stage.
struct ShopPanels {
    /// Highest base price a row may ask: the compact number text writes up to "C" (10^15).
    static constexpr float kMaxCost = 1e15f;
    /// Highest earning of a row, in coins a second.
    static constexpr int kMaxEarning = 100'000'000;

    std::vector<ShopPanelData> Panel;

    /// Reads a catalogue file (content/data/ShopPanels<Type>.json); throws pb::DataError naming
    /// the file and the row on bad data.
    static std::shared_ptr<ShopPanels> Load(const std::string& file, const std::string& name);
};

/// Names the file must hold: the four flower types and the unknown one.
inline constexpr int kFlowerNameCount = 5;

/// The display names per flower type (content/data/FlowerNames.json), index = type.
std::vector<std::string> LoadFlowerNames(const std::string& file, const std::string& name);

} // namespace game
