#pragma once
#include "game/core/GameC.h"
#include "game/core/GameServices.h"
#include "game/core/SaveLoadData.h"
#include "game/core/SoundIds.h"

namespace game::garden {

using game::PlaySound;
using game::Record;
using game::SaveRecord;

} // namespace game::garden
