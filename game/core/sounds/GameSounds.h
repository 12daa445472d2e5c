#pragma once
#include "engine/audio/Synth.h"

#include <vector>

namespace pb {

/// Index of each sound in MakeGameSounds(); the names are the ones the game's code plays by.
enum class GameSound : int {
    ball_destroy,
    ball_down,
    ball_down_group,
    ball_down_to_pot,
    bottle_impact01,
    bottle_impact02,
    box_down,
    box_transform,
    fail,
    last_transform,
    level_up,
    pot_down,
    pot_up,
    remove_stock,
    star01,
    star02,
    star03,
    tap,
    win,
    ball_explosion,
    score_add_01,
    score_add_02,
    score_add_03,
    score_add_04,
    nakalBombi,
    razbivatel,
    keyPickUp,
    izmelchitel,
    Count
};

/// Every sound effect of the game, in GameSound order; each recipe's name is its GameSound name.
std::vector<SoundRecipe> MakeGameSounds();

/// The garden's calm background loop (about 19 s at 100 beats per minute).
MusicLoop MakeGardenMusic();

} // namespace pb
