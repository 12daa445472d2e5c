#pragma once
#include "engine/core/Handle.h"

namespace game {

/// A scene reference to a component whose class lives in another part of the game, held
/// through a base this part knows. Code that includes the target's header reads it typed;
/// code that does not can still reach the base (`Init` of a form or a scene).
template <typename T, typename Base> class SceneRef {
  public:
    T* Get() const { return static_cast<T*>(handle.Get()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return handle.Get() != nullptr; }
    Base* base() const { return handle.Get(); }
    SceneRef& operator=(T* target) {
        handle = pb::Handle<Base>(target);
        return *this;
    }

    pb::Handle<Base> handle;
};

} // namespace game
