#pragma once
#include "engine/core/Handle.h"
#include "engine/data/DataValue.h"
#include "engine/data/LoadContext.h"
#include "engine/data/TemplateRef.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace pb {

/// How a field's value is read beyond what its C++ type says.
struct FieldOptions {
    /// Names of an enum's values in order (value i is names[i]); the field then takes a name or an index.
    std::vector<std::string> enumNames;
    /// A glm::vec4 read as a colour: "#RRGGBB", "#RRGGBBAA" or [r,g,b(,a)].
    bool colour = false;
};

namespace field {

void Read(bool& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(int& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(int64_t& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(float& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(double& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(std::string& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(glm::vec2& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(glm::vec3& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(glm::vec4& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(glm::quat& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(TemplateRef& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
void Read(MethodBinding& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o);
int ReadEnum(const DataValue& v, const FieldOptions& o);
std::string MissingComponent(std::type_index type);

template <typename E>
requires std::is_enum_v<E>
void Read(E& out, const DataValue& v, LoadContext&, const FieldOptions& o) {
    out = static_cast<E>(ReadEnum(v, o));
}

/// Handle<GameObject> takes the object; Handle<C> its first component of type C.
template <typename C> void Read(Handle<C>& out, const DataValue& v, LoadContext& ctx, const FieldOptions&) {
    static_assert(std::is_same_v<C, GameObject> || std::is_base_of_v<Component, C>,
                  "a handle field points at a GameObject or a component");
    out = Handle<C>();
    ctx.ResolveLater(v, [&out](GameObject& g) -> std::string {
        if constexpr (std::is_same_v<C, GameObject>) {
            out = Handle<C>(&g);
        } else {
            C* c = g.GetComponent<C>();
            if (!c) return MissingComponent(std::type_index(typeid(C)));
            out = Handle<C>(c);
        }
        return {};
    });
}

template <typename X>
void Read(std::vector<X>& out, const DataValue& v, LoadContext& ctx, const FieldOptions& o) {
    if (!v.IsArray()) v.Expected("an array");
    out.clear();
    out.resize(v.Size());
    for (size_t i = 0; i < out.size(); ++i) {
        if constexpr (std::is_same_v<X, bool>) {
            bool b = false;
            Read(b, v.At(i), ctx, o);
            out[i] = b;
        } else {
            // In place: a pending reference keeps the element's address until the file is built.
            Read(out[i], v.At(i), ctx, o);
        }
    }
}

template <typename F> struct IsEnumField : std::is_enum<F> {};
template <typename E> struct IsEnumField<std::vector<E>> : std::is_enum<E> {};

} // namespace field

/// The fields data may set on one component type, by name.
class SchemaBase {
  public:
    virtual ~SchemaBase() = default;
    SchemaBase(const SchemaBase&) = delete;
    SchemaBase& operator=(const SchemaBase&) = delete;

    /// The type's name in data ("Pin").
    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    bool HasField(std::string_view field) const;
    /// Field names in registration order.
    const std::vector<std::string>& fieldNames() const { return order_; }
    /// "Pin has no field 'x' (fields: a, b)".
    std::string UnknownField(std::string_view field) const;
    /// Adds a component of this type to `g`.
    virtual Component* Create(GameObject& g) const = 0;
    /// Reads one field of `c` (which must be of this type); throws DataError on an unknown
    /// field or a bad value.
    void ReadField(Component& c, const std::string& field, const DataValue& v, LoadContext& ctx) const;

  protected:
    using Reader = std::function<void(Component&, const DataValue&, LoadContext&)>;
    SchemaBase(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
    void AddReader(const std::string& field, Reader read, std::shared_ptr<FieldOptions> options, bool isEnum);
    FieldOptions& LastOptions(const char* what, bool needsEnum);

  private:
    struct Entry {
        Reader read;
        std::shared_ptr<FieldOptions> options;
        bool isEnum = false;
    };
    std::string name_;
    std::type_index type_;
    std::unordered_map<std::string, Entry> fields_;
    std::vector<std::string> order_;
    Entry* last_ = nullptr;
};

/// Fields of component type T, registered once by the module that owns T:
/// `ComponentSchemas::Register<Pin>("Pin").Field("pinLenght", &Pin::pinLenght);`
template <typename T> class Schema final : public SchemaBase {
  public:
    explicit Schema(std::string name) : SchemaBase(std::move(name), std::type_index(typeid(T))) {}

    Component* Create(GameObject& g) const override { return g.AddComponent<T>(); }

    /// A data member of T (or of a base of T) of any supported type.
    template <typename F, typename C> Schema& Field(const std::string& name, F C::*member) {
        static_assert(!std::is_function_v<F>, "Field takes a data member; bind methods with TypeRegistry");
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
        auto options = std::make_shared<FieldOptions>();
        AddReader(
            name,
            [member, options](Component& c, const DataValue& v, LoadContext& ctx) {
                field::Read(static_cast<T&>(c).*member, v, ctx, *options);
            },
            options, field::IsEnumField<F>::value);
        return *this;
    }

    /// A glm::vec4 (or a vector of them) read as a colour.
    template <typename F, typename C> Schema& Colour(const std::string& name, F C::*member) {
        static_assert(std::is_same_v<F, glm::vec4> || std::is_same_v<F, std::vector<glm::vec4>>,
                      "a colour field is a glm::vec4 or a vector of them");
        Field(name, member);
        LastOptions("Colour", false).colour = true;
        return *this;
    }

    /// Names the values of the enum field registered just before, so data may write a name.
    Schema& Enum(std::vector<std::string> names) {
        LastOptions("Enum", true).enumNames = std::move(names);
        return *this;
    }

    /// A field read by the module's own code (materials, meshes, curves).
    Schema& Custom(const std::string& name, std::function<void(T&, const DataValue&, LoadContext&)> read) {
        AddReader(
            name,
            [read = std::move(read)](Component& c, const DataValue& v, LoadContext& ctx) {
                read(static_cast<T&>(c), v, ctx);
            },
            std::make_shared<FieldOptions>(), false);
        return *this;
    }
};

/// Component schemas by type name. Registering a schema also registers the type (its factory)
/// in TypeRegistry, so data can create it.
class ComponentSchemas {
  public:
    /// The schema of T under `name`, made on the first call; registering again returns it.
    template <typename T> static Schema<T>& Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "schemas are for component types");
        if (SchemaBase* existing = FindForRegister(name, std::type_index(typeid(T))))
            return static_cast<Schema<T>&>(*existing);
        TypeRegistry::Get().RegisterType<T>(name);
        return static_cast<Schema<T>&>(Add(std::make_unique<Schema<T>>(name)));
    }

    static const SchemaBase* Find(std::string_view name);
    static const SchemaBase* Find(std::type_index type);
    /// The data name of a type, or its C++ name when it has no schema.
    static std::string NameOf(std::type_index type);

  private:
    // Throws std::logic_error when the name belongs to another type.
    static SchemaBase* FindForRegister(const std::string& name, std::type_index type);
    static SchemaBase& Add(std::unique_ptr<SchemaBase> schema);
};

} // namespace pb
