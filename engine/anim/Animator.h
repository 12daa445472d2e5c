#pragma once
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipBinding.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Event.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pb {

/// Runs an AnimatorController on its object.
///
/// Everything happens in the animation update (AnimationSystem, after LateUpdate), so a
/// trigger or parameter set during Update is acted on in that frame. Each update: the state's
/// time advances and its clip events fire, then at most one transition is taken (any-state
/// transitions first, then the state's own, in the order given), consuming the triggers it
/// tested; the new state's behaviours and OnStateEntered are told at once, in that update;
/// then the pose is applied. Play() switches state at once; its entry is told in the next
/// update. Unless `keepStateOnDisable`, deactivating resets the animator: when it is enabled
/// again it starts over in the default state with default parameter values.
/// docs/animation.md has the details.
class Animator : public AnimatedComponent {
  public:
    /// Multiplies every state's speed; negative counts as 0.
    float speed = 1;
    bool keepStateOnDisable = false;
    /// Told after a state is entered (after its behaviours' OnStateEnter), in that update.
    Event<Animator&, const std::string&> OnStateEntered;

    /// Starts in the controller's default state with default parameter values.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    /// Switches to the state at once, from its start, without a cross-fade; false when unknown.
    bool Play(const std::string& state);
    bool IsInState(const std::string& state) const;
    /// "" without a controller.
    const std::string& currentStateName() const;
    /// Time in the current state in clip lengths (1.25 = a quarter into the second pass). A
    /// state without a clip counts as one second long.
    float normalizedTime() const;
    /// True while a cross-fade from the previous state is still blending.
    bool inTransition() const { return fade_.from >= 0; }

    void Evaluate(float dt) override;

    void OnEnable() override;
    void OnDisable() override;

  private:
    using BehaviourSets = std::vector<std::vector<std::unique_ptr<StateBehaviour>>>;

    bool Alive() const;
    int Param(const std::string& name, ParamType type, const char* what) const;
    void SetValue(const std::string& name, ParamType type, double value, const char* what);
    void Restart();
    void SwitchTo(int state, float fadeSeconds);
    float Rate(int state) const;
    double StateLength(int state) const;
    bool Holds(const AnimatorCondition& c) const;
    bool TryTransition();
    bool DeliverEntries();
    bool FireEvents(double from, double to, bool includeFrom);
    void ApplyPose();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<double> values_;
    std::vector<ClipBinding> bindings_;
    BehaviourSets behaviours_;
    // A hook, a clip event or an OnEnable reached while applying the pose may swap the
    // controller while its behaviours and bindings are in use: the old ones live until the
    // next update.
    struct Retired {
        std::shared_ptr<const AnimatorController> controller;
        std::vector<ClipBinding> bindings;
        BehaviourSets behaviours;
    };
    std::vector<Retired> retired_;
    int inCallbacks_ = 0;
    std::set<std::string> warnedEvents_;

    int current_ = -1;
    int notified_ = -1; ///< the state whose entry was last told
    bool entryPending_ = false;
    bool firstStep_ = true;
    double time_ = 0;
    uint64_t serial_ = 0; ///< bumped on every state change
    bool restartOnEnable_ = false;
    struct Fade {
        int from = -1;
        double time = 0;
        float elapsed = 0;
        float duration = 0;
    } fade_;
};

} // namespace pb
