#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

namespace pb {
class BoxCollider;
class Transform;
} // namespace pb

namespace game {

/// The level's playing field; a ball that enters its box volume is taken out of play.
class Field : public GameElement {
public:
    /// Width and height of the field's rectangle, in its own units, centred on the object.
    glm::vec2 Rect{0.0f};
    pb::Handle<pb::BoxCollider> boxVolume;

    glm::vec3 minView() const { return glm::vec3(0, -Rect.y / 2, 0); }
    glm::vec3 maxView() const { return glm::vec3(0, Rect.y / 2, 0); }

    void Init() override;
    bool IsObjectInField(const pb::Transform& node) const;

    void OnTriggerEnter(pb::Collider& other) override;
};

} // namespace game
