#include "game/levels/hints/HintGuide.h"

#include "engine/core/Translate.h"
#include "engine/data/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameElement.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/ControlTargets.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/TouchController.h"
#include "game/levels/controls/Vagon.h"

#include <algorithm>

namespace game {

namespace {

constexpr const char* kObjectName = "HintGuide";
/// A press on a pin that has not opened it within this long, the finger gone, was no pull.
constexpr double kPullGrace = 1.0;

/// The switch of the first operable control at `g` or above it; null when there is none.
const IInteractableElement* ControlAt(const pb::GameObject* g) {
    for (; g; g = g->parent())
        for (const auto& c : g->components())
            if (const auto* e = dynamic_cast<const IInteractableElement*>(c.get())) return e;
    return nullptr;
}

bool Within(const pb::GameObject& inner, const pb::GameObject& outer) {
    for (const pb::GameObject* g = &inner; g; g = g->parent())
        if (g == &outer) return true;
    return false;
}

Pin* PinOf(pb::GameObject& target) {
    if (auto* cart = target.GetComponent<Vagon>()) return cart->Pin.Get();
    return target.GetComponent<Pin>();
}

} // namespace

HintGuide* HintGuide::Begin(BallGameScene& scene, std::vector<SolutionStep> steps) {
    if (HintGuide* running = Of(scene)) return running;
    if (steps.empty()) return nullptr;
    pb::World& world = scene.world();
    pb::GameObject* holder = world.CreateObject(kObjectName, &scene.gameObject());
    auto* guide = holder->AddComponent<HintGuide>();
    guide->scene_ = &scene;
    guide->steps_ = std::move(steps);
    guide->progress_.assign(guide->steps_.size(), Progress{});
    if (pb::GameObject* shown = pb::Instantiate(world, kTemplate, holder, scene.transform().position()))
        guide->hand_ = shown->GetComponent<HintHand>();
    guide->touches_ = world.FindComponent<TouchController>();
    return guide;
}

HintGuide* HintGuide::Of(const BallGameScene& scene) {
    for (const auto& child : scene.gameObject().children())
        if (!child->destroyed() && child->name() == kObjectName)
            if (auto* guide = child->GetComponent<HintGuide>()) return guide;
    return nullptr;
}

bool HintGuide::Now() const { return !shown_.empty() && WaitLeft() <= 0; }

float HintGuide::WaitLeft() const {
    const double left = dueAt_ - world().clock().time();
    return left < kShortestWait ? 0.0f : static_cast<float>(left);
}

bool HintGuide::Holding() const {
    const auto* input = world().GetSystem<pb::InputSystem>();
    const double now = world().clock().time();
    for (size_t j = 0; j < next_ && j < steps_.size(); ++j) {
        const Progress& p = progress_[j];
        if (steps_[j].hold < kHeldMove || p.finger < 0 || !input || !input->FindTouch(p.finger)) continue;
        if (now < p.at + steps_[j].hold + kDragSeconds) return true;
    }
    return false;
}

std::string HintGuide::Note() const {
    // The strip's label shows these in the player's language.
    if (offTrack_ && !Finished()) return pb::N_("Off track? Restart");
    const bool holding = Holding();
    if (Finished()) return holding ? pb::N_("Keep holding...") : "";
    if (WaitLeft() > 0) {
        if (holding) return pb::N_("Keep holding...");
        return Together() ? pb::N_("Wait... both together") : pb::N_("Wait for it...");
    }
    if (Together()) return pb::N_("Both together!");
    const bool held = !shown_.empty() && shown_.front().hold >= kHeldMove;
    return held ? pb::N_("Now! Hold it") : pb::N_("Now!");
}

pb::GameObject* HintGuide::Target(size_t step) const {
    const BallGameScene* scene = scene_.Get();
    return scene ? FindLevelObject(scene->gameObject(), steps_[step].target) : nullptr;
}

bool HintGuide::Touches(const pb::GameObject& touched, size_t step) const {
    pb::GameObject* target = Target(step);
    if (!target) return false;
    pb::GameObject& touchedPart = TouchObject(*target);
    // A gate's tap marks sit inside the gate that takes the touch; a lever's handle, a
    // shutter's plate and a cart's pin inside the control the move names.
    return Within(touched, touchedPart) || Within(touched, *target) || Within(*target, touched);
}

void HintGuide::LateUpdate() {
    if (!scene_) return;
    const double now = world().clock().time();
    WatchPresses(now);
    SettlePresses(now);
    while (next_ < steps_.size() && progress_[next_].done) ++next_;
    Refresh(now);
}

void HintGuide::WatchPresses(double now) {
    auto* input = world().GetSystem<pb::InputSystem>();
    if (!input) return;
    for (int i = 0; i < input->touchCount(); ++i) {
        const pb::Touch& t = input->GetTouch(i);
        if (t.phase != pb::TouchPhase::Began || input->pressStartedOnUi(t.id)) continue;
        pb::GameObject* touched = input->capturedObject(t.id);
        // Pins are served by the level's touch controller, not the pointer router.
        if (!touched)
            if (const TouchController* pins = touches_.Get(); pins && t.id >= 0 && t.id < int(pins->pins.size()))
                if (Pin* pin = pins->pins[size_t(t.id)].Get()) touched = &pin->gameObject();
        if (touched) Credit(*touched, t.id, now);
    }
}

void HintGuide::Credit(pb::GameObject& touched, int finger, double now) {
    const IInteractableElement* control = ControlAt(&touched);
    // A locked control does nothing with the press: it is no move.
    if (control && !control->Interactable()) return;
    for (size_t j = next_; j < steps_.size(); ++j) {
        Progress& p = progress_[j];
        if (p.done || p.pressed || !Touches(touched, j)) continue;
        p.pressed = true;
        p.finger = finger;
        p.at = now;
        return;
    }
    if (control) offTrack_ = true;
}

void HintGuide::SettlePresses(double now) {
    auto* input = world().GetSystem<pb::InputSystem>();
    for (size_t j = next_; j < steps_.size(); ++j) {
        Progress& p = progress_[j];
        if (p.done) continue;
        if (steps_[j].action != "pull") {
            p.done = p.pressed;
            continue;
        }
        pb::GameObject* target = Target(j);
        const Pin* pin = target ? PinOf(*target) : nullptr;
        if (pin && pin->Opened()) {
            if (!p.pressed) p.at = now; // opened by a press not seen as such
            p.done = true;
            continue;
        }
        const bool fingerDown = input && p.finger >= 0 && input->FindTouch(p.finger) != nullptr;
        if (p.pressed && !fingerDown && now - p.at > kPullGrace) p.pressed = false;
    }
}

void HintGuide::Refresh(double now) {
    shown_.clear();
    shownSteps_.clear();
    const BallGameScene* scene = scene_.Get();
    if (!scene || Finished()) {
        if (HintHand* hand = hand_.Get()) hand->Show({}, 0, 0);
        return;
    }
    for (size_t j = next_; j < steps_.size() && steps_[j].time - steps_[next_].time <= kTogether; ++j) {
        if (progress_[j].done) continue;
        const MoveGesture g = GestureOf(steps_[j], j, scene->gameObject());
        if (!g.error.empty()) {
            // A move on a control that is gone cannot be shown: the guide goes on without it.
            progress_[j] = Progress{true, false, -1, now};
            continue;
        }
        shown_.push_back({g.from, g.to, g.drag, steps_[j].hold});
        shownSteps_.push_back(j);
    }
    // Due as long after the move before as recorded (the first: after the level was shown).
    const double base = next_ == 0 ? scene->shownAt : progress_[next_ - 1].at;
    const double gap = steps_[next_].time - (next_ == 0 ? 0.0f : steps_[next_ - 1].time);
    dueAt_ = base + gap;
    waitTotal_ = gap;
    if (HintHand* hand = hand_.Get()) hand->Show(shown_, WaitLeft(), static_cast<float>(std::max(gap, 0.01)));
}

} // namespace game
