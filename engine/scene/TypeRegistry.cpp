/*
 * Creates components and calls their methods from names held in data. A MethodBinding resolves its
 * target handle and passes the call to the single shared registry, which finds the method by type
 * and method name, then a live component to run it on.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/scene/GameObject.h"

namespace pb {

// Built on the first call, so registration may run during static initialisation of other files.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

Component* TypeRegistry::Create(const std::string& type, GameObject& g) const {
    auto it = types_.find(type);
    return it == types_.end() ? nullptr : it->second.factory(g);
}

std::string TypeRegistry::NameOf(const Component& c) const {
    auto it = names_.find(std::type_index(typeid(c)));
    return it == names_.end() ? std::string() : it->second;
}

const TypeRegistry::Method* TypeRegistry::FindMethod(const std::string& type, const std::string& method) const {
    auto t = methods_.find(type);
    if (t == methods_.end()) return nullptr;
    auto m = t->second.find(method);
    return m == t->second.end() ? nullptr : &m->second;
}

bool TypeRegistry::Invoke(GameObject& g, const std::string& type, const std::string& method, const MethodArg& arg) const {
    const Method* m = FindMethod(type, method);
    if (!m) return false;
    auto t = types_.find(type);
    if (t == types_.end()) return false;
    for (auto& c : g.components()) {
        if (!c->IsAlive()) continue;
        Component& component = *c;
        // Derived types do not match; the stored wrapper casts the component without checking it.
        if (std::type_index(typeid(component)) == t->second.type) {
            (*m)(component, arg);
            // Returning here also avoids continuing through a list the method may have changed.
            return true;
        }
    }
    return false;
}

bool MethodBinding::Invoke() const {
    GameObject* g = target.Get();
    return g && TypeRegistry::Get().Invoke(*g, type, method, arg);
}

} // namespace pb
