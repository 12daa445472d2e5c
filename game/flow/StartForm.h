#pragma once
#include "game/flow/UIForm.h"

namespace game {

/// The loading screen shown while a level scene loads.
class StartForm : public UIForm {};

} // namespace game
