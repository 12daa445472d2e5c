#pragma once
#include "engine/core/Event.h"
#include "game/core/GameElement.h"

namespace game {

class Ball;

/// A pull volume: tells its listeners of every ball inside it, once per physics step.
class MagnetAura : public GameElement {
public:
    pb::Event<Ball&> BallTriggerStay;

    void OnTriggerStay(pb::Collider& other) override;
};

} // namespace game
