#pragma once
#include "engine/core/Event.h"
#include "game/core/DebugLabel.h"
#include "game/core/State.h"

#include <memory>
#include <string>
#include <type_traits>

namespace game {

/// A sub-state of a per-owner machine.
class ISubState {
  public:
    virtual ~ISubState() = default;
    virtual void OnStart() = 0;
    virtual void OnEnd() = 0;
    /// The class name, as the debug overlay shows it.
    std::string ToString() const;
};

class ISubStateWithPause {
  public:
    virtual ~ISubStateWithPause() = default;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
};

class ISubStateWithParams {
  public:
    virtual ~ISubStateWithParams() = default;
    virtual void SetParametrs(const StateParams& stateParams) = 0;
};

/// The global machine's mechanics for one owner, over sub-states of base T that pick the
/// hooks they want by the interfaces they implement.
template <typename T = ISubState> class LocalState {
    static_assert(std::is_base_of_v<ISubState, T>, "sub-states derive from ISubState");

  public:
    bool IsPause = false;
    pb::Event<> OnStateChanged;

    template <typename U> void Start(const StateParams* param = nullptr) {
        static_assert(std::is_base_of_v<T, U>, "the sub-state belongs to another machine");
        if (CurState) {
            std::shared_ptr<T> ending = CurState; // alive until its OnEnd returns
            ending->OnEnd();
        }
        auto next = std::make_shared<U>();
        CurState = next;
        if (param)
            if (auto* p = dynamic_cast<ISubStateWithParams*>(next.get())) p->SetParametrs(*param);
        next->OnStart();
        OnStateChanged.Notify();
    }

    template <typename U> void Pause(const StateParams* param = nullptr) {
        if (CurState) {
            _saved = CurState;
            if (auto* p = dynamic_cast<ISubStateWithPause*>(_saved.get())) p->OnPause();
            IsPause = true;
            CurState.reset();
        }
        Start<U>(param);
    }

    void Resume() {
        if (_saved) {
            CurState = std::move(_saved);
            _saved.reset();
            if (auto* p = dynamic_cast<ISubStateWithPause*>(CurState.get())) p->OnResume();
        }
        IsPause = false;
    }

    /// The current sub-state as U, or null when there is none or it does not implement U.
    template <typename U> U* GetInterface() const { return dynamic_cast<U*>(CurState.get()); }

    std::string ToString() const { return CurState ? CurState->ToString() : "No State"; }
    void OnGUIDebugHelper(pb::DrawList2D& list, float screenHeight) const {
        DrawDebugLabel(list, screenHeight, ToString());
    }

  private:
    std::shared_ptr<T> CurState;
    std::shared_ptr<T> _saved;
};

} // namespace game
