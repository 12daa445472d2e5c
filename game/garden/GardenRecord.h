#pragma once
#include "game/core/GameC.h"
#include "game/core/SaveLoadData.h"
#include "game/core/SoundIds.h"

namespace game::garden {

/// The saved record, or null before the controller is up.
inline SaveLoadData* Record() {
    GameC* game = GameC::Instance();
    return game ? &game->SaveLoadSystem().Data() : nullptr;
}

/// Saves the record; true when the store now holds it.
inline bool SaveRecord() {
    GameC* game = GameC::Instance();
    return game && game->SaveLoadSystem().Save();
}

void PlaySound(SoundCollection clip);

} // namespace game::garden
