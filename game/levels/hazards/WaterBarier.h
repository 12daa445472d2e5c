#pragma once
#include "game/core/GameElement.h"

namespace game {

/// Marks a wall that holds water back; no behaviour of its own.
class WaterBarier : public GameElement {};

} // namespace game
