/*
 * Runs the pot: it plants the level's flower, takes the balls that fall in and steers balls inside
 * the magnet's volume. Init resets the count and gives the flower its look; each later catch
 * lowers the number the flower shows. The goal itself comes from the current scene.
 */
#include "game/levels/Box.h"

#include "engine/data/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "game/levels/LevelServices.h"
#include "game/levels/MagnetAura.h"
#include "game/levels/hazards/HazardPieces.h"

#include <algorithm>

namespace game {

void Box::Init() {
    GameElement::Init();
    if (MagnetAura* aura = magnetAura.Get()) {
        // Dropping the old subscription first keeps a second Init from pulling each ball twice.
        aura->BallTriggerStay.UnsubscribeOwner(this);
        aura->BallTriggerStay.Subscribe([this](Ball& ball) { Podsos(ball); }, this);
    }
    Count = 0;
    pb::GameObject* copy =
        flowerTemplate.empty() ? nullptr : pb::Instantiate(world(), flowerTemplate, &gameObject(), transform().position());
    currentFlower = copy ? copy->GetComponent<FlowerCore>() : nullptr;
    FlowerCore* flower = currentFlower.Get();
    if (!flower) return;
    const int level = levels::CurrentLevel();
    // A negative level turns into a huge index and so takes the fallback too. With a table of 100
    // entries, level 99 reads the last one and level 100 gets type 3, stage 3, earning 25.
    if (level > kLastTableLevel || !levelNumbersFlowers || static_cast<size_t>(level) >= levelNumbersFlowers->Levels.size()) {
        flower->Init(3, 3, 25);
        return;
    }
    const LevelNumberFlower& entry = levelNumbersFlowers->Levels[static_cast<size_t>(level)];
    flower->Init(entry.Type, entry.Stage, entry.earning);
}

int Box::BallsToWin() const {
    BallGameScene* scene = levels::CurrentScene();
    return scene ? scene->BallsToWin() : 0;
}

void Box::OnTriggerEnter(pb::Collider& other) {
    // Water, lava and bombs pour and fall like balls; counted, a pool poured into the pot
    // would win a level with no ball in it.
    if (IsHazardPiece(other)) return;
    if (Ball* ball = BallOf(other)) ball->DestroyBall(DestroySource::Pot);
    ++Count;
    // Held at 0 because balls can go on falling in after the goal is met: with 10 needed, a count
    // of 12 shows 0, not -2.
    if (FlowerCore* flower = currentFlower.Get()) flower->SetCountToFinish(std::max(BallsToWin() - Count, 0));
    levels::HapticLight();
}

void Box::Podsos(Ball& ball) { StartRoutine(Aura(pb::Handle<Ball>(&ball))); }

// Takes a handle because the ball may be destroyed between frames. The step grows with the time
// spent: from x = 1 with frames of 0.125 s, x goes 1, 0.875, 0.625, 0.25 and the loop ends at t =
// 0.5, if nothing else moves the ball.
pb::Routine Box::Aura(pb::Handle<Ball> ball) {
    float t = 0;
    while (ball && t < ball->transform().localPosition().x) {
        pb::Transform& tr = ball->transform();
        const glm::vec3 p = tr.localPosition();
        tr.SetLocalPosition(glm::vec3(p.x - t, p.y, transform().localPosition().z));
        co_await pb::NextFrame{};
        t += world().clock().deltaTime();
    }
    if (Ball* b = ball.Get())
        if (auto* body = b->rb.Get()) body->SetConstraints(pb::RigidbodyConstraints::FreezePositionX);
}

} // namespace game
