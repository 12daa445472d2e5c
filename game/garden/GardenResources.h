#pragma once
#include "game/garden/FlowerModel.h"
#include "game/garden/ShopPanels.h"

#include <memory>
#include <string>

namespace pb {
class ContentPaths;
class World;
} // namespace pb

namespace game {

/// Resource names of the mesh sets, by type, and of the pots.
inline constexpr const char* kFlowerMeshSetNames[FlowerModel::kTypes] = {
    "flowers/chamomile", "flowers/chrysanthemum", "flowers/rose", "flowers/calla", "flowers/incognito"};
inline constexpr const char* kPotMeshSetName = "flowers/pots";
inline constexpr int kFlowerIconSize = 160;

/// The picture of a type and stage: "flowers/icon/<type>/<stage>" (a Texture).
std::string FlowerIconName(int type, int stage);

/// Lets the world's resources make the garden's mesh sets and every flower picture on first
/// request. Safe to call more than once.
void AddGardenResources(pb::World& world);

/// A catalogue file (relative to the content folder), read once per world and shared under its path.
std::shared_ptr<const ShopPanels> GardenCatalogue(pb::World& world, const pb::ContentPaths& paths,
                                                  const std::string& path);

} // namespace game
