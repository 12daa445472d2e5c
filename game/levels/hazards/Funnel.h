#pragma once
#include "game/core/GameElement.h"

namespace game {

/// Shrinks every ball that passes through it to the smallest size.
class Funnel : public GameElement {
public:
    void OnTriggerEnter(pb::Collider& other) override;
};

} // namespace game
