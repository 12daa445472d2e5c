#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace pb {
class GameObject;
}

namespace game {

class Ball;

/// A suction pipe: draws every ball that enters its volume towards `finishPodsos`, one unit a
/// second, for as long as the ball stays in the volume and has not arrived.
class Podsos : public pb::Component {
public:
    pb::Handle<pb::GameObject> finishPodsos;

    /// Units a second.
    static constexpr float kPull = 1;

    void OnTriggerEnter(pb::Collider& other) override;
    void OnTriggerExit(pb::Collider& other) override;

private:
    pb::Routine Suck(pb::Handle<Ball> ball);
    std::vector<pb::Handle<Ball>> inside_;
};

} // namespace game
