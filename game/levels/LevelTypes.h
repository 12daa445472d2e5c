#pragma once

namespace pb {
class World;
}

namespace game {

/// Registers the ball level's component types and their fields for scene data.
void RegisterLevelTypes();
/// Lets the world's resources make "BallsScheme" and "LevelNumbersFlowers" from their
/// content files on first request (paths under the world's content folder).
void RegisterLevelResources(pb::World& world);

} // namespace game
