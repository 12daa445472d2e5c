/*
 * Turns the recorded moves of a level file into steps, and a step into a finger gesture in world
 * coordinates. ReadSolution checks the whole list at once and throws on bad data; GestureOf looks
 * up the target and reports trouble in the gesture's error text instead. A gesture is measured
 * from where the objects stand at the call, so it should be worked out when its move is due, not
 * in advance.
 */
#include "game/levels/LevelSolution.h"

#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "game/levels/controls/ControlTargets.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"

#include <string_view>

namespace game {

namespace {

constexpr float kPinPullShare = 0.4f;

// Tests an object before its children, and one child's whole subtree before the next child. A
// destroyed object hides everything below it.
pb::GameObject* FindByName(pb::GameObject& g, std::string_view name) {
    if (g.destroyed()) return nullptr;
    if (g.name() == name) return &g;
    for (const auto& child : g.children())
        if (pb::GameObject* found = FindByName(*child, name)) return found;
    return nullptr;
}

/// Where a finger goes down on a target: a pin near its handle, as players take it (where pins
/// cross, the middle is ambiguous); any other control where its touch point is.
glm::vec3 GrabPoint(pb::GameObject& target) {
    if (target.GetComponent<Vagon>() == nullptr)
        if (auto* pin = target.GetComponent<game::Pin>(); pin && pin->Loop1 && pin->Loop2) {
            const glm::vec3 a = pin->Loop1->transform().position(), b = pin->Loop2->transform().position();
            // Loop1 at x = 0 and Loop2 at x = 2 put the finger at x = 1.6.
            return a + (b - a) * 0.8f;
        }
    return TouchPoint(target);
}

std::string ReadTarget(const pb::DataValue& v) {
    std::string t = v.AsString();
    if (t.size() < 2 || t[0] != '#') v.Fail("is not an object reference \"#name\"");
    return t;
}

std::vector<SolutionStep> ReadSteps(const pb::DataValue& root, const std::string& key) {
    const pb::DataValue list = root.Get(key);
    if (list.IsMissing()) list.Fail("is missing: the level has no recorded " + key);
    if (!list.IsArray()) list.Expected("an array of steps");
    std::vector<SolutionStep> steps;
    for (size_t i = 0; i < list.Size(); ++i) {
        const pb::DataValue v = list.At(i);
        if (!v.IsObject()) v.Expected("a step {\"time\", \"action\", \"target\"}");
        // Refusing unknown keys keeps a misspelt optional key, such as "holds", from silently
        // leaving the default in place.
        for (const std::string& key : v.Keys())
            if (key != "time" && key != "action" && key != "target" && key != "finger" && key != "amount" && key != "hold")
                v.Get(key).Fail("is not a step key (time, action, target, finger, amount, hold)");
        SolutionStep s;
        s.time = v.Get("time").AsFloat();
        s.action = v.Get("action").AsString();
        if (s.action != "tap" && s.action != "pull" && s.action != "slide")
            v.Get("action").Fail("is not \"tap\", \"pull\" or \"slide\"");
        s.target = ReadTarget(v.Get("target"));
        if (v.Has("finger")) {
            s.finger = v.Get("finger").AsInt();
            if (s.finger < 0 || s.finger >= pb::InputSystem::kMaxTouches) v.Get("finger").Fail("is not 0 or 1");
        }
        // A slide without an amount gets 0 and so travels nowhere; a tap ignores the value.
        s.amount = v.Has("amount") ? v.Get("amount").AsFloat() : s.action == "pull" ? kPinPullShare : 0.0f;
        if (v.Has("hold")) s.hold = v.Get("hold").AsFloat();
        // Equal times pass, so two fingers can act together; only going back in time fails.
        if (!steps.empty() && s.time < steps.back().time) v.Get("time").Fail("is earlier than the step before");
        steps.push_back(s);
    }
    return steps;
}

} // namespace

std::vector<SolutionStep> ReadSolution(const std::string& file, const std::string& name, const std::string& key) {
    try {
        return ReadSteps(pb::DataDocument::Load(file, name).root(), key);
    } catch (pb::DataError& e) {
        // The error is caught by reference, so the place set here travels on with the rethrow.
        e.SetPlaceIfUnknown(name, "");
        throw;
    }
}

pb::GameObject* FindLevelObject(pb::GameObject& root, const std::string& target) {
    if (target.size() < 2 || target[0] != '#') return nullptr;
    const std::string path = target.substr(1);
    // A path from the root wins. Otherwise only its first part is searched for: "#cart/pin" takes
    // the first object named "cart" and looks for "pin" under that one, without trying a later
    // "cart".
    if (pb::GameObject* direct = root.Find(path)) return direct;
    const size_t slash = path.find('/');
    pb::GameObject* first = FindByName(root, path.substr(0, slash));
    if (!first || slash == std::string::npos) return first;
    return first->Find(path.substr(slash + 1));
}

MoveGesture GestureOf(const SolutionStep& s, size_t index, pb::GameObject& root) {
    MoveGesture g;
    pb::GameObject* target = FindLevelObject(root, s.target);
    if (!target) {
        g.error = "step " + std::to_string(index + 1) + ": no object " + s.target + " in the level";
        return g;
    }
    g.from = GrabPoint(*target);
    g.to = g.from;
    if (s.action == "tap") return g;
    glm::vec3 axis(0.0f);
    float distance = s.amount;
    auto* pin = target->GetComponent<game::Pin>();
    // A cart is pulled by the pin it refers to; if it has none, the axis stays zero and the step
    // ends in the error below.
    if (auto* cart = target->GetComponent<Vagon>()) pin = cart->Pin.Get();
    auto* shutter = target->GetComponent<Zaslon>();
    if (s.action == "pull" && pin && pin->Loop1 && pin->Loop2) {
        axis = pin->Loop2->transform().position() - pin->Loop1->transform().position();
        // A share becomes world units here: 0.4 of a pin 3 long is 1.2. A slide's amount is
        // already in units, and a negative one moves towards capDown.
        distance = s.amount * pin->pinLenght;
    } else if (s.action == "slide" && shutter && shutter->capUp && shutter->capDown) {
        axis = shutter->capUp->transform().position() - shutter->capDown->transform().position();
    }
    // The axis is zero when the target does not suit the action or its two ends coincide. Leaving
    // here also keeps normalize from dividing by zero.
    if (glm::length(axis) < 1e-6f) {
        g.error = "step " + std::to_string(index + 1) + ": " + s.target + " is not a " +
                  (s.action == "pull" ? "pin" : "shutter");
        return g;
    }
    g.to = g.from + glm::normalize(axis) * distance;
    g.drag = true;
    return g;
}

} // namespace game
