#pragma once
#include "game/core/GameElement.h"

namespace pb {
class Animator;
class ClipPlayer;
} // namespace pb

namespace game {

/// An element driven by an animation state machine that accepts "Play" and "Stop".
class AnimatedGameElement : public GameElement {
  public:
    pb::Handle<pb::Animator> animator;

    void Init() override;
    void Play();
    void Stop();
};

/// An element that plays clips without a state machine.
class LegaciAnimated : public GameElement {
  public:
    pb::Handle<pb::ClipPlayer> anim;

    void Init() override;
    /// Plays the default clip.
    void Play();
};

} // namespace game
