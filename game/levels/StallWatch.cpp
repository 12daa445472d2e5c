#include "game/levels/StallWatch.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/RestartPulse.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/MagnetAura.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Magnet.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Spinner.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/controls/Zaslon.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

/// The control a collider is part of (its own object or one above it), or null for a fixed
/// piece of the board, a hazard or another ball.
const GameElement* ControlOf(const pb::Collider& collider) {
    for (const pb::GameObject* g = &collider.gameObject(); g; g = g->parent()) {
        for (const auto& c : g->components()) {
            const pb::Component* comp = c.get();
            if (dynamic_cast<const Pin*>(comp) || dynamic_cast<const PlatformHandle*>(comp) ||
                dynamic_cast<const Platform*>(comp) || dynamic_cast<const Switch*>(comp) ||
                dynamic_cast<const SwitchHandle*>(comp) || dynamic_cast<const CircleGate*>(comp) ||
                dynamic_cast<const CircleRotate*>(comp) || dynamic_cast<const Magnet*>(comp) ||
                dynamic_cast<const Zaslon*>(comp) || dynamic_cast<const Spinner*>(comp))
                return static_cast<const GameElement*>(comp);
        }
    }
    return nullptr;
}

bool Live(const pb::Collider& c) { return c.isActiveAndEnabled() && !c.isTrigger(); }

/// Whether a point lies inside a magnet's reach: the player can still push or pull it.
bool InMagnetReach(const BallGameScene& scene, glm::vec3 p) {
    for (const auto& h : scene.Controls) {
        const auto* magnet = dynamic_cast<const Magnet*>(h.Get());
        const MagnetAura* aura = magnet ? magnet->Aura.Get() : nullptr;
        const auto* box = aura ? aura->gameObject().GetComponent<pb::BoxCollider>() : nullptr;
        if (!box || !box->isActiveAndEnabled()) continue;
        const glm::vec3 local = glm::vec3(glm::inverse(aura->transform().localToWorld()) * glm::vec4(p, 1)) - box->center();
        const glm::vec3 half = box->size() * 0.5f + glm::vec3(0.25f);
        if (std::abs(local.x) <= half.x && std::abs(local.y) <= half.y) return true;
    }
    return false;
}

} // namespace

bool StallWatch::StillOperable(const GameElement& element) {
    if (const auto* pin = dynamic_cast<const Pin*>(&element)) return !pin->Opened();
    if (const auto* handle = dynamic_cast<const PlatformHandle*>(&element)) return !handle->Released();
    if (const auto* platform = dynamic_cast<const Platform*>(&element)) {
        // One handle pulled: the plank hangs from the other, which stays locked.
        const PlatformHandle* l = platform->Left.Get();
        const PlatformHandle* r = platform->Right.Get();
        return (!l || !l->Released()) && (!r || !r->Released());
    }
    // Switches, gates, discs, magnets and shutters can always be worked again; a wheel moves
    // what it holds by itself.
    return true;
}

StallWatch::Support StallWatch::SupportOf(const BallGameScene& scene, const Ball& ball, std::string* control) {
    // The balls leaning on each other are one pile: it waits when any of it touches a control.
    std::vector<const Ball*> pile{&ball};
    for (size_t i = 0; i < pile.size(); ++i) {
        const Ball* b = pile[i];
        if (InMagnetReach(scene, b->transform().position())) {
            if (control) *control = "a magnet's reach";
            return Support::Control;
        }
        for (const Ball::Contact& c : b->Touching()) {
            const pb::Collider* other = c.collider.Get();
            if (!other || !Live(*other)) continue;
            if (const Ball* next = BallOf(*other)) {
                if (next->IsAlive() && std::find(pile.begin(), pile.end(), next) == pile.end()) pile.push_back(next);
                continue;
            }
            if (const GameElement* c = ControlOf(*other); c && StillOperable(*c)) {
                if (control) *control = c->gameObject().name();
                return Support::Control;
            }
        }
    }
    return Support::Board;
}

void StallWatch::Reset() {
    balls_.clear();
    rest_ = 0;
    untouched_ = 0;
    nudgedThisRest_ = false;
    sinceNudge_ = 0;
    nudges_ = 0;
    SetPulse(false);
}

StallWatch::Resting& StallWatch::Entry(Ball& ball) {
    const pb::Handle<Ball> h(&ball);
    for (Resting& r : balls_)
        if (r.ball == h) return r;
    balls_.push_back(Resting{h, ball.transform().position(), 0, ball.transform().position()});
    return balls_.back();
}

bool StallWatch::AtRest(Resting& r) const {
    const Ball* ball = r.ball.Get();
    if (!ball) return true;
    const glm::vec3 p = ball->transform().position();
    const pb::Rigidbody* body = ball->rb.Get();
    const bool still = (body && body->IsSleeping()) || ball->Velosity() < BallGameScene::kLostSpeed;
    // A ball wedged between others may shiver for ever without sleeping: it rests all the same.
    const bool inPlace = glm::distance(p, r.anchor) < kJiggle;
    if (!still && !inPlace) {
        r.anchor = p;
        return false;
    }
    return true;
}

void StallWatch::Tick(BallGameScene& scene, float dt, bool touched) {
    untouched_ = touched ? 0 : untouched_ + dt;
    if (!scene.started || scene.ActiveBalls.empty()) {
        rest_ = 0;
        SetPulse(false);
        return;
    }
    std::erase_if(balls_, [](const Resting& r) { return !r.ball; });
    if (pulsing_) {
        // Once asked, the restart stays asked for until the level really moves on: a ball leaves
        // the spot it had (or the level) — not for a shiver in the pile.
        bool movedOn = scene.ActiveBalls.size() != pulseBalls_;
        for (const Resting& r : balls_)
            if (const Ball* ball = r.ball.Get(); ball && glm::distance(ball->transform().position(), r.pulseAt) > kMovedOn)
                movedOn = true;
        if (!movedOn) return;
        SetPulse(false);
        rest_ = 0;
        nudgedThisRest_ = false;
    }
    bool resting = true;
    for (const auto& h : scene.ActiveBalls)
        if (Ball* ball = h.Get()) resting = AtRest(Entry(*ball)) && resting;
    sinceNudge_ += dt;
    if (!resting) {
        SetPulse(false);
        // The nudge's own stir is not the level moving again: the clock runs on through it.
        if (nudgedThisRest_ && sinceNudge_ < kNudgeSettle) {
            rest_ += dt;
            return;
        }
        rest_ = 0;
        nudgedThisRest_ = false;
        return;
    }
    rest_ += dt;
    if (rest_ >= kNudgeAfter && !nudgedThisRest_) {
        nudgedThisRest_ = true;
        sinceNudge_ = 0;
        Nudge(scene);
    }
    if (rest_ >= kPulseAfter && untouched_ >= kPulseAfter && !pulsing_) {
        // Only when something is stranded: balls that wait on a closed pin have a move left.
        bool stranded = false;
        for (const auto& h : scene.ActiveBalls)
            if (const Ball* ball = h.Get(); ball && SupportOf(scene, *ball) == Support::Board) stranded = true;
        if (stranded) {
            for (Resting& r : balls_)
                if (const Ball* ball = r.ball.Get()) r.pulseAt = ball->transform().position();
            pulseBalls_ = scene.ActiveBalls.size();
            SetPulse(true);
        }
    }
}

void StallWatch::Nudge(const BallGameScene& scene) {
    int waiting = 0;
    std::string on;
    for (const auto& h : scene.ActiveBalls) {
        Ball* ball = h.Get();
        if (!ball) continue;
        if (SupportOf(scene, *ball, &on) != Support::Board) {
            ++waiting;
            continue;
        }
        Resting& r = Entry(*ball);
        if (r.nudged >= kMaxNudges) continue;
        ++r.nudged;
        ++nudges_;
        // Off the corner it sits on: away from where it touches the board, else towards the pot
        // (at x = 0), and for a ball right above the pot, the way its turn in the pile says.
        const glm::vec3 p = ball->transform().position();
        float away = 0;
        for (const Ball::Contact& c : ball->Touching())
            if (const pb::Collider* other = c.collider.Get(); other && Live(*other) && !BallOf(*other))
                away += p.x - c.point.x;
        float side = std::abs(away) > 0.02f ? away : -p.x;
        if (std::abs(side) < 0.05f) side = (nudges_ % 2) ? 1.0f : -1.0f;
        ball->Nudge(glm::vec3(side > 0 ? kNudgeSide : -kNudgeSide, kNudgeUp, 0));
        r.anchor = p;
    }
    if (nudges_ > 0) pb::log::Info("stall: nudged the balls resting on the board ({} so far)", nudges_);
    if (waiting > 0) pb::log::Info("stall: {} ball(s) wait for the player (on {})", waiting, on);
}

void StallWatch::SetPulse(bool on) {
    if (on == pulsing_) return;
    pulsing_ = on;
    if (on) pb::log::Info("stall: the balls stay stranded; the restart button asks to be pressed");
    GameC* game = GameC::Instance();
    MenuUI* menu = game ? game->MenuUI() : nullptr;
    if (menu) RestartPulse::Show(*menu, on);
}

} // namespace game
