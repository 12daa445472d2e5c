#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

namespace game {

class Pin;

/// A cart carrying a pin back and forth along x while it is interactable. Locked mid-leg, it
/// finishes the leg and stops there.
class Vagon : public GameElement, public IInteractableElement {
public:
    /// The bucket's touch volume (walls and floor, as the template builds it).
    static constexpr glm::vec3 kBodySize{3.1f, 2.2f, 2.6f};
    static constexpr glm::vec3 kBodyCentre{0, 0.75f, 0};

    pb::Handle<game::Pin> Pin;
    /// Travel along x in world units.
    float Distance = 2;
    /// Legs per second.
    float Speed = 2;
    glm::vec3 startPosition{0.0f};

    void Init() override;
    bool Interactable() const override { return interactable; }
    /// True also frees the pin and sets the cart moving.
    void SetInteractable(bool v) override;

private:
    pb::Routine Shuttle();

    bool interactable = false;
    pb::RoutineId shuttle_ = 0;
};

} // namespace game
