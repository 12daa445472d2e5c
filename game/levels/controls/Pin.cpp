/*
 * Turns a press, drag and release into pulling a rod out along the line between its two loops. A
 * press records where the finger started, holding moves the rod by the finger's travel along that
 * line, and the release either opens the pin or springs the rod back. Opening can also happen in
 * mid-drag, which clears the drag and the interactable flag so that the later release does nothing
 * more.
 */
#include "game/levels/controls/Pin.h"

#include "engine/scene/GameObject.h"
#include "game/levels/LevelServices.h"
#include "game/levels/controls/ControlShake.h"

#include <algorithm>

namespace game {

namespace {
// A world direction in the rod's own axes.
glm::vec3 InRodAxes(const GameElement& rod, glm::vec3 direction) {
    return glm::inverse(rod.transform().rotation()) * direction;
}
} // namespace

void Pin::Init() {
    GameElement::Init();
    interactable = false;
    // Not normalised: its length is the distance between the loops, which Hold divides out and
    // OpenPin uses to scale the slide.
    if (Loop1 && Loop2) openDirection = Loop2->transform().position() - Loop1->transform().position();
}

void Pin::Click(glm::vec3 mousePos) {
    if (!interactable) {
        // An opened pin is gone; a locked or springing one says it heard the finger.
        if (!opened_) ControlShake::Refuse(gameObject());
        return;
    }
    startPoint = levels::ScreenToWorld(glm::vec2(mousePos));
    drag = true;
    maxdrag = 0;
}

void Pin::Hold(glm::vec3 mousePos) {
    if (!drag) return;
    GameElement* rod = PinBody.Get();
    const glm::vec3 w = levels::ScreenToWorld(glm::vec2(mousePos));
    float s = glm::dot(w - startPoint, openDirection);
    // Backward travel leaves the rod where it was. A zero openDirection also stops here, before
    // the division by its length.
    if (s <= 0) return;
    s /= glm::length(openDirection);
    if (s >= OpenDistance()) {
        OpenPin();
        return;
    }
    maxdrag = std::max(maxdrag, s);
    if (rod) rod->transform().SetLocalPosition(s * InRodAxes(*rod, glm::normalize(openDirection)));
}

void Pin::ClickEnded(glm::vec3) {
    drag = false;
    if (!interactable) return;
    interactable = false;
    // The furthest pull decides, so dragging out and back does not count as a tap. With pinLenght
    // 1, a pull of 0.05 opens here, 0.15 springs back, and 0.2 has already opened in Hold.
    if (maxdrag < 0.1f) {
        OpenPin();
        return;
    }
    GameElement* rod = PinBody.Get();
    if (!rod) return;
    pb::Handle<Pin> self(this);
    rod->Move(rod->transform().localPosition(), glm::vec3(0), 0.3f, EaseType::easeOutElastic, [self] {
        // A spring-back that ends while a hint holds the controls keeps the pin locked.
        if (Pin* pin = self.Get(); pin && !pin->locked_) pin->interactable = true;
    });
}

void Pin::OpenPin() {
    interactable = false;
    opened_ = true;
    levels::PlaySound(SoundCollection::remove_stock);
    drag = false;
    GameElement* rod = PinBody.Get();
    if (!rod) return;
    pb::Handle<Pin> self(this);
    // The slide covers twice the distance between the loops, turned into the rod's axes as in
    // Hold.
    const glm::vec3 out = 2.0f * InRodAxes(*rod, openDirection);
    rod->Move(rod->transform().localPosition(), out, 0.3f, EaseType::easeNone, [self] {
        Pin* pin = self.Get();
        if (!pin) return;
        if (GameElement* body = pin->PinBody.Get()) body->SetVisible(false);
        if (pin->hideLoops) {
            if (auto* l = pin->Loop1.Get()) l->SetActive(false);
            if (auto* l = pin->Loop2.Get()) l->SetActive(false);
        }
        levels::HapticWarning();
        pin->OnPinOpen.Notify();
    });
}

} // namespace game
