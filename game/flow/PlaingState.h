#pragma once
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/State.h"

namespace game {

class BallGameScene;

/// The level is being played: the panel is up and the level scene is polled once a frame
/// until it reports a win or a loss.
class PlaingState : public State {
public:
    void OnStart() override;

    /// The end-of-level watch; runs on the level scene, so it ends with that scene.
    static pb::Routine CheckEndGame(pb::Handle<BallGameScene> scene);
};

} // namespace game
