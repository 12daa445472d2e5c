/*
 * Turns parsed content values into C++ fields and keeps the table of component schemas that says
 * which fields exist. A schema maps each field name to a reader; ReadField looks the name up,
 * tells the load context which field is starting, then runs the reader. The Read overloads convert
 * one value each, and references to objects are handed to the context to be resolved later. Bad
 * content is reported through the value itself, while mistakes in registering a schema throw
 * std::logic_error.
 */
#include "engine/data/Schema.h"

#include "engine/data/DataError.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <map>

namespace pb {

namespace field {

void Read(bool& out, const DataValue& v, LoadContext&, const FieldOptions&) {
    out = v.AsBool();
}
void Read(int& out, const DataValue& v, LoadContext&, const FieldOptions&) {
    out = v.AsInt();
}
void Read(int64_t& out, const DataValue& v, LoadContext&, const FieldOptions&) {
    out = v.AsInt64();
}
void Read(float& out, const DataValue& v, LoadContext&, const FieldOptions&) {
    out = v.AsFloat();
}
void Read(double& out, const DataValue& v, LoadContext&, const FieldOptions&) {
    out = v.AsDouble();
}
void Read(std::string& out, const DataValue& v, LoadContext&, const FieldOptions&) {
    out = v.AsString();
}
void Read(glm::vec2& out, const DataValue& v, LoadContext&, const FieldOptions&) {
    out = v.AsVec2();
}
void Read(glm::vec3& out, const DataValue& v, LoadContext&, const FieldOptions&) {
    out = v.AsVec3();
}
void Read(glm::vec4& out, const DataValue& v, LoadContext&, const FieldOptions& o) {
    out = o.colour ? v.AsColour() : v.AsVec4();
}
void Read(glm::quat& out, const DataValue& v, LoadContext&, const FieldOptions&) {
    out = v.AsEulerRotation();
}

// Null gives an empty reference, so content can clear a template field.
void Read(TemplateRef& out, const DataValue& v, LoadContext& ctx, const FieldOptions&) {
    out = v.IsNull() ? TemplateRef() : ctx.LoadTemplate(v);
}

namespace {

// Compares registered names because a binding keeps its component type as text, not as a C++ type.
bool HasComponentNamed(const GameObject& g, const std::string& type) {
    const TypeRegistry& reg = TypeRegistry::Get();
    for (auto& c : g.components())
        if (reg.NameOf(*c) == type) return true;
    return false;
}

} // namespace

// Checks type and method at once, but fills the target only when the context resolves the
// reference. Null leaves an empty binding.
void Read(MethodBinding& out, const DataValue& v, LoadContext& ctx, const FieldOptions&) {
    out = MethodBinding();
    if (v.IsNull()) return;
    if (!v.IsObject()) v.Expected("a binding {\"target\", \"type\", \"method\", \"arg\"}");
    for (const std::string& key : v.Keys())
        if (key != "target" && key != "type" && key != "method" && key != "arg")
            v.Get(key).Fail(fmt::format("unknown key '{}' (a binding has target, type, method, arg)", key));

    const DataValue type = v.Get("type"), method = v.Get("method"), arg = v.Get("arg"),
                    target = v.Get("target");
    out.type = type.AsString();
    out.method = method.AsString();
    const TypeRegistry& reg = TypeRegistry::Get();
    // The type is checked before the method, so a misspelt type is reported as such and not as a
    // missing method.
    if (!reg.HasType(out.type)) type.Fail(fmt::format("unknown component type '{}'", out.type));
    if (!reg.FindMethod(out.type, out.method))
        method.Fail(fmt::format("{} has no method '{}' registered", out.type, out.method));

    // Integers are tested before other numbers, so 3 is stored as an int and 2.5 as a float.
    if (arg.IsNull())
        out.arg = std::monostate{};
    else if (arg.IsBool())
        out.arg = arg.AsBool();
    else if (arg.IsNumber() && arg.IsInteger())
        out.arg = arg.AsInt();
    else if (arg.IsNumber())
        out.arg = arg.AsFloat();
    else if (arg.IsString())
        out.arg = arg.AsString();
    else
        arg.Expected("a boolean, a number or a string");

    if (target.IsNull()) target.Expected("a reference \"#id\"");
    // The callback writes through a reference to `out`, so the binding must stay alive at the same
    // address until it runs. An empty string returned means success; other text says why the
    // object doesn't fit.
    ctx.ResolveLater(target, [&out](GameObject& g) -> std::string {
        if (!HasComponentNamed(g, out.type)) return fmt::format("has no {} component", out.type);
        out.target = Handle<GameObject>(&g);
        return {};
    });
}

// A name's position in the list is its value, so names must follow enumerators numbered from 0.
// With names Idle and Run, "Run" gives 1, the index 1 is accepted too, and 2 fails as outside
// 0..1. Without names any integer that AsInt accepts passes and a string is refused.
int ReadEnum(const DataValue& v, const FieldOptions& o) {
    const auto& names = o.enumNames;
    if (v.IsString() && !names.empty()) {
        const std::string s = v.AsString();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<int>(i);
        v.Fail(fmt::format("unknown value '{}' (one of: {})", s, fmt::join(names, ", ")));
    }
    if (!v.IsInteger()) v.Expected(names.empty() ? "an integer" : "a value name or an index");
    const int n = v.AsInt();
    if (!names.empty() && (n < 0 || static_cast<size_t>(n) >= names.size()))
        v.Fail(fmt::format("the index {} is outside 0..{}", n, names.size() - 1));
    return n;
}

std::string MissingComponent(std::type_index type) {
    return fmt::format("has no {} component", ComponentSchemas::NameOf(type));
}

} // namespace field

bool SchemaBase::HasField(std::string_view field) const {
    return fields_.count(std::string(field)) > 0;
}

std::string SchemaBase::UnknownField(std::string_view field) const {
    if (order_.empty()) return fmt::format("{} has no field '{}' (it has no fields)", name_, field);
    return fmt::format("{} has no field '{}' (fields: {})", name_, field, fmt::join(order_, ", "));
}

// Fail must not return here, since the entry is used straight after it.
void SchemaBase::ReadField(Component& c, const std::string& field, const DataValue& v,
                           LoadContext& ctx) const {
    auto it = fields_.find(field);
    if (it == fields_.end()) v.Fail(UnknownField(field));
    ctx.BeginField(c, &it->second);
    it->second.read(c, v, ctx);
}

// Registering a field again replaces its reader but keeps its place in `order_`, so error messages
// list it once.
void SchemaBase::AddReader(const std::string& field, Reader read, std::shared_ptr<FieldOptions> options,
                           bool isEnum) {
    auto [it, added] = fields_.insert_or_assign(field, Entry{std::move(read), std::move(options), isEnum});
    if (added) order_.push_back(field);
    last_ = &it->second;
}

// Gives the options of the field added last, so a modifier must directly follow its field. They
// are held by shared_ptr, so a change made here reaches every holder.
FieldOptions& SchemaBase::LastOptions(const char* what, bool needsEnum) {
    if (!last_) throw std::logic_error(fmt::format("{}: {} needs a field before it", name_, what));
    if (needsEnum && !last_->isEnum)
        throw std::logic_error(fmt::format("{}: {} follows a field that is not an enum", name_, what));
    return *last_->options;
}

namespace {

struct SchemaTable {
    std::map<std::string, std::unique_ptr<SchemaBase>, std::less<>> byName;
    std::unordered_map<std::type_index, SchemaBase*> byType;
};

// Built on the first call, so schemas can register during static initialisation in any order.
SchemaTable& Table() {
    static SchemaTable table;
    return table;
}

} // namespace

const SchemaBase* ComponentSchemas::Find(std::string_view name) {
    auto& t = Table();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const SchemaBase* ComponentSchemas::Find(std::type_index type) {
    auto& t = Table();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

// Falls back to the implementation's own type name, so messages still have text for an
// unregistered type.
std::string ComponentSchemas::NameOf(std::type_index type) {
    const SchemaBase* s = Find(type);
    return s ? s->name() : std::string(type.name());
}

// Null means the name is free; the same type gets its existing schema back, and a different type
// throws.
SchemaBase* ComponentSchemas::FindForRegister(const std::string& name, std::type_index type) {
    auto& t = Table();
    auto it = t.byName.find(name);
    if (it == t.byName.end()) return nullptr;
    if (it->second->type() != type)
        throw std::logic_error(fmt::format("component type name '{}' is taken by another type", name));
    return it->second.get();
}

SchemaBase& ComponentSchemas::Add(std::unique_ptr<SchemaBase> schema) {
    auto& t = Table();
    SchemaBase& s = *schema;
    // `byType` only borrows the pointer that `byName` owns. The reference `s` stays valid after
    // the move because only ownership changes hands, not the object's address.
    t.byType[s.type()] = &s;
    t.byName[s.name()] = std::move(schema);
    return s;
}

} // namespace pb
