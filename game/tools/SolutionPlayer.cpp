/*
 * Turns a level file's list of timed moves into injected touches. ReadSolution checks and loads
 * the steps, JitterSteps may shift them, and SolutionPlayer plays them as Tick is called with a
 * rising time. Each Tick first moves or lifts the fingers already down, then presses those newly
 * due; a step becomes a Gesture in active_ until its finger lifts. Gestures keep world positions,
 * projected anew for each touch, so they follow a moving camera.
 */
#include "game/tools/SolutionPlayer.h"

#include "engine/core/Random.h"
#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/levels/controls/ControlTargets.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kPinPullShare = 0.4f;

// Depth first, testing an object before its children. A destroyed object hides its whole subtree.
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
    // A Vagon takes its touch point even when it also has a pin. For a pin the grab lies 80% of
    // the way from Loop1 to Loop2: with the loops at x = 0 and x = 5 the finger goes down at x =
    // 4. Begin pulls in that same direction.
    if (target.GetComponent<Vagon>() == nullptr)
        if (auto* pin = target.GetComponent<game::Pin>(); pin && pin->Loop1 && pin->Loop2) {
            const glm::vec3 a = pin->Loop1->transform().position(), b = pin->Loop2->transform().position();
            return a + (b - a) * 0.8f;
        }
    return TouchPoint(target);
}

glm::vec2 OnScreen(const pb::Camera& camera, glm::vec3 world) { return glm::vec2(camera.WorldToScreen(world)); }

// The '#' stays in the returned text, since FindLevelObject expects it and strips it itself. A
// lone "#" is refused.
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
        // Unknown keys are errors, so a misspelt optional key such as "hold" cannot silently fall
        // back to its default.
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
        // Without "amount" a pull gets the default share, while a slide gets 0 and so presses
        // without travelling.
        s.amount = v.Has("amount") ? v.Get("amount").AsFloat() : s.action == "pull" ? kPinPullShare : 0.0f;
        if (v.Has("hold")) s.hold = v.Get("hold").AsFloat();
        // Tick stops at the first step that is not due yet, which works only with times in rising
        // order. Equal times are allowed.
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
        // The error is caught by reference and rethrown with a bare throw, so the added place
        // travels on with the same exception.
        e.SetPlaceIfUnknown(name, "");
        throw;
    }
}

pb::GameObject* FindLevelObject(pb::GameObject& root, const std::string& target) {
    if (target.size() < 2 || target[0] != '#') return nullptr;
    const std::string path = target.substr(1);
    // The path is tried from the root first. Failing that, its first part is searched at any depth
    // and the rest followed from there: "#cart/pin" finds the first "cart" in the tree, then "pin"
    // below it. Without a slash the first part is the whole path.
    if (pb::GameObject* direct = root.Find(path)) return direct;
    const size_t slash = path.find('/');
    pb::GameObject* first = FindByName(root, path.substr(0, slash));
    if (!first || slash == std::string::npos) return first;
    return first->Find(path.substr(slash + 1));
}

std::vector<SolutionStep> JitterSteps(std::vector<SolutionStep> steps, float spread, pb::Random& random) {
    float previous = 0;
    for (SolutionStep& s : steps) {
        const float moved = s.time + (spread > 0 ? random.Range(-spread, spread) : 0.0f);
        // Keeps the order Tick relies on. With a spread of 0.2, steps at 1.0 and 1.1 may move to
        // 1.15 and 0.95; the second is then raised to 1.15. Starting from previous = 0 also rules
        // out negative times.
        s.time = std::max(moved, previous);
        previous = s.time;
        s.drag = random.Range(kHandDragMin, kHandDragMax);
    }
    return steps;
}

SolutionPlayer::SolutionPlayer(std::vector<SolutionStep> steps, pb::GameObject& levelRoot)
    : steps_(std::move(steps)), root_(&levelRoot) {}

float SolutionPlayer::EndTime() const {
    float end = 0;
    for (const SolutionStep& s : steps_) end = std::max(end, s.time + s.drag + s.hold);
    return end;
}

int SolutionPlayer::FreeFinger() const {
    for (int f = 0; f < pb::InputSystem::kMaxTouches; ++f)
        if (std::none_of(active_.begin(), active_.end(), [f](const Gesture& g) { return g.finger == f; })) return f;
    return -1;
}

void SolutionPlayer::LiftAll(pb::InputSystem& input, const pb::Camera* camera) {
    for (const Gesture& g : active_)
        input.InjectTouch(g.finger, pb::TouchPhase::Ended, camera ? OnScreen(*camera, g.to) : glm::vec2(0));
    active_.clear();
    // Marks all steps as played, so a later Tick presses nothing more.
    next_ = steps_.size();
}

void SolutionPlayer::Tick(pb::InputSystem& input, const pb::Camera& camera, float now) {
    // Running gestures go before new ones, so a press is never advanced in the Tick that made it,
    // and a finger lifted here is free for a step due now.
    for (size_t i = 0; i < active_.size();) {
        if (Advance(active_[i], input, camera, now))
            ++i;
        else
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    while (next_ < steps_.size() && steps_[next_].time <= now) {
        // A step waiting for its finger holds back all later ones too, which keeps the recorded
        // order.
        if (!Begin(next_, input, camera, now)) break;
        ++next_;
    }
}

// False means only "try again next Tick". A step that cannot be played sets error_ and returns
// true, so Tick passes over it instead of getting stuck.
bool SolutionPlayer::Begin(size_t index, pb::InputSystem& input, const pb::Camera& camera, float now) {
    const SolutionStep& s = steps_[index];
    const int finger = s.finger >= 0 ? s.finger : FreeFinger();
    // A finger still busy with an earlier move: this one waits for it to lift.
    if (finger < 0 || std::any_of(active_.begin(), active_.end(), [finger](const Gesture& g) { return g.finger == finger; }))
        return false;
    pb::GameObject* root = root_.Get();
    pb::GameObject* target = root ? FindLevelObject(*root, s.target) : nullptr;
    if (!target) {
        error_ = "step " + std::to_string(index + 1) + ": no object " + s.target + " in the level";
        return true;
    }
    Gesture g;
    g.step = index;
    g.finger = finger;
    g.began = now;
    g.from = GrabPoint(*target);
    g.to = g.from;
    if (s.action != "tap") {
        glm::vec3 axis(0.0f);
        float distance = s.amount;
        auto* pin = target->GetComponent<game::Pin>();
        // A cart is pulled by the pin it refers to, which replaces any pin on the object itself.
        if (auto* cart = target->GetComponent<Vagon>()) pin = cart->Pin.Get();
        auto* shutter = target->GetComponent<Zaslon>();
        if (s.action == "pull" && pin && pin->Loop1 && pin->Loop2) {
            axis = pin->Loop2->transform().position() - pin->Loop1->transform().position();
            // For a pin the amount is a share of its length: 0.4 of a length of 5 travels 2 units.
            // A slide keeps its amount as world units, and a negative one runs from capUp towards
            // capDown.
            distance = s.amount * pin->pinLenght;
        } else if (s.action == "slide" && shutter && shutter->capUp && shutter->capDown) {
            axis = shutter->capUp->transform().position() - shutter->capDown->transform().position();
        }
        // The axis is still zero when the target does not suit the action. Coinciding ends land
        // here too, as normalizing a zero vector would give no usable direction.
        if (glm::length(axis) < 1e-6f) {
            error_ = "step " + std::to_string(index + 1) + ": " + s.target + " is not a " +
                     (s.action == "pull" ? "pin" : "shutter");
            return true;
        }
        g.to = g.from + glm::normalize(axis) * distance;
        g.drag = true;
    }
    input.InjectTouch(g.finger, pb::TouchPhase::Began, OnScreen(camera, g.from));
    active_.push_back(g);
    return true;
}

bool SolutionPlayer::Advance(Gesture& g, pb::InputSystem& input, const pb::Camera& camera, float now) {
    const SolutionStep& s = steps_[g.step];
    // A tap lifts on the frame after its press; a drag moves until its time is up, and lifts
    // once it has also rested its hold (always at least a frame after its last move).
    if (g.drag && !g.travelled) {
        // A drag of 0.2 s begun at 1.0 is at share 0.5 at 1.1. The cap at 1 makes a late frame end
        // exactly on the target point, and a drag of zero length jumps there without dividing by
        // zero.
        const float share = s.drag > 0 ? std::min(1.0f, (now - g.began) / s.drag) : 1.0f;
        g.travelled = share >= 1.0f;
        input.InjectTouch(g.finger, pb::TouchPhase::Moved, OnScreen(camera, g.from + (g.to - g.from) * share));
        return true;
    }
    if (g.drag && now < g.began + s.drag + s.hold) {
        // The finger rests on the spot of the board it dragged to, as the camera moves.
        input.InjectTouch(g.finger, pb::TouchPhase::Moved, OnScreen(camera, g.to));
        return true;
    }
    input.InjectTouch(g.finger, pb::TouchPhase::Ended, OnScreen(camera, g.to));
    return false;
}

} // namespace game
