#pragma once
#include "game/core/SoundIds.h"

namespace pb {
class GameObject;
class World;
} // namespace pb

namespace game {
class SoundManager;
}

namespace gametest {

/// Adds the audio system on a device that counts every clip it starts, and the game's sound
/// manager on `managers` with a short clip for every sound; the counts start at zero. The
/// counts belong to the one test world built last.
game::SoundManager* AddRecordedSounds(pb::World& world, pb::GameObject& managers);
/// How often `clip` started since AddRecordedSounds, also several times within one frame.
int RecordedPlays(game::SoundCollection clip);

} // namespace gametest
