#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"
#include "game/levels/controls/ControlTurn.h"

#include <memory>
#include <vector>

namespace pb {
class MeshRenderer;
struct Material;
} // namespace pb

namespace game {

class Ball;
class MagnetAura;

/// A magnet's polarity: red pushes balls along the magnet's up, blue against it.
enum class MagnetDirection : int { Red = 1, Blue = -1 };

/// A magnet pushing the balls in its aura every physics step; a tap swaps its polarity: the
/// body turns over in 0.5 s while its colour blends to the new one, and it pushes nothing
/// until the turn has ended.
class Magnet : public GameElement, public IInteractableElement {
public:
    static constexpr float kTurnSeconds = 0.5f;

    pb::Handle<game::MagnetAura> Aura;
    pb::Handle<GameElement> MagnetBody;
    game::MagnetDirection MagnetDirection = game::MagnetDirection::Red;
    /// Coloured by polarity; the first one's material is the model of the magnet's own.
    std::vector<pb::Handle<pb::MeshRenderer>> DirectionRenderers;
    /// Shown while red, and while blue.
    pb::Handle<GameElement> ParticleRed;
    pb::Handle<GameElement> ParticleBlue;
    float Power = 0.5f;
    glm::vec4 Blue{0.20f, 0.45f, 1.00f, 1.0f};
    glm::vec4 Red{0.95f, 0.22f, 0.20f, 1.0f};
    glm::vec3 startPoint{0.0f};
    std::shared_ptr<pb::Material> material;

    void Init() override;
    bool Interactable() const override { return interactable; }
    void SetInteractable(bool v) override { interactable = v; }

    /// The push on one ball inside the aura, for one physics step.
    void BallTriggerStay(Ball& ball);
    /// The impulse a ball inside the aura gets in one physics step now (zero while turning or locked).
    glm::vec3 Push() const;

    void OnPointerDown(const pb::PointerEvent& e) override;
    void OnPointerUp(const pb::PointerEvent& e) override;
    void Tap();
    bool Turning() const { return turn_.running(); }

    void FixedUpdate() override;

private:
    float Polarity() const { return float(int(MagnetDirection)); }
    glm::vec4 ColourOf(game::MagnetDirection d) const { return d == game::MagnetDirection::Red ? Red : Blue; }
    void ShowPolarity();

    bool interactable = false;
    ControlTurn turn_;
    glm::vec4 blendFrom_{1.0f};
};

} // namespace game
