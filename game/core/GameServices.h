#pragma once
#include "game/core/SoundIds.h"

namespace game {

struct SaveLoadData;

// How the parts of the game reach the saved record and the sounds through the controller.
// Every call is a no-op (or null) without a controller, so a part works in a bare test world.

/// The saved record, or null before the controller is up.
SaveLoadData* Record();
/// Saves the record; true when the store now holds it.
bool SaveRecord();
/// Plays `clip` through the sound manager.
void PlaySound(SoundCollection clip);

} // namespace game
