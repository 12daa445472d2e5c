#pragma once
#include "engine/core/Handle.h"
#include "engine/data/TemplateRef.h"
#include "game/core/AnimatedGameElement.h"

#include <functional>
#include <glm/glm.hpp>

namespace pb {
class Animator;
class GameObject;
struct PointerEvent;
} // namespace pb

namespace game {

class Flower;
class PlaceOnFlowerStand;

/// The gift box of a bought flower: falls onto its place, opens when tapped, and is replaced
/// by the flower when its own opening animation reaches the open state.
class FlowerBox : public AnimatedGameElement {
  public:
    pb::TemplateRef flowerTemplate;
    int type = 0;
    int stage = 0;
    int earning = 0;
    bool tutor = false;
    /// The placeholder holding the place until the box opens.
    pb::Handle<game::Flower> flower;
    pb::Handle<game::PlaceOnFlowerStand> placeOnFlowerStand;
    float speedPlace = 25;
    bool onPlace = false;
    /// Tap hint on a landed box on level 4.
    pb::Handle<pb::GameObject> _tt;
    /// The node squashed when the box lands.
    pb::Handle<pb::GameObject> visual;

    using AnimatedGameElement::Init;
    void Init(int type, int stage, int earning, PlaceOnFlowerStand* placeOnFlowerStand, Flower* flower);
    void MoveOnPlace(glm::vec3 vec);
    void OpenSound();
    /// Listener of every box's opening; acts only on this box's own state machine.
    void ReplacementFlowerBox(pb::Animator& animator);

    void OnPointerDown(const pb::PointerEvent& e) override;
    /// Joins the list of box openings; OnDestroy leaves it.
    void Awake() override;
    void OnDestroy() override;
    /// A fall cut short by the garden closing goes on when the garden shows again.
    void OnEnable() override;

  private:
    pb::Routine MoveBoxOnPlace(glm::vec3 vec, std::function<void(bool)> done);
    pb::Routine Land();
};

/// Relays the box model's animation event to its box.
class AnimBox : public pb::Component {
  public:
    pb::Handle<FlowerBox> fB;
    void OpenSound();
};

} // namespace game
