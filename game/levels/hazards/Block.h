#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Marks a block of the level's scenery; no behaviour of its own.
class Block : public pb::Component {};

} // namespace game
