// The shelves: how many places the garden's stage opens, the covers and locks of closed ones, and the marks a dragged flower lights on the places.
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenMath.h"
#include "game/garden/GardenRecord.h"

#include <algorithm>

namespace game {

using garden::Record;

// Each stage adds two places to the first four, up to kPlaces: stage 3 gives 4 + 2 * 3 = 10. A
// missing record or a negative stage counts as stage 0.
int FlowerStand::StartShelfs() {
    const SaveLoadData* data = Record();
    const int stage = data ? std::max(data->ShopStage, 0) : 0;
    openShelf = 4;
    for (int i = 0; i < stage && openShelf < kPlaces; ++i)
        openShelf += 2;
    return openShelf;
}

// Replays the steps from the lowest count up to openShelf, so a count restored at start and one
// just raised end in the same picture. With 6 places open, cover 0 goes and the locks sit on
// places 6 and 7; with 8 the locks go too; with 10, cover 1 goes and the locks move to 10 and 11.
void FlowerStand::BugsShelfs() {
    auto hide = [this](size_t i) {
        if (i < shelfs.size())
            if (pb::GameObject* cover = shelfs[i].Get()) cover->SetActive(false);
    };
    auto locksOn = [this](int a, int b) {
        const int at[2] = {a, b};
        for (size_t i = 0; i < 2 && i < locks.size(); ++i) {
            pb::GameObject* lock = locks[i].Get();
            PlaceOnFlowerStand* place = Place(at[i]);
            if (!lock) continue;
            // The same two lock objects serve each pair, so they are moved onto the places before
            // being shown.
            if (place) lock->transform().SetLocalPosition(place->transform().localPosition());
            lock->SetActive(true);
        }
    };
    auto locksOff = [this] {
        for (auto& l : locks)
            if (pb::GameObject* lock = l.Get()) lock->SetActive(false);
    };
    if (openShelf < 5) return;
    hide(0);
    locksOn(6, 7);
    if (openShelf < 7) return;
    locksOff();
    if (openShelf < 9) return;
    hide(1);
    locksOn(10, 11);
    if (openShelf < 11) return;
    locksOff();
    if (openShelf < 13) return;
    hide(2);
    locksOn(14, 15);
    if (openShelf < 15) return;
    locksOff();
}

// The two flags differ: circles can only put the circles out, never light them, while circlesDown
// sets the lower marks either way.
void FlowerStand::ShowPlaceMarks(bool circles, bool circlesDown) {
    for (int i = 0; i < openShelf; ++i)
        if (PlaceOnFlowerStand* p = Place(i)) {
            if (!circles)
                if (pb::GameObject* c = p->Circle()) c->SetActive(false);
            if (pb::GameObject* d = p->CircleDown()) d->SetActive(circlesDown);
        }
}

void FlowerStand::MoveFlower(Flower& f) {
    const glm::vec3 at = f.transform().localPosition();
    for (int i = 0; i < openShelf; ++i)
        if (PlaceOnFlowerStand* p = Place(i))
            if (pb::GameObject* c = p->Circle())
                c->SetActive(DistanceXY(at, p->transform().localPosition()) < conectDistance);
    // Passing true for circles keeps the ones just lit by distance; false would put them out
    // again.
    ShowPlaceMarks(true, true);
}

} // namespace game
