/*
 * Turns JSON text into animation clips and animator controllers, and shares those loaded by path
 * through one process-wide cache. A load looks in the cache, then reads and parses the file, then
 * walks the tree with Read functions that check a level and fill the object as they go. They pass
 * down the field path reached so far, so that an AnimDataError names both the source and the
 * faulty field. Properties, component methods and state behaviours are looked up in their
 * registries while reading, so they have to be registered before the data that names them is
 * loaded.
 */
#include "engine/anim/AnimationAssets.h"

#include "engine/anim/AnimPropertyRegistry.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/JsonNesting.h"
#include "engine/scene/TypeRegistry.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pb {

namespace {

using nlohmann::json;

// Entries are keyed by the path as the caller wrote it, before the root is applied, so two
// spellings of one file make two entries. The objects are const because all callers that load the
// same path share one instance.
struct Cache {
    std::string root;
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
};

// The function-local static is built on the first call, so the cache works even if it is used
// during static initialisation.
Cache& TheCache() {
    static Cache cache;
    return cache;
}

/// Where an error happened: the file and the field path inside it.
class Reader {
  public:
    // The source is only a label for messages; the reader never opens it.
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Throws on every path. Being noreturn, it lets the enum readers end in Fail without a return,
    // and lets callers use a pointer or index right after the check. With source "a.json", field
    // "states[0].name" and "missing", the text is "a.json: states[0].name: missing"; an empty
    // field means the whole document and is left out.
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        if (field.empty()) throw AnimDataError(fmt::format("{}: {}", source_, what));
        throw AnimDataError(fmt::format("{}: {}: {}", source_, field, what));
    }

    // Nesting is measured on the raw text first, so a document that is too deep is refused before
    // a tree is built for it.
    json Parse(const std::string& text) const {
        if (JsonNestedDeeperThan(text)) Fail("", fmt::format("nested deeper than {} levels", kMaxJsonNesting));
        try {
            return json::parse(text);
        } catch (const json::exception& e) { // a syntax error, or a number past the double range
            // The library's exception becomes an AnimDataError, so ReadState can catch a broken
            // clip file with a single handler.
            Fail("", fmt::format("not valid JSON ({})", e.what()));
        }
    }

    void Object(const json& j, const std::string& field) const {
        if (!j.is_object()) Fail(field, "expected an object");
    }

    // Rejects unknown keys, so a misspelt optional field is reported instead of quietly taking its
    // default. Call Object first: the iterator's key() works only on objects.
    void OnlyFields(const json& j, const std::string& field, std::initializer_list<const char*> known) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || it.key() == k;
            if (!ok) Fail(Join(field, it.key()), "unknown field");
        }
    }

    // Points into `j`, so the result lives no longer than the document. A key holding null still
    // counts as present: `"name": null` fails as a non-string instead of taking the default.
    const json* Optional(const json& j, const char* key) const {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }

    // The reference points into `j`; a missing key is reported under its full path.
    const json& Required(const json& j, const std::string& field, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) Fail(Join(field, key), "missing");
        return *it;
    }

    std::string String(const json& j, const std::string& field) const {
        if (!j.is_string()) Fail(field, "expected a string");
        return j.get<std::string>();
    }

    double Number(const json& j, const std::string& field) const {
        if (!j.is_number()) Fail(field, "expected a number");
        return j.get<double>();
    }

    // Zero passes; times, lengths, speeds and durations all come through here.
    double NonNegative(const json& j, const std::string& field) const {
        const double v = Number(j, field);
        if (v < 0) Fail(field, "must not be negative");
        return v;
    }

    bool Bool(const json& j, const std::string& field) const {
        if (!j.is_boolean()) Fail(field, "expected true or false");
        return j.get<bool>();
    }

    const json& Array(const json& j, const std::string& field) const {
        if (!j.is_array()) Fail(field, "expected an array");
        return j;
    }

    // An empty field is the document root and adds no leading dot: ("", "states") gives "states",
    // and ("states[0]", "clip") gives "states[0].clip".
    static std::string Join(const std::string& field, const std::string& key) {
        return field.empty() ? key : field + "." + key;
    }
    static std::string Index(const std::string& field, size_t i) { return fmt::format("{}[{}]", field, i); }

    const std::string& source() const { return source_; }

  private:
    std::string source_;
};

// Only relative paths are placed under the content root. Absolute paths, and all paths while no
// root is set, are returned unchanged.
std::string ResolvePath(const std::string& path) {
    const std::string& root = TheCache().root;
    if (root.empty() || std::filesystem::path(path).is_absolute()) return path;
    return (std::filesystem::path(root) / path).string();
}

// The error shows the path as it was asked for, not the resolved one, so it matches what the data
// file or caller says.
std::string ReadFile(const std::string& path) {
    std::ifstream in(ResolvePath(path), std::ios::binary);
    if (!in) throw AnimDataError(fmt::format("{}: cannot open file", path));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Interp ReadInterp(const Reader& r, const json& j, const std::string& field) {
    const std::string s = r.String(j, field);
    if (s == "linear") return Interp::Linear;
    if (s == "smooth") return Interp::Smooth;
    if (s == "constant") return Interp::Constant;
    r.Fail(field, fmt::format("'{}' is not linear, smooth or constant", s));
}

WrapMode ReadWrapMode(const Reader& r, const json& j, const std::string& field) {
    const std::string s = r.String(j, field);
    if (s == "once") return WrapMode::Once;
    if (s == "loop") return WrapMode::Loop;
    if (s == "pingPong") return WrapMode::PingPong;
    if (s == "clampForever") return WrapMode::ClampForever;
    r.Fail(field, fmt::format("'{}' is not once, loop, pingPong or clampForever", s));
}

// Components that the array does not give stay 0, so [1, 2] read with limits 1 and 4 becomes (1,
// 2, 0, 0). `maxCount` must not exceed 4, the size of the result.
glm::vec4 ReadNumbers(const Reader& r, const json& j, const std::string& field, size_t minCount,
                      size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        if (minCount == maxCount) r.Fail(field, fmt::format("expected an array of {} numbers", minCount));
        r.Fail(field, fmt::format("expected an array of {} to {} numbers", minCount, maxCount));
    }
    glm::vec4 v(0.0f);
    for (size_t i = 0; i < j.size(); ++i)
        v[static_cast<int>(i)] = static_cast<float>(r.Number(j[i], Reader::Index(field, i)));
    return v;
}

// The JSON form of a key depends on the curve it belongs to, so the curve has to exist before its
// keys are read. Everything is packed into a vec4, whatever the property.
glm::vec4 ReadKeyValue(const Reader& r, const json& j, const std::string& field,
                       const AnimationCurve& curve) {
    switch (curve.kind()) {
    case AnimProperty::Position:
    case AnimProperty::Rotation:
        return ReadNumbers(r, j, field, 3, 3);
    case AnimProperty::Scale:
        // A single number is a uniform scale: 2 becomes (2, 2, 2, 0).
        if (j.is_number()) {
            const float s = static_cast<float>(j.get<double>());
            return glm::vec4(s, s, s, 0);
        }
        return ReadNumbers(r, j, field, 3, 3);
    case AnimProperty::Active:
        // Activation is carried as 1 or 0 in x, but the data must say true or false; a number is
        // refused.
        return glm::vec4(r.Bool(j, field) ? 1.0f : 0.0f, 0, 0, 0);
    case AnimProperty::Named:
        break;
    }
    // Alpha may be left out. ReadNumbers would leave it at 0, so [1, 0, 0] is completed to the
    // opaque (1, 0, 0, 1).
    if (curve.property() == "color") {
        glm::vec4 c = ReadNumbers(r, j, field, 3, 4);
        if (j.size() == 3) c.a = 1;
        return c;
    }
    // Other registered properties take a bare number in x, where AnimPropertyRegistry setters
    // expect scalars, or an array of one to four numbers.
    if (j.is_number()) return glm::vec4(static_cast<float>(j.get<double>()), 0, 0, 0);
    return ReadNumbers(r, j, field, 1, 4);
}

// The integer test has to come before the general number test, which is true for integers as well:
// 3 is passed as an int, 3.0 as a float. A null gives the same empty argument as leaving "arg"
// out.
MethodArg ReadArg(const Reader& r, const json& j, const std::string& field) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return static_cast<float>(j.get<double>());
    if (j.is_string()) return j.get<std::string>();
    r.Fail(field, "expected a number, a string, true or false");
}

// `length` is null when the clip states none. Otherwise ReadClip has already checked that it is a
// number, which is why it can be converted here without another check.
void ReadCurve(const Reader& r, const json& j, const std::string& field, AnimationClip& clip,
               const json* length) {
    r.Object(j, field);
    r.OnlyFields(j, field, {"path", "property", "interpolation", "keys"});
    const std::string path = r.Optional(j, "path") ? r.String(j["path"], field + ".path") : std::string();
    const std::string property = r.String(r.Required(j, field, "property"), field + ".property");
    // "color" is accepted without a registered setter; any other name that is not built in needs
    // one at this moment, not just when the clip plays.
    if (PropertyKind(property) == AnimProperty::Named && property != "color" &&
        !AnimPropertyRegistry::Get().Find(property))
        r.Fail(field + ".property",
               fmt::format("unknown property '{}' (not position, rotation, scale, active or color, and not "
                           "registered in AnimPropertyRegistry)",
                           property));
    // This is the default for the whole curve; a key's own "interp" overrides it for that key
    // alone.
    const Interp defaultInterp = r.Optional(j, "interpolation")
                                     ? ReadInterp(r, j["interpolation"], field + ".interpolation")
                                     : Interp::Linear;
    const json& keys = r.Array(r.Required(j, field, "keys"), field + ".keys");
    if (keys.empty()) r.Fail(field + ".keys", "needs at least one key");
    // The curve joins the clip before its keys are checked, because ReadKeyValue needs its kind.
    // If a key then fails, the exception leaves ReadClip too and the half-filled clip is dropped
    // with it.
    AnimationCurve& curve = clip.AddCurve(path, property);
    float previous = 0;
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::string kf = Reader::Index(field + ".keys", k);
        r.Object(keys[k], kf);
        r.OnlyFields(keys[k], kf, {"t", "v", "interp"});
        const float t = static_cast<float>(r.NonNegative(r.Required(keys[k], kf, "t"), kf + ".t"));
        // Equal times are allowed: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 fails on the third key.
        if (k > 0 && t < previous) r.Fail(kf + ".t", "keys must be in time order");
        if (length && t > length->get<double>())
            r.Fail(kf + ".t", fmt::format("{} is past the clip length {}", t, length->get<double>()));
        previous = t;
        const glm::vec4 v = ReadKeyValue(r, r.Required(keys[k], kf, "v"), kf + ".v", curve);
        const Interp interp =
            r.Optional(keys[k], "interp") ? ReadInterp(r, keys[k]["interp"], kf + ".interp") : defaultInterp;
        curve.AddKey(t, v, interp);
    }
}

void ReadEvent(const Reader& r, const json& j, const std::string& field, AnimationClip& clip,
               const json* length) {
    r.Object(j, field);
    r.OnlyFields(j, field, {"t", "type", "method", "arg"});
    const float t = static_cast<float>(r.NonNegative(r.Required(j, field, "t"), field + ".t"));
    if (length && t > length->get<double>())
        r.Fail(field + ".t", fmt::format("{} is past the clip length {}", t, length->get<double>()));
    const std::string type = r.String(r.Required(j, field, "type"), field + ".type");
    const std::string method = r.String(r.Required(j, field, "method"), field + ".method");
    // Looked up while loading, so a misspelt type or method stops the load instead of surfacing
    // when the event is due.
    if (!TypeRegistry::Get().FindMethod(type, method))
        r.Fail(field + ".method", fmt::format("'{}.{}' is not a registered component method", type, method));
    const MethodArg arg = r.Optional(j, "arg") ? ReadArg(r, j["arg"], field + ".arg") : MethodArg{};
    clip.AddEvent(t, type, method, arg);
}

// Serves both a clip file, with an empty field and the file's stem as default name, and a clip
// written inside a state, with that state's field path and name.
std::shared_ptr<AnimationClip> ReadClip(const Reader& r, const json& j, const std::string& field,
                                        const std::string& defaultName) {
    r.Object(j, field);
    r.OnlyFields(j, field, {"name", "length", "loop", "wrapMode", "curves", "events"});
    auto clip = std::make_shared<AnimationClip>(defaultName);
    // Prefix with its dot already added, so messages read "length" for a clip file and
    // "states[0].clip.length" for an inline clip.
    const std::string f = field.empty() ? "" : field + ".";
    if (auto* n = r.Optional(j, "name")) clip->name = r.String(*n, f + "name");
    // Read before curves and events, which both receive it to check their times. The pointer, not
    // the value, is kept so that a missing length can be told from a length of 0.
    const json* length = r.Optional(j, "length");
    if (length) clip->SetLength(static_cast<float>(r.NonNegative(*length, f + "length")));
    const json* loop = r.Optional(j, "loop");
    // "loop" is a short way to choose WrapMode::Loop. When it is false or missing, the clip's
    // initial wrap mode stays.
    const bool loopFlag = loop && r.Bool(*loop, f + "loop");
    if (loopFlag) clip->wrapMode = WrapMode::Loop;
    if (auto* w = r.Optional(j, "wrapMode")) {
        clip->wrapMode = ReadWrapMode(r, *w, f + "wrapMode");
        // Both fields may be given if they agree: "loop" is compared with loops() of the mode just
        // set. Without "loop" there is nothing to contradict.
        if (loop && loopFlag != clip->loops()) r.Fail(f + "loop", "contradicts wrapMode");
    }
    if (auto* curves = r.Optional(j, "curves")) {
        r.Array(*curves, f + "curves");
        for (size_t i = 0; i < curves->size(); ++i)
            ReadCurve(r, (*curves)[i], Reader::Index(f + "curves", i), *clip, length);
    }
    if (auto* events = r.Optional(j, "events")) {
        r.Array(*events, f + "events");
        for (size_t i = 0; i < events->size(); ++i)
            ReadEvent(r, (*events)[i], Reader::Index(f + "events", i), *clip, length);
    }
    return clip;
}

ParamType ReadParamType(const Reader& r, const json& j, const std::string& field) {
    const std::string s = r.String(j, field);
    if (s == "trigger") return ParamType::Trigger;
    if (s == "int") return ParamType::Int;
    if (s == "bool") return ParamType::Bool;
    if (s == "float") return ParamType::Float;
    r.Fail(field, fmt::format("'{}' is not trigger, int, bool or float", s));
}

// Names must be unique because states and conditions refer to parameters by name. The default
// travels as a double for every type, 1 or 0 for a bool, and is 0 when not given.
void ReadParameter(const Reader& r, const json& j, const std::string& field, AnimatorController& c) {
    r.Object(j, field);
    r.OnlyFields(j, field, {"name", "type", "default"});
    const std::string name = r.String(r.Required(j, field, "name"), field + ".name");
    if (name.empty() || c.FindParameter(name) >= 0)
        r.Fail(field + ".name", fmt::format("'{}' is empty or used twice", name));
    const ParamType type = ReadParamType(r, r.Required(j, field, "type"), field + ".type");
    double value = 0;
    if (auto* d = r.Optional(j, "default")) {
        const std::string df = field + ".default";
        switch (type) {
        case ParamType::Trigger:
            // Fail does not return, so this case cannot fall through into the bool one.
            r.Fail(df, "a trigger has no default");
        case ParamType::Bool:
            value = r.Bool(*d, df) ? 1 : 0;
            break;
        case ParamType::Int:
            // The JSON type decides, not the value: 2 is accepted and 2.0 is refused.
            if (!d->is_number_integer()) r.Fail(df, "expected a whole number");
            value = d->get<double>();
            break;
        case ParamType::Float:
            value = r.Number(*d, df);
            break;
        }
    }
    c.AddParameter(name, type, value);
}

// Parameters must already be in the controller, since "speedParameter" is resolved here. The
// any-state name is reserved because transitions use it in "from" to mean no particular state.
void ReadState(const Reader& r, const json& j, const std::string& field, AnimatorController& c) {
    r.Object(j, field);
    r.OnlyFields(j, field, {"name", "clip", "speed", "speedParameter", "behaviours"});
    const std::string name = r.String(r.Required(j, field, "name"), field + ".name");
    if (name.empty() || name == AnimatorController::kAnyStateName || c.FindState(name) >= 0)
        r.Fail(field + ".name", fmt::format("'{}' is empty, reserved or used twice", name));
    std::shared_ptr<const AnimationClip> clip;
    if (auto* cj = r.Optional(j, "clip")) {
        // A string names a clip file, loaded through the shared cache; an object is a clip of this
        // state alone and is not cached. A null or missing clip leaves the state without one.
        if (cj->is_string()) {
            try {
                clip = AnimationAssets::LoadClip(cj->get<std::string>());
            } catch (const AnimDataError& e) {
                // Wrapped again so the message leads from the controller file and state to the
                // clip file's own error. Without this, only the clip file would be named.
                r.Fail(field + ".clip", e.what());
            }
        } else if (cj->is_object()) {
            clip = ReadClip(r, *cj, field + ".clip", name);
        } else if (!cj->is_null()) {
            r.Fail(field + ".clip", "expected a clip file path or a clip object");
        }
    }
    // A missing speed means 1. Zero is accepted, negative speeds are not.
    const float speed =
        r.Optional(j, "speed") ? static_cast<float>(r.NonNegative(j["speed"], field + ".speed")) : 1.0f;
    // The reference is used only within this call, before the next state is added.
    AnimatorState& state = c.AddState(name, clip, speed);
    if (auto* sp = r.Optional(j, "speedParameter")) {
        const std::string p = r.String(*sp, field + ".speedParameter");
        const int pi = c.FindParameter(p);
        if (pi < 0 || c.parameters()[static_cast<size_t>(pi)].type != ParamType::Float)
            r.Fail(field + ".speedParameter", fmt::format("'{}' is not a float parameter", p));
        // Stored as an index into the controller's parameters, not as a name.
        state.speedParameter = pi;
    }
    if (auto* bs = r.Optional(j, "behaviours")) {
        r.Array(*bs, field + ".behaviours");
        for (size_t i = 0; i < bs->size(); ++i) {
            const std::string bf = Reader::Index(field + ".behaviours", i);
            const std::string b = r.String((*bs)[i], bf);
            // The state keeps only the name, so a behaviour that is not registered is caught here.
            if (!StateBehaviours::Has(b))
                r.Fail(bf, fmt::format("'{}' is not a registered state behaviour", b));
            state.behaviours.push_back(b);
        }
    }
}

ConditionOp ReadOp(const Reader& r, const json& j, const std::string& field) {
    const std::string s = r.String(j, field);
    if (s == "equals") return ConditionOp::Equals;
    if (s == "notEqual") return ConditionOp::NotEqual;
    if (s == "greater") return ConditionOp::Greater;
    if (s == "less") return ConditionOp::Less;
    r.Fail(field, fmt::format("'{}' is not equals, notEqual, greater or less", s));
}

// The parameter's type decides which fields are allowed: a trigger takes neither op nor value, a
// bool only an optional value, and an int or float needs both.
AnimatorCondition ReadCondition(const Reader& r, const json& j, const std::string& field,
                                const AnimatorController& c) {
    r.Object(j, field);
    r.OnlyFields(j, field, {"param", "op", "value"});
    const std::string name = r.String(r.Required(j, field, "param"), field + ".param");
    const int p = c.FindParameter(name);
    if (p < 0) r.Fail(field + ".param", fmt::format("no parameter '{}'", name));
    const json* op = r.Optional(j, "op");
    const json* value = r.Optional(j, "value");
    // Starts out as a trigger condition, so the trigger case below only has to refuse extra
    // fields.
    AnimatorCondition cond{p, ConditionOp::Trigger, 0};
    switch (c.parameters()[static_cast<size_t>(p)].type) {
    case ParamType::Trigger:
        if (op) r.Fail(field + ".op", "a trigger condition takes no op");
        if (value) r.Fail(field + ".value", "a trigger condition takes no value");
        break;
    case ParamType::Bool:
        if (op) r.Fail(field + ".op", "a bool condition takes only a value");
        // The `||` binds tighter than `?:`, so this reads as (no value, or value is true) ? True :
        // False. A bool condition with just "param" therefore waits for true.
        cond.op = !value || r.Bool(*value, field + ".value") ? ConditionOp::True : ConditionOp::False;
        break;
    case ParamType::Int:
        if (!op) r.Fail(field + ".op", "missing (equals, notEqual, greater or less)");
        cond.op = ReadOp(r, *op, field + ".op");
        if (!value) r.Fail(field + ".value", "missing");
        if (!value->is_number_integer()) r.Fail(field + ".value", "expected a whole number");
        cond.value = value->get<double>();
        break;
    case ParamType::Float:
        if (!op) r.Fail(field + ".op", "missing (greater or less)");
        cond.op = ReadOp(r, *op, field + ".op");
        // ReadOp also accepts equals and notEqual, which are meant for ints, so they are refused
        // here for floats.
        if (cond.op != ConditionOp::Greater && cond.op != ConditionOp::Less)
            r.Fail(field + ".op", "a float condition is greater or less");
        if (!value) r.Fail(field + ".value", "missing");
        cond.value = r.Number(*value, field + ".value");
        break;
    }
    return cond;
}

// Runs after all states are added, so a transition may name any of them regardless of their order
// in the file. The any-state name gets a special pass only as "from"; "to" has to be found as a
// state.
void ReadTransition(const Reader& r, const json& j, const std::string& field, AnimatorController& c) {
    r.Object(j, field);
    r.OnlyFields(j, field, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
    const std::string from = r.String(r.Required(j, field, "from"), field + ".from");
    const std::string to = r.String(r.Required(j, field, "to"), field + ".to");
    if (from != AnimatorController::kAnyStateName && c.FindState(from) < 0)
        r.Fail(field + ".from", fmt::format("no state '{}'", from));
    if (c.FindState(to) < 0) r.Fail(field + ".to", fmt::format("no state '{}'", to));
    std::vector<AnimatorCondition> conditions;
    if (auto* cs = r.Optional(j, "conditions")) {
        r.Array(*cs, field + ".conditions");
        for (size_t i = 0; i < cs->size(); ++i)
            conditions.push_back(ReadCondition(r, (*cs)[i], Reader::Index(field + ".conditions", i), c));
    }
    const json* exit = r.Optional(j, "exitTime");
    // An empty "conditions" array counts as none. An exitTime of 0 is enough, because only its
    // presence is tested.
    if (conditions.empty() && !exit)
        r.Fail(field, "needs conditions or an exitTime (it would fire every frame)");
    TransitionBuilder t = c.AddTransition(from, to);
    // When takes a parameter name, so the index found by ReadCondition is turned back into one.
    for (auto& cond : conditions)
        t.When(c.parameters()[static_cast<size_t>(cond.parameter)].name, cond.op, cond.value);
    if (exit) t.ExitTime(static_cast<float>(r.NonNegative(*exit, field + ".exitTime")));
    if (auto* d = r.Optional(j, "duration"))
        t.Duration(static_cast<float>(r.NonNegative(*d, field + ".duration")));
    if (auto* s = r.Optional(j, "canTransitionToSelf"))
        t.CanTransitionToSelf(r.Bool(*s, field + ".canTransitionToSelf"));
}

// The order is fixed: states look up parameters, and the default state and transitions look up
// states. The order of the fields in the JSON does not matter. The controller is named after the
// source.
std::shared_ptr<AnimatorController> ReadController(const Reader& r, const json& j) {
    r.Object(j, "");
    r.OnlyFields(j, "", {"parameters", "states", "defaultState", "transitions"});
    auto c = std::make_shared<AnimatorController>(r.source());
    if (auto* ps = r.Optional(j, "parameters")) {
        r.Array(*ps, "parameters");
        for (size_t i = 0; i < ps->size(); ++i)
            ReadParameter(r, (*ps)[i], Reader::Index("parameters", i), *c);
    }
    const json& states = r.Array(r.Required(j, "", "states"), "states");
    if (states.empty()) r.Fail("states", "needs at least one state");
    for (size_t i = 0; i < states.size(); ++i)
        ReadState(r, states[i], Reader::Index("states", i), *c);
    // Optional: when it is missing, SetDefaultState is not called and the controller's own choice
    // stands.
    if (auto* d = r.Optional(j, "defaultState")) {
        const std::string name = r.String(*d, "defaultState");
        if (c->FindState(name) < 0) r.Fail("defaultState", fmt::format("no state '{}'", name));
        c->SetDefaultState(name);
    }
    if (auto* ts = r.Optional(j, "transitions")) {
        r.Array(*ts, "transitions");
        for (size_t i = 0; i < ts->size(); ++i)
            ReadTransition(r, (*ts)[i], Reader::Index("transitions", i), *c);
    }
    return c;
}

} // namespace

// The cache is emptied because its keys do not contain the root: "a.json" under the old root would
// otherwise be returned for "a.json" under the new one.
void AnimationAssets::SetContentRoot(std::string dir) {
    TheCache().root = std::move(dir);
    ClearCache();
}

// Drops only the cache's own references; clips and controllers still held elsewhere stay alive,
// and the next load of their path builds a new object.
void AnimationAssets::ClearCache() {
    TheCache().clips.clear();
    TheCache().controllers.clear();
}

// Does not store the result, so each call returns a fresh, modifiable clip. The source labels
// errors and supplies the default name: "anims/jump.json" gives "jump".
std::shared_ptr<AnimationClip> AnimationAssets::ParseClip(const std::string& text,
                                                          const std::string& source) {
    Reader r(source);
    return ReadClip(r, r.Parse(text), "", std::filesystem::path(source).stem().string());
}

// The controller itself is not cached, but clip files it names are loaded, and cached, through
// LoadClip.
std::shared_ptr<AnimatorController> AnimationAssets::ParseController(const std::string& text,
                                                                     const std::string& source) {
    Reader r(source);
    return ReadController(r, r.Parse(text));
}

std::shared_ptr<const AnimationClip> AnimationAssets::LoadClip(const std::string& path) {
    auto& clips = TheCache().clips;
    if (auto it = clips.find(path); it != clips.end()) return it->second;
    std::shared_ptr<const AnimationClip> clip = ParseClip(ReadFile(path), path);
    // Reached only after a successful parse, so a failed load leaves no entry and the next call
    // tries the file again.
    clips[path] = clip;
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationAssets::LoadController(const std::string& path) {
    // Parsing a controller may add clips to the cache, but those go into the other map, so this
    // reference stays good for the insertion below.
    auto& controllers = TheCache().controllers;
    if (auto it = controllers.find(path); it != controllers.end()) return it->second;
    std::shared_ptr<const AnimatorController> c = ParseController(ReadFile(path), path);
    controllers[path] = c;
    return c;
}

} // namespace pb
