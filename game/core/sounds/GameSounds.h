#pragma once
#include "engine/audio/Synth.h"
#include "game/core/SoundIds.h"

#include <functional>
#include <string>
#include <vector>

namespace pb {

/// Sounds that sit together in the mix: each family is rendered at one loudness.
enum class SoundFamily { TapsAndClicks, Rewards, Hazards, Music };

const char* FamilyName(SoundFamily family);
/// The family's loudness, LUFS: the loudest 400 ms of an effect (measure::MomentaryMaxLufs),
/// the integrated loudness of the music (measure::IntegratedLufs).
float FamilyLoudness(SoundFamily family);
SoundFamily FamilyOf(game::SoundCollection sound);

/// One clip the game plays, as the game renders it (its seed included).
struct GameClip {
    std::string name;
    SoundFamily family = SoundFamily::TapsAndClicks;
    /// Seconds it lasts at most, known without rendering.
    float seconds = 0;
    std::function<AudioClipData()> render;
};

/// Every clip: the sounds in SoundCollection order, then the garden music ("garden").
std::vector<GameClip> MakeGameClips();

/// Every sound effect of the game, in SoundCollection order; each recipe's name is its identifier.
std::vector<SoundRecipe> MakeGameSounds();

/// The garden's calm background loop (about 19 s at 100 beats per minute).
MusicLoop MakeGardenMusic();

} // namespace pb
