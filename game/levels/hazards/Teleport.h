#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

namespace pb {
class GameObject;
}

namespace game {

class Ball;

/// Draws a ball that falls into it towards its mouth, then throws it out of `exit` along the
/// exit's up direction.
class Teleport : public GameElement {
public:
    /// Where the ball comes out; its up direction is the heading.
    pb::Handle<pb::GameObject> exit;

    /// Speed of the ball as it leaves the exit.
    static constexpr float kExitSpeed = 10;
    /// Units a second the mouth draws the ball in.
    static constexpr float kPull = 3;
    /// Height of the band above the mouth in which the ball is drawn in.
    static constexpr float kBand = 1;

    void OnTriggerEnter(pb::Collider& other) override;

private:
    pb::Routine Transfer(pb::Handle<Ball> ball);
};

} // namespace game
