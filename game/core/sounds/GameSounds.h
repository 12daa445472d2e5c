#pragma once
#include "engine/audio/Synth.h"
#include "game/core/SoundIds.h"

#include <vector>

namespace pb {

/// Every sound effect of the game, in SoundCollection order; each recipe's name is its identifier.
std::vector<SoundRecipe> MakeGameSounds();

/// The garden's calm background loop (about 19 s at 100 beats per minute).
MusicLoop MakeGardenMusic();

} // namespace pb
