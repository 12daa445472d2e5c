#pragma once
#include "game/core/GameScene.h"

namespace game {

/// A scene with no behaviour of its own beyond GameScene.
class BrindlemoorScene : public GameScene {};

} // namespace game
