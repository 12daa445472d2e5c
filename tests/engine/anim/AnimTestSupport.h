#pragma once
#include "engine/anim/AnimationSystem.h"
#include "engine/scene/World.h"

#include <functional>
#include <string>
#include <vector>

namespace pb::test {

/// A component clip events call: "AnimProbe.Hit" records its argument.
struct AnimProbe : Component {
    std::vector<std::string> calls;
    std::function<void(AnimProbe&, const std::string&)> onHit;
};

/// Registers AnimProbe (idempotent).
void RegisterAnimProbe();

/// A world with the animation system, stepped in exact binary fractions of a second.
class AnimWorld {
  public:
    AnimWorld() {
        RegisterAnimProbe();
        world.AddSystem<AnimationSystem>();
    }
    void Step(float dt = 0.125f) { world.Frame(dt); }
    World world;
};

} // namespace pb::test
