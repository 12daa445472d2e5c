#include "game/levels/hints/HintHand.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/hints/HintArrow.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

// The finger's two poses in the hand's own space: lifted above the point, pressed on it.
const glm::vec3 kLifted(0.35f, -0.55f, 0);
const glm::vec3 kPressed(0.15f, -0.25f, 0);

void ShowPart(const pb::Handle<pb::GameObject>& g, bool on) {
    if (pb::GameObject* o = g.Get(); o && o->activeSelf() != on) o->SetActive(on);
}

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

glm::vec3 AtDepth(glm::vec3 p) { return {p.x, p.y, HintHand::kDepth}; }

} // namespace

void HintHand::Start() {
    // The hand is moved and pressed here, in step with the move it shows.
    pb::GameObject* h = hand.Get();
    if (!h) return;
    if (auto* animator = h->GetComponent<pb::Animator>()) animator->SetEnabled(false);
    if (!finger) finger = h->Find("Finger");
    if (!ripple) ripple = h->Find("Ripple");
}

void HintHand::Show(std::vector<HintMove> moves, float waitLeft, float waitTotal) {
    if (moves.size() != moves_.size()) {
        current_ = 0;
        t_ = 0;
    }
    moves_ = std::move(moves);
    waitLeft_ = waitLeft;
    waitTotal_ = waitTotal;
}

glm::vec3 HintHand::HandPoint() const {
    const pb::GameObject* h = hand.Get();
    return h ? h->transform().position() : transform().position();
}

float HintHand::CycleSeconds(const HintMove& m) const {
    if (!m.drag) return kTapSeconds;
    // Press, travel, rest for (at most a second of) the hold, lift and a beat.
    return 0.3f + kTravelSeconds + std::min(m.hold, 1.0f) + 0.5f;
}

void HintHand::Update() {
    const bool any = !moves_.empty();
    ShowPart(hand, any);
    for (size_t i = 0; i < arrows.size(); ++i)
        if (HintArrow* a = arrows[i].Get()) a->Place(i < moves_.size() ? &moves_[i] : nullptr);
    if (!any) {
        ShowPart(ring, false);
        return;
    }
    const bool waiting = waitLeft_ > 0;
    t_ += world().clock().deltaTime();
    if (current_ >= moves_.size()) current_ = 0;
    if (t_ >= CycleSeconds(moves_[current_])) {
        t_ = 0;
        current_ = (current_ + 1) % moves_.size();
    }
    const HintMove& m = moves_[current_];
    Pose(m, t_, waiting);
    // The ring closes on the hand as the moment comes; when it is time it is gone.
    ShowPart(ring, waiting);
    if (pb::GameObject* r = ring.Get(); r && waiting) {
        const float share = waitTotal_ > 0 ? std::clamp(waitLeft_ / waitTotal_, 0.0f, 1.0f) : 0.0f;
        const float s = 1.0f + 2.5f * share;
        r->transform().SetPosition(AtDepth(m.from));
        r->transform().SetLocalScale(glm::vec3(s));
    }
}

void HintHand::Pose(const HintMove& m, float t, bool waiting) {
    pb::GameObject* h = hand.Get();
    if (!h) return;
    h->transform().SetLocalScale(glm::vec3(handSize));
    glm::vec3 at = m.from;
    float press = 0; // 0 lifted, 1 pressed
    bool rippling = false;
    float rippleScale = 0.2f;
    if (waiting) {
        // Ready over the control, not yet pressing: the move is not due.
        press = 0.25f;
    } else if (!m.drag) {
        const float down = 0.45f, up = 0.6f;
        press = t < down ? Smooth(t / down) : t < up ? 1.0f : 1.0f - Smooth((t - up) / 0.6f);
        rippling = t >= down && t < 1.0f;
        rippleScale = 0.2f + (t - down) / (1.0f - down);
    } else {
        const float travelStart = 0.3f, travelEnd = travelStart + kTravelSeconds;
        const float restEnd = travelEnd + std::min(m.hold, 1.0f);
        press = t < travelStart ? Smooth(t / travelStart) : t < restEnd ? 1.0f : 1.0f - Smooth((t - restEnd) / 0.3f);
        at = m.from + (m.to - m.from) * Smooth((t - travelStart) / kTravelSeconds);
        rippling = t < travelStart + 0.3f && t >= travelStart * 0.8f;
        rippleScale = 0.4f + (t - travelStart * 0.8f) * 2.0f;
    }
    h->transform().SetPosition(AtDepth(at));
    if (pb::GameObject* f = finger.Get()) f->transform().SetLocalPosition(kLifted + (kPressed - kLifted) * press);
    ShowPart(ripple, rippling);
    if (pb::GameObject* r = ripple.Get(); r && rippling) r->transform().SetLocalScale(glm::vec3(rippleScale));
}

} // namespace game
