#pragma once

namespace game {

/// Sound identifiers, in the order of SoundManager::Clips.
enum class SoundCollection : int {
    ball_destroy = 0,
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
    /// A control refusing a touch (locked, or still moving): a dry wooden tick.
    refuse,
    Count
};

/// Particle effect identifiers, in the order of EffectsManager::Effects.
enum class EffectsCollection : int {
    FireExplosion = 0,
    SmokePuffs,
    SmokePuff1,
    SmokePuff2,
    SmokePuff3,
    SmokePuff4,
    SmokePuff5,
    HitLeaves,
    FairyDust,
    LightGlow,
    MagicAura,
    WinFallingLeaves,
    SmokePuffGround,
    Count
};

} // namespace game
