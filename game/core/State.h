#pragma once
#include "engine/core/Event.h"

#include <any>
#include <map>
#include <memory>
#include <string>

namespace pb {
class DrawList2D;
}

namespace game {

/// Boxed values handed to a state before it starts ("EndParam", "Complite").
using StateParams = std::map<std::string, std::any>;

/// Reads `key` as T when present and of that type.
template <typename T> bool TryGetParam(const StateParams& p, const std::string& key, T& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    if (const T* v = std::any_cast<T>(&it->second)) {
        out = *v;
        return true;
    }
    return false;
}

/// The game's one global flow machine: exactly one current state, created anew at every
/// transition. Transitions run synchronously inside the caller.
class State : public std::enable_shared_from_this<State> {
  public:
    virtual ~State() = default;

    virtual void OnStart() {}
    virtual void OnEnd() {}
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void SetParametrs(const StateParams&) {}
    /// The class name, as the debug overlay shows it.
    std::string ToString() const;

    template <typename T> static void Start(const StateParams* param = nullptr) {
        Begin(std::make_shared<T>(), param);
    }
    template <typename T> static void Start(const StateParams& param) {
        Begin(std::make_shared<T>(), &param);
    }
    template <typename T> static void Pause(const StateParams* param = nullptr) {
        SetAside();
        Start<T>(param);
    }
    static void Resume();

    static State* Current() { return CurState.get(); }
    template <typename T> static bool CurrentIs() { return dynamic_cast<T*>(CurState.get()) != nullptr; }
    static bool IsPause;
    static pb::Event<> OnStateChanged;
    /// Text of the debug overlay: the current state's class name or "No State".
    static std::string DebugText();
    /// Draws DebugText as the debug overlay label (debugging builds; the game never calls it).
    static void OnGUIDebugHelper(pb::DrawList2D& list, float screenHeight);
    /// Drops every state without calling hooks (a fresh game world, tests).
    static void Reset();

  private:
    static void Begin(std::shared_ptr<State> next, const StateParams* param);
    static void SetAside();
    // Shared ownership keeps a state alive while its own OnStart replaces it.
    static std::shared_ptr<State> CurState;
    static std::shared_ptr<State> _saved;
};

} // namespace game
