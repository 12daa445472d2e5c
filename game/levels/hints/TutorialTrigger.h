#pragma once
#include "engine/core/Handle.h"
#include "engine/data/TemplateRef.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pb {
class GameObject;
}

namespace game {

class BallGameScene;
class CircleGate;
class CircleRotate;
class GameElement;
class Magnet;
class Pin;
class PlatformHandle;
class Switch;
class Vagon;
class Zaslon;

/// An invisible volume in the balls' path. The first ball to reach it locks every control of
/// the level but the one to teach and shows a tapping hand at it; once the player has used
/// that control the hand goes and, a second later, every control unlocks. A hint never leaves
/// a level stuck: a target already used or gone unlocks everything instead.
class TutorialTrigger : public pb::Component {
  public:
    pb::Handle<BallGameScene> gameScene;
    /// The control to teach: exactly one is expected; with several, the first of pin, disc,
    /// switch, handle, shutter, cart, gate and magnet is taught.
    pb::Handle<Pin> targetPin;
    pb::Handle<CircleRotate> cirpleTarget;
    pb::Handle<Switch> targetSwitch;
    pb::TemplateRef tutorTemplate;
    pb::Handle<PlatformHandle> targetHandle;
    /// A shutter: the hand slides its plate up and holds it; taught once the plate is open.
    pb::Handle<Zaslon> targetShutter;
    /// A cart: the hand rides on it and taps; taught once its floor opens.
    pb::Handle<Vagon> targetCart;
    /// A round gate: the hand taps its lower half (`gateUpper`: its upper half); taught once
    /// that half has swung.
    pb::Handle<CircleGate> targetGate;
    bool gateUpper = false;
    /// A magnet: the hand taps it; taught once its polarity has swapped.
    pb::Handle<Magnet> targetMagnet;
    pb::Handle<pb::GameObject> _currTutor;
    /// Armed until the first ball fires it.
    bool ready = true;

    void OnTriggerEnter(pb::Collider& other) override;
    void Update() override;
    void OnDestroy() override;

    /// The taught control has been used.
    void EndTutor();
    /// The taught disc finished its half turn.
    void EndTutorCircle();
    /// Unlocks every control of the level (a second after EndTutor).
    void ReturnToGame();

    /// Where the hand stands for the current target (world coordinates).
    glm::vec3 HandPosition() const;
    /// The hint is on screen, waiting for the player.
    bool Showing() const { return showing_; }

  private:
    enum class Taught { None, Pin, Disc, Switch, Handle, Shutter, Cart, Gate, Magnet };
    Taught Target() const;
    /// The taught control, as the element the hand stands at.
    const GameElement* TargetElement() const;
    bool TargetUsable() const;
    bool TargetUsedUp() const;
    void StopListening();
    void Fire();

    /// Whether the taught shutter, gate or magnet has done what the hand shows.
    bool Learnt() const;

    bool showing_ = false;
    bool waitingForPlay_ = false;
    /// The gate's half or the magnet's polarity when the hand came up.
    int stateAtFire_ = 0;
};

} // namespace game
