/*
 * Teaches a world's resource store to build the garden's meshes and flower pictures by name, and
 * keeps loaded catalogues in that same store under their paths.
 */
#include "game/garden/GardenResources.h"

#include "engine/data/ContentPaths.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "game/garden/FlowerPicture.h"

namespace game {

std::string FlowerIconName(int type, int stage) {
    return "flowers/icon/" + std::to_string(type) + "/" + std::to_string(stage);
}

void AddGardenResources(pb::World& world) {
    pb::Resources& res = world.resources();
    // The pot set is registered last, so finding it means an earlier call got through the whole
    // list.
    if (res.Has(kPotMeshSetName)) return;
    for (int t = 0; t < FlowerModel::kTypes; ++t) {
        res.RegisterLoader<MeshSet>(kFlowerMeshSetNames[t],
                                    [t] { return std::make_shared<MeshSet>(FlowerModel::Stages(t)); });
        for (int s = 0; s < FlowerModel::StageCount(t); ++s) {
            const std::string name = FlowerIconName(t, s);
            // Captured by value because the loader runs after these loop variables are gone.
            res.RegisterLoader<pb::Texture>(name, [t, s, name] {
                return pb::MakeTexture(RenderFlowerPicture(t, s, kFlowerIconSize), {}, name);
            });
        }
    }
    res.RegisterLoader<MeshSet>(kPotMeshSetName,
                                [] { return std::make_shared<MeshSet>(FlowerModel::Pots()); });
}

std::shared_ptr<const ShopPanels> GardenCatalogue(pb::World& world, const pb::ContentPaths& paths,
                                                  const std::string& path) {
    pb::Resources& res = world.resources();
    // The unresolved path is the key, so two spellings of one file would be loaded and kept twice.
    if (auto known = res.Get<ShopPanels>(path)) return known;
    std::shared_ptr<ShopPanels> loaded = ShopPanels::Load(paths.Resolve(path).string(), path);
    res.Set<ShopPanels>(path, loaded);
    return loaded;
}

} // namespace game
