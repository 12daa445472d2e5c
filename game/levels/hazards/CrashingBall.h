#pragma once
#include "game/core/GameElement.h"

namespace game {

/// Marks a ball meant to be lost to a hazard; no behaviour of its own.
class CrashingBall : public GameElement {};

} // namespace game
