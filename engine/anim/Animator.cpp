/*
 * Steps a state machine and poses its object from the current state's clip. Evaluate is the
 * driver: it tells pending entries, advances time, fires clip events, tests transitions and
 * applies the pose. Values, bindings and behaviours sit in vectors indexed like the controller's
 * own parameters and states. Hooks and events may call back into the animator in mid-update, so
 * SwitchTo and Restart bump serial_, and the loops compare it with a saved copy to notice that the
 * state changed under them. A callback that leaves the component inactive makes DeliverEntries or
 * FireEvents return false, which ends the update before the pose.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace pb {

namespace {

// Hooks that keep switching states (or events that keep calling Play) are cut off here; what
// is left waits for the next update.
constexpr int kMaxStateChangesPerUpdate = 8;

const char* TypeName(ParamType t) {
    switch (t) {
    case ParamType::Trigger:
        return "trigger";
    case ParamType::Int:
        return "int";
    case ParamType::Bool:
        return "bool";
    case ParamType::Float:
        return "float";
    }
    return "";
}

} // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Moving a vector keeps its elements where they are, so references that a running
    // DeliverEntries or ApplyPose holds into these sets stay valid after the swap.
    if (inCallbacks_ > 0)
        retired_.push_back({std::move(controller_), std::move(bindings_), std::move(behaviours_)});
    bindings_.clear();
    behaviours_.clear();
    controller_ = std::move(controller);
    if (controller_) {
        for (auto& state : controller_->states()) {
            // Both vectors get one entry per state, even for a state without a clip or behaviours,
            // because they are indexed by state number.
            bindings_.emplace_back(state.clip);
            auto& list = behaviours_.emplace_back();
            for (auto& name : state.behaviours) {
                if (auto b = StateBehaviours::Create(name))
                    list.push_back(std::move(b));
                else
                    log::Warning("Animator on '{}': state '{}' lists unknown behaviour '{}'",
                                 gameObject().name(), state.name, name);
            }
        }
    }
    Restart();
}

// Shared by SetController and OnEnable. It drops the fade and forgets the notified state, whose
// index may belong to a replaced controller, so no OnStateExit is told for it. The default state
// is marked as pending and gets its entry told in the next DeliverEntries.
void Animator::Restart() {
    values_.clear();
    if (controller_)
        for (auto& p : controller_->parameters())
            values_.push_back(p.defaultValue);
    fade_ = {};
    notified_ = -1;
    current_ = controller_ ? controller_->defaultState() : -1;
    entryPending_ = current_ >= 0;
    firstStep_ = true;
    time_ = 0;
    ++serial_;
}

void Animator::OnEnable() {
    if (restartOnEnable_) {
        restartOnEnable_ = false;
        Restart();
    }
    JoinSystem();
}

void Animator::OnDisable() {
    LeaveSystem();
    // The reset waits for the next OnEnable, so state and parameters can still be read while
    // disabled; values set in the meantime are overwritten by that reset.
    if (!keepStateOnDisable) restartOnEnable_ = true;
}

bool Animator::Alive() const {
    return isActiveAndEnabled();
}

// Returns the parameter's index, or -1 with a warning when the name is unknown or the type
// differs. Without a controller p is -1, so the test stops before controller_ is dereferenced.
int Animator::Param(const std::string& name, ParamType type, const char* what) const {
    const int p = controller_ ? controller_->FindParameter(name) : -1;
    if (p < 0 || controller_->parameters()[static_cast<size_t>(p)].type != type) {
        log::Warning("Animator on '{}': no {} parameter '{}' to {}", gameObject().name(), TypeName(type),
                     name, what);
        return -1;
    }
    return p;
}

// All parameter types share one vector of doubles; a trigger or bool is stored as 0 or 1.
void Animator::SetValue(const std::string& name, ParamType type, double value, const char* what) {
    const int p = Param(name, type, what);
    if (p >= 0) values_[static_cast<size_t>(p)] = value;
}

void Animator::SetTrigger(const std::string& name) {
    SetValue(name, ParamType::Trigger, 1, "set");
}
void Animator::ResetTrigger(const std::string& name) {
    SetValue(name, ParamType::Trigger, 0, "reset");
}
void Animator::SetInteger(const std::string& name, int value) {
    SetValue(name, ParamType::Int, value, "set");
}
void Animator::SetBool(const std::string& name, bool value) {
    SetValue(name, ParamType::Bool, value, "set");
}
void Animator::SetFloat(const std::string& name, float value) {
    SetValue(name, ParamType::Float, value, "set");
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const int p = Param(name, ParamType::Trigger, "read");
    return p >= 0 && values_[static_cast<size_t>(p)] != 0;
}
int Animator::GetInteger(const std::string& name) const {
    const int p = Param(name, ParamType::Int, "read");
    return p < 0 ? 0 : static_cast<int>(values_[static_cast<size_t>(p)]);
}
bool Animator::GetBool(const std::string& name) const {
    const int p = Param(name, ParamType::Bool, "read");
    return p >= 0 && values_[static_cast<size_t>(p)] != 0;
}
float Animator::GetFloat(const std::string& name) const {
    const int p = Param(name, ParamType::Float, "read");
    return p < 0 ? 0.0f : static_cast<float>(values_[static_cast<size_t>(p)]);
}

bool Animator::Play(const std::string& state) {
    const int s = controller_ ? controller_->FindState(state) : -1;
    if (s < 0) {
        log::Warning("Animator on '{}': no state '{}' to play", gameObject().name(), state);
        return false;
    }
    SwitchTo(s, 0);
    return true;
}

bool Animator::IsInState(const std::string& state) const {
    return !state.empty() && currentStateName() == state;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return current_ < 0 ? none : controller_->states()[static_cast<size_t>(current_)].name;
}

// Needs a controller and a valid state index; callers check current_ first.
double Animator::StateLength(int state) const {
    const auto& clip = controller_->states()[static_cast<size_t>(state)].clip;
    return clip ? clip->length() : 1.0;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    const double len = StateLength(current_);
    // With a 2 s clip, a time_ of 2.5 gives 1.25. A clip of zero length counts as fully played, so
    // an exit time up to 1 is met at once.
    return len > 0 ? static_cast<float>(time_ / len) : 1.0f;
}

// Multiplies the animator's speed, the state's speed and the optional parameter: 2 * 0.5 * 3 gives
// 3 clip seconds per second. A negative animator speed or parameter counts as 0, which holds the
// state still instead of running it backwards.
float Animator::Rate(int state) const {
    const AnimatorState& s = controller_->states()[static_cast<size_t>(state)];
    double rate = std::max(0.0f, speed) * s.speed;
    if (s.speedParameter >= 0) rate *= std::max(0.0, values_[static_cast<size_t>(s.speedParameter)]);
    return static_cast<float>(rate);
}

// Changes the state without telling any hook; entryPending_ leaves that to DeliverEntries. The
// fade has to be captured before current_ and time_ are overwritten. Only one outgoing state is
// kept, so a switch during a fade drops the older one.
void Animator::SwitchTo(int state, float fadeSeconds) {
    if (fadeSeconds > 0 && current_ >= 0)
        fade_ = {current_, time_, 0, fadeSeconds};
    else
        fade_ = {};
    current_ = state;
    time_ = 0;
    firstStep_ = true;
    entryPending_ = true;
    ++serial_;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const double v = values_[static_cast<size_t>(c.parameter)];
    switch (c.op) {
    case ConditionOp::Trigger:
    case ConditionOp::True:
        return v != 0;
    case ConditionOp::False:
        return v == 0;
    case ConditionOp::Equals:
        return v == c.value;
    case ConditionOp::NotEqual:
        return v != c.value;
    case ConditionOp::Greater:
        return v > c.value;
    case ConditionOp::Less:
        return v < c.value;
    }
    return false;
}

// Takes the first transition that passes every test, with any-state ones in the first round. One
// with neither exit time nor conditions passes as soon as it is reached, since all_of over an
// empty list is true.
bool Animator::TryTransition() {
    const auto& transitions = controller_->transitions();
    for (const bool anyState : {true, false}) {
        for (const AnimatorTransition& t : transitions) {
            if (anyState != (t.from == AnimatorController::kAnyState)) continue;
            if (!anyState && t.from != current_) continue;
            // Without this, an any-state transition on a bool that stays true would restart its
            // own target again and again.
            if (anyState && t.to == current_ && !t.canTransitionToSelf) continue;
            if (t.exitTime && normalizedTime() < *t.exitTime) continue;
            if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](auto& c) { return Holds(c); }))
                continue;
            // Triggers are cleared only once the whole transition has passed, so a failed test
            // leaves them set for a later one.
            for (auto& c : t.conditions)
                if (c.op == ConditionOp::Trigger) values_[static_cast<size_t>(c.parameter)] = 0;
            SwitchTo(t.to, t.duration);
            return true;
        }
    }
    return false;
}

// Tells the exit of the last notified state, then the entry of the current one, repeating while
// hooks switch state. States passed through between updates are skipped: if A was told and Play
// went to B and then C, A gets its exit and C its entry, and B hears nothing. Returns false when a
// hook left the animator inactive.
bool Animator::DeliverEntries() {
    for (int guard = 0; entryPending_ && guard < kMaxStateChangesPerUpdate; ++guard) {
        // Cleared before the hooks run, so a switch made by one of them sets it again and brings
        // another pass.
        entryPending_ = false;
        if (!controller_ || current_ < 0) return Alive();
        const uint64_t serial = serial_;
        if (notified_ >= 0) {
            const int leaving = notified_;
            // Cleared first, so the exit isn't told a second time when an exit hook switches
            // state.
            notified_ = -1;
            const std::string name = controller_->states()[static_cast<size_t>(leaving)].name;
            auto& list = behaviours_[static_cast<size_t>(leaving)];
            for (size_t i = 0; i < list.size() && serial_ == serial; ++i) {
                ++inCallbacks_;
                list[i]->OnStateExit(*this, name);
                --inCallbacks_;
                if (!Alive()) return false;
            }
            if (serial_ != serial) continue;
        }
        // Set before the enter hooks, so a state whose hook switches away at once still gets its
        // exit in the next pass.
        notified_ = current_;
        const std::string name = controller_->states()[static_cast<size_t>(current_)].name;
        auto& list = behaviours_[static_cast<size_t>(current_)];
        for (size_t i = 0; i < list.size() && serial_ == serial; ++i) {
            ++inCallbacks_;
            list[i]->OnStateEnter(*this, name);
            --inCallbacks_;
            if (!Alive()) return false;
        }
        if (serial_ != serial) continue;
        ++inCallbacks_;
        OnStateEntered.Notify(*this, name);
        --inCallbacks_;
        if (!Alive()) return false;
    }
    return true;
}

// Fires the current clip's events between the two times. The visitor answers false once the
// animator is inactive or the state has changed, but the method returns false only for the former;
// Evaluate detects a switch by serial_.
bool Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimationClip* clip = bindings_[static_cast<size_t>(current_)].clip();
    if (!clip || clip->events().empty()) return true;
    const std::shared_ptr<const AnimationClip> keep = bindings_[static_cast<size_t>(current_)].shared();
    // One captured pointer keeps the visitor inside std::function: no allocation per frame.
    struct Visit {
        Animator* self;
        uint64_t serial;
        bool alive;
    } v{this, serial_, true};
    clip->VisitEvents(from, to, includeFrom, [&v](const ClipEvent& e) {
        ++v.self->inCallbacks_;
        InvokeClipEvent(v.self->gameObject(), e, v.self->warnedEvents_);
        --v.self->inCallbacks_;
        v.alive = v.self->Alive();
        return v.alive && v.self->serial_ == v.serial;
    });
    return v.alive;
}

void Animator::ApplyPose() {
    ClipBinding& now = bindings_[static_cast<size_t>(current_)];
    const float local = now.clip() ? now.clip()->LocalTime(time_) : 0.0f;
    ++inCallbacks_;
    if (fade_.from >= 0) {
        ClipBinding& before = bindings_[static_cast<size_t>(fade_.from)];
        const float beforeLocal = before.clip() ? before.clip()->LocalTime(fade_.time) : 0.0f;
        // SwitchTo stores a fade only with a duration above 0, so the division is sound; 0.1 s
        // into a 0.4 s fade gives a weight of 0.25.
        now.ApplyBlended(gameObject(), local, before, beforeLocal, Clamp01(fade_.elapsed / fade_.duration),
                         *this);
    } else {
        now.Apply(gameObject(), local, *this);
    }
    --inCallbacks_;
}

void Animator::Evaluate(float dt) {
    // Retired sets are freed only when no callback of this animator is on the stack, as one could
    // still be using them.
    if (inCallbacks_ == 0) retired_.clear();
    if (!controller_ || current_ < 0) return;
    if (!DeliverEntries()) return;
    // dt is spent in the first pass only. With a 1 s clip at 0.95, a dt of 0.1 and an exit time of
    // 1, time_ reaches 1.05 and the transition is taken; the new state then starts at 0, without
    // the surplus 0.05.
    bool advance = true;
    bool transitioned = false;
    for (int pass = 0; pass < kMaxStateChangesPerUpdate && controller_ && current_ >= 0; ++pass) {
        const uint64_t serial = serial_;
        const double from = time_;
        const bool includeFrom = firstStep_;
        // A state just entered stays at time 0 for its first step, and includeFrom lets events at
        // exactly 0 fire; later steps pass false, so those events aren't fired twice.
        if (advance && !firstStep_) time_ += static_cast<double>(dt) * Rate(current_);
        if (advance && fade_.from >= 0) {
            // The fade runs on the animator's speed alone, while the outgoing clip keeps moving at
            // its own state's rate.
            fade_.elapsed += dt * std::max(0.0f, speed);
            fade_.time += static_cast<double>(dt) * Rate(fade_.from);
            if (fade_.elapsed >= fade_.duration) fade_ = {};
        }
        advance = false;
        firstStep_ = false;
        if (!FireEvents(from, time_, includeFrom)) return;
        if (serial_ != serial) {
            if (!DeliverEntries()) return;
            continue;
        }
        // After the one transition, the next pass still fires the new state's events at time 0 but
        // tests no further transition.
        if (!transitioned && TryTransition()) {
            transitioned = true;
            if (!DeliverEntries()) return;
            continue;
        }
        break;
    }
    // Checked again because a callback may have removed the controller during the loop.
    if (controller_ && current_ >= 0) ApplyPose();
}

} // namespace pb
