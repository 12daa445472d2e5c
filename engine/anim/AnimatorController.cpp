/*
 * Builds and checks the data of a state machine; running it is left to Animator. Parameters and
 * states are appended to vectors, and maps turn their names into the indices that conditions and
 * transitions store. A name must therefore be added before a transition or condition uses it. No
 * method here removes an entry, so an index stays valid once given out. AddTransition stores a
 * bare transition and returns a builder that edits it in place.
 */
#include "engine/anim/AnimatorController.h"

#include <fmt/format.h>
#include <stdexcept>

namespace pb {

namespace {

bool OpFits(ParamType type, ConditionOp op) {
    switch (type) {
    case ParamType::Trigger:
        return op == ConditionOp::Trigger;
    case ParamType::Bool:
        return op == ConditionOp::True || op == ConditionOp::False;
    case ParamType::Int:
        return op != ConditionOp::Trigger && op != ConditionOp::True && op != ConditionOp::False;
    case ParamType::Float:
        return op == ConditionOp::Greater || op == ConditionOp::Less;
    }
    return false;
}

} // namespace

// Looked up by index on each call, because adding another transition may reallocate the vector and
// would leave a stored reference dangling.
AnimatorTransition& TransitionBuilder::t() {
    return controller_.transitions_[index_];
}

TransitionBuilder& TransitionBuilder::When(const std::string& parameter) {
    const int p = controller_.FindParameter(parameter);
    if (p < 0) throw std::invalid_argument(fmt::format("unknown parameter '{}'", parameter));
    const ParamType type = controller_.parameters_[static_cast<size_t>(p)].type;
    if (type != ParamType::Trigger && type != ParamType::Bool)
        throw std::invalid_argument(fmt::format("parameter '{}' needs a comparison", parameter));
    // The value stays at its default of 0, which neither of these two operators reads.
    return When(parameter, type == ParamType::Trigger ? ConditionOp::Trigger : ConditionOp::True);
}

// Both checks come before the push, so a call that throws adds no condition; the transition itself
// remains in the controller.
TransitionBuilder& TransitionBuilder::When(const std::string& parameter, ConditionOp op, double value) {
    const int p = controller_.FindParameter(parameter);
    if (p < 0) throw std::invalid_argument(fmt::format("unknown parameter '{}'", parameter));
    if (!OpFits(controller_.parameters_[static_cast<size_t>(p)].type, op))
        throw std::invalid_argument(fmt::format("this comparison does not fit parameter '{}'", parameter));
    t().conditions.push_back({p, op, value});
    return *this;
}

TransitionBuilder& TransitionBuilder::ExitTime(float normalized) {
    t().exitTime = normalized;
    return *this;
}

TransitionBuilder& TransitionBuilder::Duration(float seconds) {
    // A negative duration becomes 0, which Animator treats as a cut.
    t().duration = seconds < 0 ? 0 : seconds;
    return *this;
}

TransitionBuilder& TransitionBuilder::CanTransitionToSelf(bool can) {
    t().canTransitionToSelf = can;
    return *this;
}

// Returns the index, which is also the parameter's slot in each Animator's values. An empty or
// repeated name throws before anything is stored.
int AnimatorController::AddParameter(const std::string& paramName, ParamType type, double defaultValue) {
    if (paramName.empty() || parameterIndex_.count(paramName))
        throw std::invalid_argument(fmt::format("parameter '{}' is empty or already defined", paramName));
    const int index = static_cast<int>(parameters_.size());
    parameters_.push_back({paramName, type, defaultValue});
    parameterIndex_[paramName] = index;
    return index;
}

AnimatorState& AnimatorController::AddState(const std::string& stateName,
                                            std::shared_ptr<const AnimationClip> clip, float speed) {
    // The any-state name is refused because AddTransition would read it as "from any state" and
    // never find a state called that.
    if (stateName.empty() || stateName == kAnyStateName || stateIndex_.count(stateName))
        throw std::invalid_argument(
            fmt::format("state name '{}' is empty, reserved or already used", stateName));
    if (speed < 0) throw std::invalid_argument(fmt::format("state '{}' has a negative speed", stateName));
    const int index = static_cast<int>(states_.size());
    states_.push_back({stateName, std::move(clip), speed, -1, {}});
    stateIndex_[stateName] = index;
    return states_.back();
}

TransitionBuilder AnimatorController::AddTransition(const std::string& from, const std::string& to) {
    // kAnyState and a failed FindState are both -1, so the check below has to compare the name
    // again to tell them apart. The target gets no such exception: any-state is valid only as a
    // source.
    const int f = from == kAnyStateName ? kAnyState : FindState(from);
    const int t = FindState(to);
    if ((f < 0 && from != kAnyStateName) || t < 0)
        throw std::invalid_argument(fmt::format("transition '{}' -> '{}' names an unknown state", from, to));
    AnimatorTransition tr;
    tr.from = f;
    tr.to = t;
    transitions_.push_back(std::move(tr));
    return TransitionBuilder(*this, transitions_.size() - 1);
}

void AnimatorController::SetDefaultState(const std::string& stateName) {
    const int s = FindState(stateName);
    if (s < 0) throw std::invalid_argument(fmt::format("unknown default state '{}'", stateName));
    defaultState_ = s;
}

int AnimatorController::FindState(const std::string& stateName) const {
    auto it = stateIndex_.find(stateName);
    return it == stateIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindParameter(const std::string& paramName) const {
    auto it = parameterIndex_.find(paramName);
    return it == parameterIndex_.end() ? -1 : it->second;
}

} // namespace pb
