#pragma once
#include "engine/core/Handle.h"
#include "game/core/AnimatedGameElement.h"

namespace pb {
class GameObject;
}

namespace game {

/// The watering can that hops from flower to flower above the stand while the boost runs:
/// its pouring state's hook sends it to another flower at every pour.
class Watering : public AnimatedGameElement {
  public:
    /// The can model, placed above the chosen flower.
    pb::Handle<pb::GameObject> watering;
    /// The can's body inside the model, gliding after the model's jumps (looks only).
    pb::Handle<pb::GameObject> glide;
    float glideRate = 7;

    void Init() override;
    void StartAnim();
    void StopAnim();
    void WateringMove();

    void LateUpdate() override;
    void OnDestroy() override;

  private:
    bool glideSet_ = false;
    glm::vec3 glidePosition_{0.0f};
};

} // namespace game
