#pragma once
#include "engine/anim/AnimationClip.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pb {

enum class ParamType { Trigger, Int, Bool, Float };

/// Trigger: set. Bool: True / False. Int: all but True/False. Float: Greater / Less.
enum class ConditionOp { Trigger, True, False, Equals, NotEqual, Greater, Less };

struct AnimatorParameter {
    std::string name;
    ParamType type = ParamType::Trigger;
    double defaultValue = 0;
};

struct AnimatorCondition {
    int parameter = 0;
    ConditionOp op = ConditionOp::Trigger;
    double value = 0;
};

struct AnimatorTransition {
    int from = 0; ///< a state index, or AnimatorController::kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    /// Only once the state has played this much (normalised: 1 = one clip length).
    std::optional<float> exitTime;
    /// Cross-fade in seconds; 0 cuts.
    float duration = 0;
    /// For any-state transitions: whether they may restart the state they lead to.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip; ///< may be null: a state that only waits
    float speed = 1;
    int speedParameter = -1; ///< a float parameter multiplying `speed`, or -1
    std::vector<std::string> behaviours;
};

class AnimatorController;

/// Fills in a transition just added; valid while the controller lives.
class TransitionBuilder {
  public:
    TransitionBuilder(AnimatorController& c, size_t index) : controller_(c), index_(index) {}
    /// A trigger that must be set, or a bool that must be true.
    TransitionBuilder& When(const std::string& parameter);
    TransitionBuilder& When(const std::string& parameter, ConditionOp op, double value = 0);
    TransitionBuilder& ExitTime(float normalized);
    TransitionBuilder& Duration(float seconds);
    TransitionBuilder& CanTransitionToSelf(bool can = true);

  private:
    AnimatorTransition& t();
    AnimatorController& controller_;
    size_t index_;
};

/// The state machine an Animator runs: parameters, states, transitions. Loaded from JSON
/// (AnimationAssets::LoadController) or built in code; mistakes in code throw
/// std::invalid_argument. Shared between animators as `shared_ptr<const AnimatorController>`.
class AnimatorController {
  public:
    static constexpr int kAnyState = -1;
    /// The `from` name of transitions that leave any state.
    static constexpr const char* kAnyStateName = "any";

    AnimatorController() = default;
    explicit AnimatorController(std::string controllerName) : name(std::move(controllerName)) {}

    /// For log lines: the file it came from, or a name given in code.
    std::string name;

    int AddParameter(const std::string& name, ParamType type, double defaultValue = 0);
    /// The first state added is the default one until SetDefaultState. The reference lasts
    /// until the next AddState.
    AnimatorState& AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip = nullptr,
                            float speed = 1);
    /// `from` may be kAnyStateName.
    TransitionBuilder AddTransition(const std::string& from, const std::string& to);
    void SetDefaultState(const std::string& name);

    int FindState(const std::string& name) const;
    int FindParameter(const std::string& name) const;
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    /// Index of the default state; -1 while there are no states.
    int defaultState() const { return states_.empty() ? -1 : defaultState_; }

  private:
    friend class TransitionBuilder;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::map<std::string, int> stateIndex_;
    std::map<std::string, int> parameterIndex_;
    int defaultState_ = 0;
};

} // namespace pb
