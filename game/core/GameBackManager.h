#pragma once
#include "game/core/GameScene.h"

#include <memory>

namespace pb {
struct Material;
}

namespace game {

struct GameBackground;

/// The permanent backdrop behind every level: a picture chosen by the level, and the extra
/// cameras and backdrops that levels with water or lava switch on.
class GameBackManager : public GameScene {
  public:
    std::shared_ptr<pb::Material> material;
    std::shared_ptr<pb::Material> sampleMaterial;
    std::shared_ptr<game::GameBackground> GameBackground;
    pb::Handle<pb::Camera> WaterCamera;
    pb::Handle<pb::Camera> LavaCamera;
    pb::Handle<pb::GameObject> waterBg;
    pb::Handle<pb::GameObject> lavaBg;

    void Init() override;
    /// Shows the backdrop with the picture of the current ball level.
    void StartScene() override;
    void SetTexture(int index);
    /// The water and lava cameras see through the lens of the camera they ride on, which
    /// zooms during play.
    void LateUpdate() override;
};

} // namespace game
