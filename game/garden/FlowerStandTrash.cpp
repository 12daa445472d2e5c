// The trash basket: where a dropped flower lands in it, what follows a flower thrown away, and
// the jammed stand that only the basket can free (what the garden tells the player then).
#include "engine/anim/Animator.h"
#include "engine/data/StorageSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/UiRect.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/FlowerStand.h"

namespace game {

glm::vec3 FlowerStand::TrashPoint(const glm::vec3& flowerLocal) const {
    pb::Camera* camera = pb::Camera::Main(world());
    const pb::GameObject* target = basket.Get();
    // No basket, no trash: a point no flower can be near.
    if (!camera || !target) return glm::vec3(1e9f);
    const glm::vec3 flower = camera->WorldToScreen(flowerLocal);
    glm::vec2 screen;
    if (const auto* rect = target->GetComponent<pb::UiRect>()) {
        screen = rect->screenRect().center();
    } else {
        const glm::vec3 s = camera->WorldToScreen(target->transform().position());
        screen = glm::vec2(s.x, s.y);
    }
    return camera->ScreenToWorld(screen.x, screen.y, flower.z);
}


int64_t FlowerStand::Worth(int type, int stage) {
    if (type < 0 || stage < 0 || stage > 40) return 0;
    return int64_t(type + 1) * 100 << stage;
}

bool FlowerStand::CanMergeSomething() const {
    for (int i = 0; i < openShelf; ++i) {
        const PlaceOnFlowerStand* a = Place(i);
        const Flower* fa = a ? a->Flower() : nullptr;
        if (!fa || fa->Type() < 0 || fa->Stage() >= MergeLimitOf(fa->Type())) continue;
        for (int j = i + 1; j < openShelf; ++j) {
            const PlaceOnFlowerStand* b = Place(j);
            const Flower* fb = b ? b->Flower() : nullptr;
            if (fb && fb->Type() == fa->Type() && fb->Stage() == fa->Stage()) return true;
        }
    }
    return false;
}

bool FlowerStand::Busy() const {
    if (!veskOnPlace || !pendingMerges_.empty() || currentMerge) return true;
    for (int i = 0; i < openShelf; ++i)
        if (const PlaceOnFlowerStand* p = Place(i))
            if (const Flower* f = p->Flower(); f && (f->Type() < 0 || !f->onPlace || f->marge)) return true;
    return false;
}

bool FlowerStand::Jammed() const {
    if (openShelf <= 0 || Busy() || CanMergeSomething()) return false;
    for (int i = 0; i < openShelf; ++i)
        if (const PlaceOnFlowerStand* p = Place(i); p && !p->Flower()) return false;
    return true;
}

int FlowerStand::CheapestPlace(std::optional<game::LastFlower> spare) const {
    int cheapest = -1;
    int64_t least = 0;
    bool spared = !spare;
    for (int i = 0; i < openShelf; ++i)
        if (const PlaceOnFlowerStand* p = Place(i))
            if (const Flower* f = p->Flower(); f && f->Type() >= 0) {
                if (!spared && f->Type() == spare->Type && f->Stage() == spare->Stage) {
                    spared = true;
                    continue;
                }
                const int64_t w = Worth(f->Type(), f->Stage());
                if (cheapest < 0 || w <= least) {
                    cheapest = i;
                    least = w;
                }
            }
    return cheapest;
}

bool FlowerStand::TrashTaught() const {
    pb::KeyValueStore* store = Store();
    return store && store->GetInt(kTrashTaughtKey, 0) != 0;
}

void FlowerStand::Trashed() {
    if (pb::KeyValueStore* store = Store(); store && !TrashTaught()) store->SetInt(kTrashTaughtKey, 1);
    // The place thrown free goes to the oldest waiting flower, as after a merge: on a jammed
    // stand the queue would otherwise wait for a merge that cannot come.
    DropWaitingFlower();
}

} // namespace game
