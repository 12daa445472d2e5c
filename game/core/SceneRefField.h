#pragma once
#include "engine/data/Schema.h"
#include "game/core/SceneRef.h"

#include <string>

namespace game {

/// Registers a SceneRef member for data: a reference "#id" to an object carrying a component
/// registered as `typeName`, checked while the scene loads.
template <typename C, typename T, typename Base>
pb::Schema<C>& RefField(pb::Schema<C>& schema, const std::string& field, SceneRef<T, Base> C::*member,
                        std::string typeName) {
    return schema.Custom(field, [member, typeName](C& owner, const pb::DataValue& v, pb::LoadContext& ctx) {
        SceneRef<T, Base>& ref = owner.*member;
        ref.handle = {};
        ctx.ResolveLater(v, [&ref, typeName](pb::GameObject& target) -> std::string {
            for (const auto& c : target.components()) {
                const pb::Component& component = *c;
                if (pb::ComponentSchemas::NameOf(std::type_index(typeid(component))) != typeName) continue;
                if (auto* base = dynamic_cast<Base*>(c.get())) {
                    ref.handle = pb::Handle<Base>(base);
                    return {};
                }
            }
            return "has no " + typeName + " component";
        });
    });
}

} // namespace game
