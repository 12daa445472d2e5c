#pragma once
#include "engine/physics/Rigidbody.h"
#include "game/levels/Ball.h"
#include "tests/game/TestWorld.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace pb {
class Camera;
} // namespace pb

namespace game {
class BallGameScene;
class Box;
class Pin;
} // namespace game

namespace leveltest {

/// A world as a running level sees it: physics, input, the controller with sound and effects
/// managers, a scene camera looking along +z from z = -20, and a level scene registered with
/// the controller, on a content folder of its own (effect templates that count, a tutorial
/// hand). Every sound played and every effect spawned is observable.
class LevelTestWorld : public gametest::TestWorld {
public:
    static constexpr float kCameraDistance = 20;

    LevelTestWorld();
    ~LevelTestWorld() override;

    pb::Camera* camera = nullptr;
    pb::GameObject* station = nullptr;
    pb::GameObject* root = nullptr;
    game::BallGameScene* scene = nullptr;

    /// Effect copies of that kind spawned so far (alive or not).
    int Effects(game::EffectsCollection effect) const;

    /// A ball of radius 0.25 on the level root; held still (all freezes) until released.
    game::Ball* AddBall(glm::vec3 position, bool resting = false, game::BallSize size = game::BallSize::Normal);
    /// A static box (wall, floor) on the level root.
    pb::GameObject* AddWall(glm::vec3 position, glm::vec3 size);
    /// A pin along x through `position`, of `length`, opening towards +x (rings at its ends).
    game::Pin* AddPin(glm::vec3 position, float length);
    /// A pot at `position` with a flower display whose PotTarget sits at the pot.
    game::Box* AddPot(glm::vec3 position);

private:
    void BuildParts() override;
};

/// A small scheme in code: five colours (so material 0 can be drawn), two skins.
std::shared_ptr<game::BallsScheme> TestScheme(int colours = 5);

} // namespace leveltest
