#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

namespace pb {
class GameObject;
}

namespace game {

/// A rod between two rings holding balls back until the player pulls it out along its axis.
/// A tap or a pull of a fifth of its length opens it; a shorter pull springs back.
class Pin : public GameElement, public IInteractableElement {
public:
    /// The moving rod, resting at local (0, 0, 0) of its parent.
    pb::Handle<GameElement> PinBody;
    /// The pin opens in the direction from Loop1 to Loop2.
    pb::Handle<pb::GameObject> Loop1;
    pb::Handle<pb::GameObject> Loop2;
    bool hideLoops = false;
    float pinLenght = 1;
    /// Told once the rod has slid out.
    pb::Event<> OnPinOpen;

    bool drag = false;
    glm::vec3 openDirection{0.0f};
    float maxdrag = 0;
    glm::vec3 startPoint{0.0f};

    bool Interactable() const override { return interactable; }
    /// An opened pin stays locked: unlocking every control (a hint ending) must not let it open twice.
    void SetInteractable(bool v) override {
        locked_ = !v;
        interactable = v && !opened_;
    }
    /// The rod has started sliding out; the pin is used up.
    bool Opened() const { return opened_; }

    void Init() override;
    /// A touch pressed on the pin, at screen position `mousePos` (z ignored).
    void Click(glm::vec3 mousePos);
    void Hold(glm::vec3 mousePos);
    void ClickEnded(glm::vec3 mousePos);
    void OpenPin();

    /// The pull distance (world units along the axis) that opens the pin.
    float OpenDistance() const { return pinLenght / 5; }

private:
    bool interactable = false;
    bool opened_ = false;
    /// Locked from outside (the level before play, a hint); a spring-back must not undo it.
    bool locked_ = true;
};

} // namespace game
