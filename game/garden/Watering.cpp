/*
 * Moves the watering can between the stand's places while its animation plays. StartAnim
 * subscribes WateringMove to the pour event and StopAnim ends that; in between, WateringMove makes
 * the model jump and LateUpdate lets the visible body catch up.
 */
#include "game/garden/Watering.h"

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenStateHooks.h"

#include <algorithm>

namespace game {

void Watering::Init() {
    AnimatedGameElement::Init();
    SetVisible(false);
}

void Watering::StartAnim() {
    if (!WateringBehavior::OnWateringPour.IsSubscribed(this))
        WateringBehavior::OnWateringPour.Subscribe([this] { WateringMove(); }, this);
    SetVisible(true);
    WateringMove();
    // Makes the next LateUpdate put the body straight on the can instead of flying it in from
    // where the last run ended.
    glideSet_ = false;
    Play();
}

void Watering::StopAnim() {
    WateringBehavior::OnWateringPour.UnsubscribeOwner(this);
    Stop();
    SetVisible(false);
}

void Watering::WateringMove() {
    GameC* game = GameC::Instance();
    FlowerStand* stand = game ? game->FlowerStand.Get() : nullptr;
    pb::GameObject* can = watering.Get();
    if (!stand || !can) return;
    // At least one place is kept in the range, so the draw below has something to choose from.
    const int open = std::max(stand->openShelf, 1);
    int a = 0;
    // Draws random open places until one holds a flower. After kPlaces misses the last place drawn
    // is used, even if it is empty.
    for (int i = 0; i < FlowerStand::kPlaces; ++i) {
        a = world().random().Range(0, open);
        const PlaceOnFlowerStand* place = stand->Place(a);
        if (place && place->Flower()) break;
    }
    const PlaceOnFlowerStand* target = stand->Place(a);
    const PlaceOnFlowerStand* first = stand->Place(0);
    if (!target || !first) return;
    const glm::vec3 p = target->transform().localPosition();
    // From the first place's x upward the can is mirrored and stands 5 to the left, so a flower at
    // x = 2 puts it at -3; below that x it stands 1 to the right, unmirrored.
    if (p.x >= first->transform().localPosition().x) {
        transform().SetLocalScale(glm::vec3(-1, 1, 1));
        can->transform().SetPosition(glm::vec3(p.x - 5, p.y + 5, p.z + 2));
    } else {
        transform().SetLocalScale(glm::vec3(1, 1, 1));
        can->transform().SetPosition(glm::vec3(p.x + 1, p.y + 5, p.z + 2));
    }
}

void Watering::LateUpdate() {
    pb::GameObject* body = glide.Get();
    pb::GameObject* can = watering.Get();
    if (!body || !can) return;
    // The model jumps; the body flies after it, so a hop reads as a short flight.
    const glm::vec3 goal = can->transform().position();
    if (!glideSet_) {
        glidePosition_ = goal;
        glideSet_ = true;
    }
    // Covers a share of the remaining distance: at rate 7, a 0.1 s frame closes 70% of it. The cap
    // at 1 stops a long frame from overshooting.
    glidePosition_ += (goal - glidePosition_) * std::min(1.0f, world().clock().deltaTime() * glideRate);
    body->transform().SetPosition(glidePosition_);
}

void Watering::OnDestroy() {
    WateringBehavior::OnWateringPour.UnsubscribeOwner(this);
}

} // namespace game
