/*
 * Slides a plate along the line between two caps as the pointer is dragged. Press fixes the grab
 * offset, the axis and the plate's current travel; each DragStep then projects the pointer on that
 * axis and moves the plate by at most one step. DragStep relies on the values Press stored, so a
 * press has to come first.
 */
#include "game/levels/controls/Zaslon.h"

#include "engine/scene/GameObject.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelServices.h"

namespace game {

void Zaslon::OnPointerDown(const pb::PointerEvent& e) { Press(e.position); }
void Zaslon::OnPointerDrag(const pb::PointerEvent& e) { DragStep(e.position); }

void Zaslon::Press(glm::vec2 screen) {
    pb::GameObject* plate = pin.Get();
    if (!plate || !capUp || !capDown) return;
    const glm::vec3 p = levels::ScreenToWorld(screen);
    // Keeps the offset between finger and plate, so the plate does not jump to the pointer when
    // grabbed.
    startPoint = p - plate->transform().localPosition();
    openDirection = capUp->transform().position() - capDown->transform().position();
    currentD = plate->transform().localPosition().y;
}

void Zaslon::DragStep(glm::vec2 screen) {
    pb::GameObject* plate = pin.Get();
    // A zero direction means no press has set the axis yet or the caps coincide; normalizing it
    // would divide by zero.
    if (!plate || !capUp || !capDown || openDirection == glm::vec3(0)) return;
    const glm::vec3 n = glm::normalize(openDirection);
    startD = glm::dot(levels::ScreenToWorld(screen) - startPoint, n);
    // With currentD 0 and startD 0.3 the plate steps to 0.1, then rests, as the remaining 0.2 is
    // inside the dead zone.
    if (currentD < startD - kDeadZone) {
        if (currentD < capUp->transform().localPosition().y) currentD += kStep;
    } else if (currentD > startD + kDeadZone && currentD > capDown->transform().localPosition().y) {
        currentD -= kStep;
    }
    // Balls asleep on the plate would otherwise hang in the air once it slides away.
    if (BallGameScene* scene = levels::CurrentScene())
        for (auto& ball : scene->Balls)
            if (Ball* b = ball.Get()) b->AwakeBalls();
    plate->transform().SetLocalPosition(currentD * (glm::inverse(plate->transform().rotation()) * n));
}

} // namespace game
