#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/levels/LevelSolution.h"

#include <optional>
#include <string>
#include <vector>

namespace pb {
class GameObject;
class UiText;
class World;
} // namespace pb

namespace game {

class HintAllowance;

/// The level panel's hint button: it starts the level's hint guide (HintGuide), for nothing
/// once per level per day and after that for a rewarded ad ("hint"); after two losses in a row
/// on a level it offers itself (a bubble, a pulse). While the guide runs the button gives way
/// to a strip with the guide's note. Hidden when the level has no recorded solution.
class HintButton : public pb::Component {
public:
    static constexpr const char* kPlacement = "hint";

    /// The round button; shown while a hint can be asked for.
    pb::Handle<pb::GameObject> button;
    pb::Handle<pb::GameObject> badgeFree;
    pb::Handle<pb::GameObject> badgeAd;
    pb::Handle<pb::GameObject> bubble;
    pb::Handle<pb::GameObject> strip;
    pb::Handle<pb::UiText> stripText;
    /// The start hint that shares the strip's place; it steps aside while the strip shows.
    pb::Handle<pb::GameObject> tapToPin;

    /// The button: starts the guide, free or for an ad.
    void Ask();
    /// The level's recorded solution, read from its file (empty when it has none).
    static std::vector<SolutionStep> SolutionOf(pb::World& world, int level);
    /// The allowance of this world's store; none without a store.
    static std::optional<HintAllowance> Allowance(pb::World& world);

    void OnEnable() override;
    void Update() override;

private:
    /// Reads again whether today's hint of the level is free and whether to offer it.
    void Reconsider();
    const std::vector<SolutionStep>& Steps();

    int stepsLevel_ = -1;
    std::vector<SolutionStep> steps_;
    int consideredLevel_ = -1;
    bool free_ = false;
    bool offer_ = false;
    float pulse_ = 0;
};

} // namespace game
