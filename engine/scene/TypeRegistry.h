#pragma once
#include "engine/scene/GameObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>

namespace pb {

class Component;
class GameObject;

/// An argument bound with a method call in data (button bindings, animation clip events).
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

/// A call bound in data: "on click, call GameScreen.Play on #playButton".
struct MethodBinding {
    Handle<GameObject> target;
    std::string type;
    std::string method;
    MethodArg arg;
    /// Calls it; false (and nothing happens) when the target or the method is gone.
    bool Invoke() const;
};

/// Component types by name, with the methods that data may bind to (the way an editor binds
/// a button's click to a method). Field readers live with the scene loader.
class TypeRegistry {
public:
    using Factory = std::function<Component*(GameObject&)>;
    using Method = std::function<void(Component&, const MethodArg&)>;

    static TypeRegistry& Get();

    template <typename T>
    void RegisterType(const std::string& name) {
        types_.insert_or_assign(
            name, TypeEntry{[](GameObject& g) -> Component* { return g.AddComponent<T>(); }, std::type_index(typeid(T))});
        names_.insert_or_assign(std::type_index(typeid(T)), name);
    }
    /// `fn` receives the component as T.
    template <typename T>
    void RegisterMethod(const std::string& type, const std::string& method, std::function<void(T&, const MethodArg&)> fn) {
        methods_[type][method] = [fn](Component& c, const MethodArg& a) { fn(static_cast<T&>(c), a); };
    }
    template <typename T>
    void RegisterMethod(const std::string& type, const std::string& method, void (T::*fn)()) {
        methods_[type][method] = [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); };
    }

    /// Adds a component of the named type to `g`; null when the name is unknown.
    Component* Create(const std::string& type, GameObject& g) const;
    bool HasType(const std::string& type) const { return types_.count(type) > 0; }
    /// The registered name of a component's dynamic type ("" when unregistered).
    std::string NameOf(const Component& c) const;
    const Method* FindMethod(const std::string& type, const std::string& method) const;
    /// Calls the method on the first component of `g` of that type; false when either is missing.
    bool Invoke(GameObject& g, const std::string& type, const std::string& method, const MethodArg& arg = {}) const;

private:
    struct TypeEntry {
        Factory factory;
        std::type_index type;
    };
    std::map<std::string, TypeEntry> types_;
    std::map<std::type_index, std::string> names_;
    std::map<std::string, std::map<std::string, Method>> methods_;
};

} // namespace pb
