/*
 * Runs the one current state and at most one state set aside by a pause. A transition ends the old
 * state, installs the new one, hands it parameters, starts it and then notifies listeners, all
 * inside the caller's call. Pausing moves the current state aside without ending it, so the next
 * Begin finds nothing to end.
 */
#include "game/core/State.h"

#include "game/core/DebugLabel.h"
#include "game/core/LocalState.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace game {

bool State::IsPause = false;
pb::Event<> State::OnStateChanged;
std::shared_ptr<State> State::CurState;
std::shared_ptr<State> State::_saved;

namespace {
/// The unqualified class name of a dynamic type.
std::string ClassName(const std::type_info& type) {
    const char* raw = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    // The demangler allocates with malloc, so free releases it; a null pointer is fine here.
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
} // namespace

std::string State::ToString() const {
    return ClassName(typeid(*this));
}

std::string ISubState::ToString() const {
    return ClassName(typeid(*this));
}

void State::Begin(std::shared_ptr<State> next, const StateParams* param) {
    if (CurState) {
        std::shared_ptr<State> ending = CurState; // alive until its OnEnd returns
        ending->OnEnd();
    }
    // Installed before OnStart, so that hook already sees itself as current and may start another
    // state; `next` keeps this one alive meanwhile.
    CurState = next;
    if (param) next->SetParametrs(*param);
    next->OnStart();
    OnStateChanged.Notify();
}

void State::SetAside() {
    if (!CurState) return;
    _saved = CurState;
    _saved->OnPause();
    IsPause = true;
    CurState.reset();
}

void State::Resume() {
    if (_saved) {
        CurState = std::move(_saved);
        _saved.reset();
        CurState->OnResume();
    }
    IsPause = false;
}

std::string State::DebugText() {
    return CurState ? CurState->ToString() : "No State";
}

void State::OnGUIDebugHelper(pb::DrawList2D& list, float screenHeight) {
    DrawDebugLabel(list, screenHeight, DebugText());
}

void State::Reset() {
    CurState.reset();
    _saved.reset();
    IsPause = false;
    OnStateChanged.Clear();
}

} // namespace game
