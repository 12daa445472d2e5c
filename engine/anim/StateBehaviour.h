#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pb {

class Animator;

/// Game code attached to a controller state by name ("behaviours": ["FlowerBoxOpened"]).
/// Each animator makes its own instance per state that lists it.
class StateBehaviour {
  public:
    virtual ~StateBehaviour() = default;
    /// Told in the animation update of the frame the state is entered, after the transition
    /// (and the trigger it consumed) was processed.
    virtual void OnStateEnter(Animator& /*animator*/, const std::string& /*state*/) {}
    /// Told when the animator leaves the state for another one (or re-enters it).
    virtual void OnStateExit(Animator& /*animator*/, const std::string& /*state*/) {}
};

/// Behaviour types by name; register them at start-up, before controllers are loaded.
class StateBehaviours {
  public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;

    template <typename T> static void Register(const std::string& name) {
        Factories().insert_or_assign(name, [] { return std::make_unique<T>(); });
    }
    static bool Has(const std::string& name) { return Factories().count(name) > 0; }
    /// A new instance, or null when nothing registered `name`.
    static std::unique_ptr<StateBehaviour> Create(const std::string& name);

  private:
    static std::map<std::string, Factory>& Factories();
};

} // namespace pb
