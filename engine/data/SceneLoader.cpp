/*
 * Turns JSON scene and template files into game objects of a World in three phases: build the
 * objects inactive, resolve their "#id" references, then wake them. A SceneBuild carries one scene
 * load or one spawn through these phases, while SceneLoader keeps the parsed templates that loads
 * share. Component fields are read through schemas, which get a LoadContext that forwards to the
 * running SceneBuild. ResolveAll must follow the last Build, since a reference may name an object
 * further down the file, and WakeAll must come last. A DataError before waking destroys what was
 * built and collects notes on the files and instances that led to it.
 */
#include "engine/data/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Schema.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <deque>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace pb {

using Json = nlohmann::ordered_json;

/// One parsed template file; shared by the loader's cache and every TemplateRef to it.
struct TemplateData {
    std::string file; ///< content path as written, for messages
    DataDocument doc;
    // Points into the JSON that `doc` owns, so it is good only as long as this struct keeps that
    // document.
    const Json* object = nullptr;
    // Set once CheckTemplate has passed, so later references to the same template skip the walk.
    bool checked = false;
    // True while CheckTemplate is walking this template; it stops the recursion when templates
    // name each other in a circle.
    bool checking = false;
};

namespace {

constexpr const char* kLoaderResource = "pb.SceneLoader";

constexpr std::string_view kObjectKeys[] = {"name",   "id",        "tag",        "layer",
                                            "active", "transform", "components", "children"};
// The object keys plus "template" and "fields": an instance can set whatever a plain object can,
// on top of what its template gives.
constexpr std::string_view kInstanceKeys[] = {"template", "id",        "name",   "tag",        "layer",
                                              "active",   "transform", "fields", "components", "children"};
constexpr std::string_view kTransformKeys[] = {"position", "rotation", "scale"};

// The value must not be missing, as its node pointer is dereferenced unchecked. The cast holds
// only while the nodes behind DataValue are of this same Json type.
const Json& J(const DataValue& v) {
    return *static_cast<const Json*>(DataValueAccess::Node(v));
}
// Wraps a node without copying it, so the document that holds `j` must outlive the result. The
// path is free text for messages and need not match the real place in the file.
DataValue V(const Json& j, std::string path) {
    return DataValueAccess::Make(&j, std::move(path));
}

// Refuses misspelt keys instead of ignoring them. The failure is raised on the member and not on
// `v`, so the message carries the path of the offending key. `v` must be an object.
template <size_t N>
void CheckKeys(const DataValue& v, const std::string_view (&allowed)[N], std::string_view what) {
    for (auto& [key, value] : J(v).items())
        if (std::find(std::begin(allowed), std::end(allowed), key) == std::end(allowed))
            v.Get(key).Fail(
                fmt::format("unknown key '{}' in {} (known: {})", key, what, fmt::join(allowed, ", ")));
}

// An empty side adds no slash: "" and "Ring" give "Ring", "Ring" and "Inner" give "Ring/Inner".
// ApplyOverrides relies on an empty name returning the parent path, for overrides on the instance
// root itself.
std::string Join(const std::string& parent, const std::string& name) {
    if (name.empty()) return parent;
    return parent.empty() ? name : parent + "/" + name;
}

// Recurses up to the root and joins names on the way back, so a spawn under an existing parent is
// reported with its full path. Null ends the recursion with an empty path.
std::string PathOf(const GameObject* g) {
    if (!g) return {};
    return Join(PathOf(g->parent()), g->name());
}

// How an entry is named in messages before its object exists.
std::string Label(const DataValue& obj, const std::string& slot) {
    // A name or id that is not a string is passed over here, because this only serves messages;
    // the wrong type is reported when the key itself is read. With neither, the slot such as
    // "objects[2]" stands in.
    for (const char* key : {"name", "id"}) {
        const DataValue v = obj.Get(key);
        if (v.IsString()) return v.AsString();
    }
    return slot;
}

// With a schema the exact runtime type must match, so a component of a derived class does not
// count. A type without a schema is compared by its registered name. Returns null when the object
// has none.
Component* FirstComponentOfType(const GameObject& g, const SchemaBase* schema, const std::string& type) {
    const TypeRegistry& reg = TypeRegistry::Get();
    for (auto& c : g.components()) {
        const Component& component = *c;
        if (schema ? std::type_index(typeid(component)) == schema->type() : reg.NameOf(component) == type)
            return c.get();
    }
    return nullptr;
}

// "Pin.size" or "Ring/Inner:Pin.size".
struct OverrideKey {
    std::string child;
    std::string type;
    std::string field;
};

// "Ring/Inner:Pin.size" splits at the colon into child "Ring/Inner" and rest "Pin.size", then at
// the first dot of the rest into type "Pin" and field "size". Dots before the colon stay in the
// child path, and later dots stay in the field name. Without a colon, `child` is empty and means
// the instance root. "Pin.", ".size" and ":Pin.size" are refused.
OverrideKey ParseOverrideKey(const std::string& key, const DataValue& v) {
    OverrideKey k;
    const size_t colon = key.find(':');
    std::string rest = key;
    if (colon != std::string::npos) {
        k.child = key.substr(0, colon);
        rest = key.substr(colon + 1);
    }
    const size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size() ||
        (colon != std::string::npos && k.child.empty()))
        v.Fail("an override is named \"Type.field\" or \"child/path:Type.field\"");
    k.type = rest.substr(0, dot);
    k.field = rest.substr(dot + 1);
    return k;
}

// Null is a valid answer: the type is registered but has no schema, so "enabled" is the one key it
// takes. A name known to neither registry throws.
const SchemaBase* KnownType(const std::string& type, const DataValue& where) {
    const SchemaBase* schema = ComponentSchemas::Find(type);
    if (!schema && !TypeRegistry::Get().HasType(type))
        where.Fail(fmt::format("unknown component type '{}'", type));
    return schema;
}

// Every component may be switched off in data; other keys must be fields of its schema.
void CheckFieldName(const SchemaBase* schema, const std::string& type, const std::string& field,
                    const DataValue& v) {
    // A schema that declares its own "enabled" field wins over the built-in switch, and its value
    // is then not required to be a bool here.
    if (field == "enabled" && !(schema && schema->HasField(field))) {
        if (!v.IsBool()) v.Expected("true or false");
        return;
    }
    if (!schema) v.Fail(fmt::format("{} has no fields", type));
    if (!schema->HasField(field)) v.Fail(schema->UnknownField(field));
}

// The "type" of a component entry, checked.
std::string ComponentType(const DataValue& c) {
    if (!c.IsObject()) c.Expected("a component {\"type\": …}");
    const DataValue type = c.Get("type");
    if (type.IsMissing()) c.Fail("a component needs a \"type\"");
    return type.AsString();
}

} // namespace

namespace detail {

// The ids of one reading of one file. Each template instance gets a scope of its own, so two
// instances of a template can both hold the id "door" without clashing with each other or with the
// scene.
struct Scope {
    std::unordered_map<std::string, GameObject*> ids;
};

// Identifies one field of one component instance by address, to tell a second reading of the same
// field from a first reading of another.
struct FieldKey {
    const void* component = nullptr;
    const void* field = nullptr;
    bool operator==(const FieldKey&) const = default;
};

struct FieldKeyHash {
    size_t operator()(const FieldKey& k) const {
        return std::hash<const void*>()(k.component) * 31u ^ std::hash<const void*>()(k.field);
    }
};

// A reference kept until all objects exist. It copies the file, object and field texts, because by
// the time it is resolved the current Place has moved on and an error still has to name where the
// reference was written.
struct PendingRef {
    Scope* scope;
    std::string text;
    std::string file;
    std::string object;
    std::string field;
    std::function<std::string(GameObject&)> assign;
    FieldKey key;
    uint32_t epoch;
};

// Where reading is: what LoadContext reports, and where references are looked up.
struct Place {
    // Borrowed: the string belongs to the template or to the caller of the load and must outlive
    // the place.
    const std::string* file = nullptr;
    std::string object;
    Scope* scope = nullptr;
    // Null while only a template path is being looked up and no object exists yet.
    GameObject* go = nullptr;
};

// An object at the top of this build, held inactive until WakeAll. The plain pointer serves for
// comparison during the build, the handle for finding out at waking whether the object still
// exists. `active` is the state the data asks for.
struct Top {
    GameObject* object;
    Handle<GameObject> handle;
    bool active;
};

/// One load: a scene file or one template instance, built inactive, then resolved, then woken.
class SceneBuild {
  public:
    SceneBuild(SceneLoader& loader, World& world, Scene& scene)
        : loader_(loader), world_(world), scene_(scene) {}

    Scope& NewScope() { return scopes_.emplace_back(); }
    GameObject* Build(const DataValue& entry, const std::string& file, Scope& scope, GameObject* parent,
                      const std::string& parentPath, bool top, const std::string* name);
    GameObject* Instantiate(const TemplateData& t, GameObject* parent, const glm::vec3& position,
                            const glm::quat& rotation);
    void ResolveAll();
    void WakeAll();
    void DestroyAll();

    World& world() const { return world_; }
    SceneLoader& loader() const { return loader_; }
    const Place& place() const { return place_; }
    void AddReference(const DataValue& ref, std::function<std::string(GameObject&)> assign);
    TemplateRef LoadTemplateRef(const DataValue& path);
    void BeginField(const Component& c, const void* field);

  private:
    // Sets the current place for the length of a block and puts the former one back, also when a
    // DataError passes through, so nested reads return to the right file and object.
    class PlaceGuard {
      public:
        // The former place is moved into `saved_` before the body writes the new one; the other
        // order would lose it.
        PlaceGuard(SceneBuild& b, const std::string& file, std::string object, Scope& scope, GameObject* go)
            : b_(b), saved_(std::move(b.place_)) {
            b.place_ = {&file, std::move(object), &scope, go};
        }
        ~PlaceGuard() { b_.place_ = std::move(saved_); }
        PlaceGuard(const PlaceGuard&) = delete;
        PlaceGuard& operator=(const PlaceGuard&) = delete;

      private:
        SceneBuild& b_;
        Place saved_;
    };

    GameObject* BuildObject(const DataValue& obj, const std::string& file, Scope& scope, GameObject* parent,
                            const std::string& parentPath, bool top, const std::string* name);
    GameObject* BuildInstance(const DataValue& inst, const std::string& slot, const std::string& file,
                              Scope& scope, GameObject* parent, const std::string& parentPath, bool top,
                              const std::string* name);
    GameObject* Create(const std::string& name, GameObject* parent, bool top);
    void SetActive(GameObject& g, bool active);
    void ReadCommon(GameObject& g, const DataValue& v, Scope& scope);
    int ReadLayer(const DataValue& v) const;
    void ReadComponents(GameObject& g, const DataValue& list, const std::string& file, Scope& scope,
                        const std::string& path);
    void ReadComponentField(Component& c, const SchemaBase* schema, const std::string& type,
                            const std::string& field, const DataValue& v);
    void ReadChildren(GameObject& g, const DataValue& list, const std::string& file, Scope& scope,
                      const std::string& path);
    void ApplyOverrides(GameObject& root, const DataValue& fields, const std::string& file, Scope& scope,
                        const std::string& rootPath);
    std::shared_ptr<TemplateData> TemplateFor(const DataValue& pathValue);

  public:
    /// Checks types and field names of a template and the templates it uses, without building.
    static void CheckTemplate(SceneLoader& loader, TemplateData& t);

  private:
    static void CheckEntry(SceneLoader& loader, const DataValue& entry, const std::string& file,
                           const std::string& parentPath);

    SceneLoader& loader_;
    World& world_;
    Scene& scene_;
    // A deque, because places and pending references hold pointers to its elements, and growing at
    // the end leaves those valid where a vector could move them.
    std::deque<Scope> scopes_;
    std::vector<PendingRef> refs_;
    // How often a field was read again since its first reference. Only fields that held a
    // reference have an entry.
    std::unordered_map<FieldKey, uint32_t, FieldKeyHash> epochs_;
    FieldKey currentField_;
    // Filled by Create in build order; WakeAll wakes from it and DestroyAll undoes from it.
    std::vector<Top> tops_;
    // The templates being built right now, outermost first, used to catch a template that contains
    // itself.
    std::vector<const TemplateData*> templateStack_;
    Place place_;
    LoadContext ctx_{*this};
};

// Builds one entry of a file, as an instance if it has a "template" key and otherwise as a plain
// object. A non-null `name` comes from an enclosing instance and beats the name in the entry. The
// returned object is still inactive if `top` is set; otherwise it hangs under its parent.
GameObject* SceneBuild::Build(const DataValue& entry, const std::string& file, Scope& scope,
                              GameObject* parent, const std::string& parentPath, bool top,
                              const std::string* name) {
    if (!entry.IsObject()) entry.Expected("an object");
    // Restarts the path at this object, so messages say "transform.position" next to the object's
    // name rather than repeating the whole chain of arrays. The old path lives on as the slot for
    // unnamed instances.
    const DataValue obj = V(J(entry), "");
    if (obj.Has("template"))
        return BuildInstance(obj, entry.path(), file, scope, parent, parentPath, top, name);
    std::string ownName;
    if (!name) {
        try {
            const DataValue n = obj.Get("name"), id = obj.Get("id");
            // Falls back from "name" to a text "id" to "GameObject". An id of another type is
            // skipped here and refused by ReadCommon.
            ownName = !n.IsMissing() ? n.AsString() : id.IsString() ? id.AsString() : "GameObject";
        } catch (DataError& e) {
            // BuildObject adds the place to errors from its own steps, but these reads come before
            // it, so they need their own handler.
            e.SetPlaceIfUnknown(file, Join(parentPath, entry.path()));
            throw;
        }
        name = &ownName;
    }
    return BuildObject(obj, file, scope, parent, parentPath, top, name);
}

GameObject* SceneBuild::BuildObject(const DataValue& obj, const std::string& file, Scope& scope,
                                    GameObject* parent, const std::string& parentPath, bool top,
                                    const std::string* name) {
    const std::string path = Join(parentPath, *name);
    // The object must exist before its data is read, since components are created on it and
    // children under it. If reading fails it is not removed here: the caller of the whole load
    // does that through `tops_`.
    GameObject* g = Create(*name, parent, top);
    try {
        CheckKeys(obj, kObjectKeys, "an object");
        ReadCommon(*g, obj, scope);
        ReadComponents(*g, obj.Get("components"), file, scope, path);
        ReadChildren(*g, obj.Get("children"), file, scope, path);
    } catch (DataError& e) {
        e.SetPlaceIfUnknown(file, path);
        throw;
    }
    return g;
}

// Builds the template's object first, then applies the instance's own keys to the result. The
// template's part is read in a fresh scope and reported under the template's file, while the
// instance's part uses the scope and file of the entry that made it.
GameObject* SceneBuild::BuildInstance(const DataValue& inst, const std::string& slot, const std::string& file,
                                      Scope& scope, GameObject* parent, const std::string& parentPath,
                                      bool top, const std::string* name) {
    // Names the instance in messages until the real object, and with it the final name, exists.
    const std::string provisional = Join(parentPath, Label(inst, slot));
    std::shared_ptr<TemplateData> t;
    std::string ownName;
    try {
        CheckKeys(inst, kInstanceKeys, "a template instance");
        // TemplateFor reads the current place for its error note, so one has to be set even though
        // there is no object yet.
        PlaceGuard at(*this, file, provisional, scope, nullptr);
        t = TemplateFor(inst.Get("template"));
        if (!name && inst.Has("name")) {
            ownName = inst.Get("name").AsString();
            name = &ownName;
        }
    } catch (DataError& e) {
        e.SetPlaceIfUnknown(file, provisional);
        throw;
    }
    // Comparing pointers is enough, because the loader's cache hands out one TemplateData per
    // resolved file. If a.json uses b.json and b.json uses a.json again, the chain in the message
    // reads a.json → b.json → a.json.
    if (std::find(templateStack_.begin(), templateStack_.end(), t.get()) != templateStack_.end()) {
        std::vector<std::string> chain;
        for (const TemplateData* s : templateStack_)
            chain.push_back(s->file);
        chain.push_back(t->file);
        throw DataError(file, provisional, "template",
                        fmt::format("the template uses itself: {}", fmt::join(chain, " → ")));
    }

    templateStack_.push_back(t.get());
    GameObject* g = nullptr;
    try {
        // The template's root takes the place of the entry, so parent, `top` and name are passed
        // on unchanged. A template whose object is itself an instance recurses from here.
        g = Build(V(*t->object, "object"), t->file, NewScope(), parent, parentPath, top, name);
    } catch (DataError& e) {
        e.SetPlaceIfUnknown(t->file, "");
        // Each level of nesting adds its own note, so an error deep inside shows the chain of
        // instances that led to it.
        e.AddNote(fmt::format("in the instance of {} made by {}, object '{}'", t->file, file, provisional));
        throw;
    }
    // Popped before the instance's own children are read: one of them may use the same template
    // again, which is not a cycle.
    templateStack_.pop_back();

    const std::string path = Join(parentPath, g->name());
    try {
        // These setters run a second time on the same object, so keys given by the instance
        // replace the template's and absent keys leave them alone. Components and children are
        // added to the template's.
        ReadCommon(*g, inst, scope);
        ReadComponents(*g, inst.Get("components"), file, scope, path);
        ReadChildren(*g, inst.Get("children"), file, scope, path);
        // Overrides come last so they can also reach components and children that the instance has
        // just added.
        ApplyOverrides(*g, inst.Get("fields"), file, scope, path);
    } catch (DataError& e) {
        e.SetPlaceIfUnknown(file, path);
        throw;
    }
    return g;
}

GameObject* SceneBuild::Create(const std::string& name, GameObject* parent, bool top) {
    // The scene is passed only for an object without a parent.
    GameObject* g = world_.CreateObject(name, parent, parent ? nullptr : &scene_);
    if (top) {
        // Components added from here on must not wake before their fields are read.
        g->SetActive(false);
        // Starts as active, so an entry without an "active" key wakes at the end.
        tops_.push_back({g, Handle<GameObject>(g), true});
    }
    return g;
}

// For a top object only the wish is recorded, because activating it now would wake components
// whose fields or references are not set yet. Deeper objects take the state at once, as the
// inactive top above them holds them back. The top being built is the last entry, hence the search
// from the back.
void SceneBuild::SetActive(GameObject& g, bool active) {
    for (auto it = tops_.rbegin(); it != tops_.rend(); ++it)
        if (it->object == &g) {
            it->active = active;
            return;
        }
    g.SetActive(active);
}

// Applies the keys that objects and instances share; absent ones change nothing. An instance root
// can pass through twice with different scopes, and so have one id inside its template and another
// in the file that uses it.
void SceneBuild::ReadCommon(GameObject& g, const DataValue& v, Scope& scope) {
    if (const DataValue id = v.Get("id"); !id.IsMissing()) {
        const std::string s = id.AsString();
        // '#' and '/' are part of the reference syntax and ':' separates the child path in
        // override keys, so an id holding one could not be told apart from the syntax around it.
        if (s.empty() || s.find_first_of("#/:") != std::string::npos)
            id.Fail(fmt::format("the id '{}' must be a non-empty name without '#', '/' or ':'", s));
        // Emplace does not replace an existing entry; its false result is what reveals the
        // duplicate.
        if (!scope.ids.emplace(s, &g).second)
            id.Fail(fmt::format("the id '{}' is used twice in this file", s));
    }
    if (const DataValue tag = v.Get("tag"); !tag.IsMissing()) g.SetTag(tag.AsString());
    if (const DataValue layer = v.Get("layer"); !layer.IsMissing()) g.SetLayer(ReadLayer(layer));
    if (const DataValue active = v.Get("active"); !active.IsMissing()) SetActive(g, active.AsBool());
    if (const DataValue t = v.Get("transform"); !t.IsMissing()) {
        if (!t.IsObject()) t.Expected("an object {\"position\", \"rotation\", \"scale\"}");
        CheckKeys(t, kTransformKeys, "a transform");
        // Each part is set on its own, so an instance that gives only a position keeps its
        // template's rotation and scale.
        if (const DataValue p = t.Get("position"); !p.IsMissing()) g.transform().SetLocalPosition(p.AsVec3());
        if (const DataValue r = t.Get("rotation"); !r.IsMissing())
            g.transform().SetLocalRotation(r.AsEulerRotation());
        if (const DataValue s = t.Get("scale"); !s.IsMissing()) g.transform().SetLocalScale(s.AsVec3());
    }
}

// Accepts a name or a whole number. A negative LayerNumber means the name is unknown, and the
// range test then applies to both forms: 31 passes, 32 is refused.
int SceneBuild::ReadLayer(const DataValue& v) const {
    int n = 0;
    if (v.IsString()) {
        n = loader_.LayerNumber(v.AsString());
        if (n < 0) v.Fail(fmt::format("unknown layer '{}'", v.AsString()));
    } else {
        if (!v.IsInteger()) v.Expected("a layer name or number");
        n = v.AsInt();
    }
    if (n < 0 || n > 31) v.Fail(fmt::format("layer {} is outside 0..31", n));
    return n;
}

void SceneBuild::ReadComponents(GameObject& g, const DataValue& list, const std::string& file, Scope& scope,
                                const std::string& path) {
    if (list.IsMissing()) return;
    if (!list.IsArray()) list.Expected("an array of components");
    // Makes `g` the object that `ctx_` reports and `scope` the place where its references will be
    // looked up.
    PlaceGuard at(*this, file, path, scope, &g);
    for (size_t i = 0; i < list.Size(); ++i) {
        const DataValue c = list.At(i);
        const std::string type = ComponentType(c);
        const SchemaBase* schema = KnownType(type, c.Get("type"));
        // A component is created and fully read before the next one in the list is created. Types
        // without a schema come from the registry.
        Component* comp = schema ? schema->Create(g) : TypeRegistry::Get().Create(type, g);
        // Gives field paths such as "components[1].Pin.size", which show both the position in the
        // list and the type.
        const std::string base = c.path() + "." + type;
        for (auto& [key, value] : J(c).items())
            if (key != "type") ReadComponentField(*comp, schema, type, key, V(value, base + "." + key));
    }
}

void SceneBuild::ReadComponentField(Component& c, const SchemaBase* schema, const std::string& type,
                                    const std::string& field, const DataValue& v) {
    // This throws for a name that is no field, so the else branch below is reached only by the
    // built-in "enabled" switch.
    CheckFieldName(schema, type, field, v);
    if (schema && schema->HasField(field))
        schema->ReadField(c, field, v, ctx_);
    else
        c.SetEnabled(v.AsBool());
}

void SceneBuild::ReadChildren(GameObject& g, const DataValue& list, const std::string& file, Scope& scope,
                              const std::string& path) {
    if (list.IsMissing()) return;
    if (!list.IsArray()) list.Expected("an array of objects");
    // Children share the file's scope, so an id is unique across the whole tree of the file, and
    // they are never top objects.
    for (size_t i = 0; i < list.Size(); ++i)
        Build(list.At(i), file, scope, &g, path, false, nullptr);
}

// Sets single fields on components that already exist, in the order the file lists them. Nothing
// is created: a missing child object or component is an error.
void SceneBuild::ApplyOverrides(GameObject& root, const DataValue& fields, const std::string& file,
                                Scope& scope, const std::string& rootPath) {
    if (fields.IsMissing()) return;
    if (!fields.IsObject()) fields.Expected("an object {\"Type.field\": value}");
    for (auto& [key, value] : J(fields).items()) {
        const DataValue v = V(value, fields.path() + "." + key);
        const OverrideKey k = ParseOverrideKey(key, v);
        GameObject* target = k.child.empty() ? &root : root.Find(k.child);
        if (!target) v.Fail(fmt::format("no object '{}' inside this instance", k.child));
        const SchemaBase* schema = KnownType(k.type, v);
        Component* comp = FirstComponentOfType(*target, schema, k.type);
        if (!comp)
            v.Fail(fmt::format("'{}' has no {} component", k.child.empty() ? root.name() : k.child, k.type));
        // The place is the target object but the scope is that of the file holding the instance,
        // so "#id" in an override means an id of that file and not one inside the template.
        PlaceGuard at(*this, file, Join(rootPath, k.child), scope, target);
        ReadComponentField(*comp, schema, k.type, k.field, v);
    }
}

std::shared_ptr<TemplateData> SceneBuild::TemplateFor(const DataValue& pathValue) {
    const std::string p = pathValue.AsString();
    if (p.empty()) pathValue.Expected("a template path");
    try {
        return loader_.Template(p);
    } catch (DataError& e) {
        // The error is placed by the loader in the template file; the note adds who asked for it.
        // This needs a current place, so callers set one first.
        e.AddNote(fmt::format("used by {}, object '{}', field '{}'", *place_.file, place_.object,
                              pathValue.path()));
        throw;
    }
}

TemplateRef SceneBuild::LoadTemplateRef(const DataValue& path) {
    if (!path.IsString()) path.Expected("a template path");
    std::shared_ptr<TemplateData> t = TemplateFor(path);
    try {
        CheckTemplate(loader_, *t);
    } catch (DataError& e) {
        e.AddNote(
            fmt::format("used by {}, object '{}', field '{}'", *place_.file, place_.object, path.path()));
        throw;
    }
    TemplateRef ref(path.AsString());
    // The reference shares ownership of the parsed data, so a later spawn needs no lookup and
    // still works after the loader's cache is cleared.
    ref.data_ = std::move(t);
    return ref;
}

// A template named by a field is built only later (at a spawn); its types and field names are
// checked now so a typo fails the level that uses it. Values are checked when it is built.
void SceneBuild::CheckTemplate(SceneLoader& loader, TemplateData& t) {
    // A template met again during its own check returns at once, which ends circular chains. A
    // real cycle of instances is reported by BuildInstance when it is built.
    if (t.checked || t.checking) return;
    t.checking = true;
    try {
        CheckEntry(loader, V(*t.object, "object"), t.file, "");
    } catch (DataError&) {
        // Without this reset, the next check of the same template would return early as if it were
        // still running, and the error would show only once.
        t.checking = false;
        throw;
    }
    t.checking = false;
    t.checked = true;
}

// Walks an entry as Build does, but creates nothing and looks only at keys, type names and field
// names. Lists of the wrong kind are passed over, since building reports them, and the child part
// of an override is not looked up because no objects exist.
void SceneBuild::CheckEntry(SceneLoader& loader, const DataValue& entry, const std::string& file,
                            const std::string& parentPath) {
    if (!entry.IsObject()) entry.Expected("an object");
    const DataValue obj = V(J(entry), "");
    const std::string path = Join(parentPath, Label(obj, entry.path()));
    try {
        const bool instance = obj.Has("template");
        if (instance) {
            CheckKeys(obj, kInstanceKeys, "a template instance");
            const DataValue tp = obj.Get("template");
            // Goes through the templates this one instantiates, each checked once thanks to its
            // flag.
            CheckTemplate(loader, *loader.Template(tp.AsString()));
            if (const DataValue fields = obj.Get("fields"); fields.IsObject())
                for (auto& [key, value] : J(fields).items()) {
                    const DataValue v = V(value, fields.path() + "." + key);
                    const OverrideKey k = ParseOverrideKey(key, v);
                    CheckFieldName(KnownType(k.type, v), k.type, k.field, v);
                }
        } else {
            CheckKeys(obj, kObjectKeys, "an object");
        }
        if (const DataValue list = obj.Get("components"); list.IsArray())
            for (size_t i = 0; i < list.Size(); ++i) {
                const DataValue c = list.At(i);
                const std::string type = ComponentType(c);
                const SchemaBase* schema = KnownType(type, c.Get("type"));
                for (auto& [key, value] : J(c).items())
                    if (key != "type")
                        CheckFieldName(schema, type, key, V(value, c.path() + "." + type + "." + key));
            }
        if (const DataValue list = obj.Get("children"); list.IsArray())
            for (size_t i = 0; i < list.Size(); ++i)
                CheckEntry(loader, list.At(i), file, path);
    } catch (DataError& e) {
        e.SetPlaceIfUnknown(file, path);
        throw;
    }
}

void SceneBuild::AddReference(const DataValue& ref, std::function<std::string(GameObject&)> assign) {
    // Null leaves no pending entry. When an override sets null, BeginField has already outdated
    // the earlier reference, so the field ends up with nothing assigned.
    if (ref.IsNull()) return;
    if (!ref.IsString()) ref.Expected("a reference \"#id\"");
    std::string text = ref.AsString();
    // Refuses "#", "#/Handle" and "#door/". The length is tested first, which keeps the access to
    // the second character in range.
    if (text.size() < 2 || text[0] != '#' || text[1] == '/' || text.back() == '/')
        ref.Expected("a reference \"#id\" or \"#id/child/path\"");
    if (!place_.scope) ref.Fail("references are read only inside components");
    PendingRef r{place_.scope, std::move(text),   *place_.file,  place_.object,
                 ref.path(),   std::move(assign), currentField_, 0};
    // Joins the field's current count, or starts it at 0. Several references read within one
    // field, as in a list, share the same number. A reference read outside a tracked field keeps 0
    // and is never dropped.
    if (currentField_.component) r.epoch = epochs_.try_emplace(currentField_, 0).first->second;
    refs_.push_back(std::move(r));
}

// Has to run before a field's value is read. Example: the template's reading registers a reference
// with epoch 0; the override finds the entry and raises it to 1, and its own reference gets 1.
// ResolveAll then skips the first and assigns the second.
void SceneBuild::BeginField(const Component& c, const void* field) {
    currentField_ = {&c, field};
    if (auto it = epochs_.find(currentField_); it != epochs_.end()) ++it->second;
}

void SceneBuild::ResolveAll() {
    for (PendingRef& r : refs_) {
        if (r.key.component && epochs_[r.key] != r.epoch) continue; // overridden since
        const size_t slash = r.text.find('/');
        // For "#door/Handle/Knob" the slash is at index 5, so the id is the 4 characters from
        // index 1, "door", and the child path is "Handle/Knob". Without a slash the rest of the
        // text is the id.
        const std::string id = r.text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        auto it = r.scope->ids.find(id);
        if (it == r.scope->ids.end())
            throw DataError(r.file, r.object, r.field, fmt::format("unknown id '#{}'", id));
        GameObject* target = it->second;
        if (slash != std::string::npos) {
            const std::string child = r.text.substr(slash + 1);
            target = target->Find(child);
            if (!target)
                throw DataError(r.file, r.object, r.field, fmt::format("'#{}' has no child '{}'", id, child));
        }
        // The callback checks the target itself, for instance for a needed component. A returned
        // text is put after the reference to form the message.
        const std::string problem = r.assign(*target);
        if (!problem.empty())
            throw DataError(r.file, r.object, r.field, fmt::format("'{}' {}", r.text, problem));
    }
    refs_.clear();
}

void SceneBuild::WakeAll() {
    std::vector<Top> tops;
    // Takes the list out before waking, so that `tops_` is empty from here on and the loop runs
    // over a list of its own.
    tops.swap(tops_);
    // Wakes in build order. An object that is gone by its turn gives a null handle and is skipped,
    // and one marked inactive in the data stays asleep.
    for (const Top& t : tops)
        if (GameObject* g = t.handle.Get(); g && t.active) g->SetActive(true);
}

void SceneBuild::DestroyAll() {
    // Only the top objects are named here; the others of this build hang below them.
    for (const Top& t : tops_)
        world_.Destroy(t.handle.Get());
    tops_.clear();
}

GameObject* SceneBuild::Instantiate(const TemplateData& t, GameObject* parent, const glm::vec3& position,
                                    const glm::quat& rotation) {
    GameObject* g = nullptr;
    // The spawned template goes on the stack too, so a nested instance of it is caught as a cycle.
    templateStack_.push_back(&t);
    try {
        g = Build(V(*t.object, "object"), t.file, NewScope(), parent, PathOf(parent), true, nullptr);
        ResolveAll();
    } catch (DataError& e) {
        e.SetPlaceIfUnknown(t.file, "");
        DestroyAll();
        throw;
    }
    templateStack_.pop_back();
    // Replaces the root's own position and rotation from the template but leaves its scale. It
    // comes before WakeAll so that waking components already see the final placement.
    g->transform().SetPositionAndRotation(position, rotation);
    WakeAll();
    return g;
}

} // namespace detail

World& LoadContext::world() const {
    return build_.world();
}
GameObject& LoadContext::object() const {
    // Valid only while component fields are being read; at other times there is no current object.
    return *build_.place().go;
}
const std::string& LoadContext::file() const {
    return *build_.place().file;
}
const ContentPaths& LoadContext::paths() const {
    return build_.loader().paths();
}
void LoadContext::ResolveLater(const DataValue& reference, std::function<std::string(GameObject&)> assign) {
    build_.AddReference(reference, std::move(assign));
}
TemplateRef LoadContext::LoadTemplate(const DataValue& path) {
    return build_.LoadTemplateRef(path);
}
void LoadContext::BeginField(const Component& component, const void* field) {
    build_.BeginField(component, field);
}

SceneLoader::SceneLoader(ContentPaths paths) : paths_(std::move(paths)) {}
SceneLoader::~SceneLoader() = default;

// One loader per world, made on first use and kept in the world's resources, so the loads of a
// world share its template cache and paths.
SceneLoader& SceneLoader::For(World& world) {
    std::shared_ptr<SceneLoader> loader = world.resources().Get<SceneLoader>(kLoaderResource);
    if (!loader) {
        loader = std::make_shared<SceneLoader>();
        world.resources().Set<SceneLoader>(kLoaderResource, loader);
    }
    return *loader;
}

std::string SceneLoader::ScenePath(std::string_view sceneName) {
    const std::string name(sceneName);
    // Tests for the prefix at position 0 only: "Level_3" gives "levels/Level_3.json", "Menu" gives
    // "scenes/Menu.json".
    return (name.rfind("Level_", 0) == 0 ? "levels/" : "scenes/") + name + ".json";
}

void SceneLoader::SetPaths(ContentPaths paths) {
    paths_ = std::move(paths);
    // Cached templates were found through the old paths. References handed out earlier keep their
    // own data and are not affected.
    templates_.clear();
}

// A negative result means the name is unknown. Until a lookup function is set, "Default" is the
// only name, as layer 0.
int SceneLoader::LayerNumber(const std::string& name) const {
    if (layerNames_) return layerNames_(name);
    return name == "Default" ? 0 : -1;
}

std::shared_ptr<TemplateData> SceneLoader::Template(const std::string& path) {
    const std::filesystem::path file = paths_.Resolve(path);
    // Keyed by the resolved path, so different spellings that resolve to the same file share one
    // entry. Messages then use the spelling that loaded it first.
    const std::string key = file.string();
    if (auto it = templates_.find(key); it != templates_.end()) return it->second;

    auto t = std::make_shared<TemplateData>();
    t->file = path;
    t->doc = DataDocument::Load(file, path);
    const DataValue root = t->doc.root();
    try {
        if (!root.IsObject()) root.Expected("a template {\"object\": {…}}");
        for (const std::string& k : root.Keys())
            if (k != "object")
                root.Get(k).Fail(fmt::format("unknown key '{}' (a template file holds one \"object\")", k));
        const DataValue obj = root.Get("object");
        if (!obj.IsObject()) obj.Expected("an object");
        t->object = &J(obj);
    } catch (DataError& e) {
        e.SetPlaceIfUnknown(path, "");
        throw;
    }
    // Stored only after the file has passed, so a broken one is not remembered and is read again
    // at the next request.
    templates_.emplace(key, t);
    return t;
}

// Parses and checks ahead of time without building anything, so a typo shows here rather than at
// the first spawn.
TemplateRef SceneLoader::LoadTemplate(const std::string& path) {
    std::shared_ptr<TemplateData> t = Template(path);
    detail::SceneBuild::CheckTemplate(*this, *t);
    TemplateRef ref(path);
    ref.data_ = t;
    return ref;
}

// Loads the whole file or leaves none of its objects behind when a DataError occurs. `doc` is
// declared before `build` and outlives it, as values read during the build point into it.
void SceneLoader::LoadOrThrow(World& world, Scene& scene, const std::string& path) {
    const DataDocument doc = DataDocument::Load(paths_.Resolve(path), path);
    const DataValue root = doc.root();
    detail::SceneBuild build(*this, world, scene);
    try {
        if (!root.IsObject()) root.Expected("an object {\"objects\": […]}");
        const DataValue objects = root.Get("objects");
        if (!objects.IsArray()) objects.Expected("an array of objects");
        // One scope for the whole file, so objects can refer to each other across the list in
        // either direction.
        detail::Scope& scope = build.NewScope();
        for (size_t i = 0; i < objects.Size(); ++i)
            build.Build(objects.At(i), path, scope, nullptr, "", true, nullptr);
        build.ResolveAll();
    } catch (DataError& e) {
        e.SetPlaceIfUnknown(path, "");
        build.DestroyAll();
        throw;
    }
    // Outside the try block: once waking starts, the load counts as done and is not rolled back.
    build.WakeAll();
}

// The variant for callers that carry on after bad data: the error goes to the log and the result
// is false.
bool SceneLoader::Load(World& world, Scene& scene, const std::string& path) {
    try {
        LoadOrThrow(world, scene, path);
        return true;
    } catch (const DataError& e) {
        log::Error("{}", e.what());
        return false;
    }
}

GameObject* SceneLoader::InstantiateOrThrow(World& world, const TemplateRef& ref, GameObject* parent,
                                            const glm::vec3& position, const glm::quat& rotation) {
    if (ref.empty()) throw DataError("", "", "", "no template given to instantiate");
    // A reference made from a path alone has no data yet and goes through the cache. The local
    // pointer keeps the template alive for the whole build, even if the cache is cleared while
    // objects wake.
    std::shared_ptr<const TemplateData> t = ref.data_ ? ref.data_ : Template(ref.path());
    Scene& scene = parent && parent->scene() ? *parent->scene() : world.activeScene();
    // Each spawn has a build of its own, so one started while another load is running does not mix
    // its ids, pending references or top objects with that load.
    detail::SceneBuild build(*this, world, scene);
    return build.Instantiate(*t, parent, position, rotation);
}

bool LoadSceneFile(World& world, Scene& scene, const std::string& path) {
    return SceneLoader::For(world).Load(world, scene, path);
}

void LoadSceneFileOrThrow(World& world, Scene& scene, const std::string& path) {
    SceneLoader::For(world).LoadOrThrow(world, scene, path);
}

void InstallSceneBuilder(World& world, ContentPaths paths) {
    SceneLoader::For(world).SetPaths(std::move(paths));
    std::shared_ptr<SceneLoader> loader = world.resources().Get<SceneLoader>(kLoaderResource);
    // The lambda shares ownership of the loader, so it stays valid for as long as the world keeps
    // the builder. The file is derived from the scene's name, and a failed load is passed on as
    // false.
    world.SetSceneBuilder(
        [loader](World& w, Scene& s) { return loader->Load(w, s, SceneLoader::ScenePath(s.name())); });
}

} // namespace pb
