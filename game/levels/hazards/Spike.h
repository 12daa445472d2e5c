#pragma once
#include "game/core/GameElement.h"

namespace game {

/// Pops every ball that touches it.
class Spike : public GameElement {
public:
    void OnContactBegin(const pb::ContactInfo& contact) override;
};

} // namespace game
