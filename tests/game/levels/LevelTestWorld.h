#pragma once
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/SoundIds.h"
#include "game/levels/Ball.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace pb {
class AudioSource;
class Camera;
class InputSystem;
class PhysicsWorld;
class FakeDateTimeSource;
} // namespace pb

namespace game {
class BallGameScene;
class Box;
class Pin;
} // namespace game

namespace leveltest {

/// The controller without its start-up: tests build only the parts they look at.
class TestController : public game::GameC {
public:
    void Start() override {}
};

/// A world as a running level sees it: physics, input, a controller with sound and effects
/// managers, a scene camera looking along +z from z = -20, and a level scene registered with
/// the controller. Every sound played and every effect spawned is observable.
class LevelTestWorld {
public:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr float kCameraDistance = 20;

    LevelTestWorld();
    ~LevelTestWorld();
    LevelTestWorld(const LevelTestWorld&) = delete;
    LevelTestWorld& operator=(const LevelTestWorld&) = delete;

    pb::World world;
    pb::PhysicsWorld* physics = nullptr;
    pb::InputSystem* input = nullptr;
    pb::FakeDateTimeSource* clock = nullptr;
    TestController* controller = nullptr;
    pb::Camera* camera = nullptr;
    pb::GameObject* station = nullptr;
    pb::GameObject* root = nullptr;
    game::BallGameScene* scene = nullptr;

    void Step(int frames = 1);
    void StepSeconds(float seconds);

    /// How many times the sound has started since the world was made.
    int Plays(game::SoundCollection clip) const;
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

    /// Screen pixels of a world point as the scene camera sees it.
    glm::vec2 Screen(glm::vec3 world) const;
    /// The saved record of the controller.
    game::SaveLoadData& Record();

private:
    std::filesystem::path content_;
    std::vector<pb::AudioSource*> sources_;
    mutable std::vector<uint32_t> lastVoice_;
    mutable std::vector<int> plays_;
};

/// A small scheme in code: five colours (so material 0 can be drawn), two skins.
std::shared_ptr<game::BallsScheme> TestScheme(int colours = 5);

} // namespace leveltest
