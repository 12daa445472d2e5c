#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

namespace pb {
class GameObject;
}

namespace game {

/// A bumper: kicks every ball that enters it along the up direction of `bamper`.
class Bamper : public GameElement {
public:
    pb::Handle<pb::GameObject> bamper;
    float force = 10;

    void OnTriggerEnter(pb::Collider& other) override;
};

} // namespace game
