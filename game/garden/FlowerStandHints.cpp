// The idle hint: a ghost flower that shows a possible merge (or, on a jammed stand, the way to the basket), and the other hands it gives way to.
#include "engine/anim/Animator.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/FlowerStand.h"

namespace game {

namespace {

/// Hint limits: the idle hint offers a merge only below these stages.
int HintLimit(int type) {
    switch (type) {
    case 0:
        return 9;
    case 1:
        return 11;
    case 2:
        return 15;
    case 3:
        return 11;
    default:
        return -1;
    }
}

} // namespace

void FlowerStand::StartTutor() {
    if (!tutor) return;
    Tutor();
    tutor = false;
}

void FlowerStand::FinishTutor() {
    if (Flower* hint = tutorFlower.Get()) world().Destroy(&hint->gameObject());
    tutorFlower = nullptr;
    tutor = true;
}

int FlowerStand::ClosedBoxes() const {
    std::vector<FlowerBox*> boxes;
    gameObject().GetComponentsInChildren(boxes);
    int closed = 0;
    for (const FlowerBox* box : boxes)
        if (const pb::Animator* a = box->animator.Get(); !a || a->IsInState("Idle")) ++closed;
    return closed;
}

bool FlowerStand::MergeHintShown() const { return tutorFlower.Get() != nullptr; }

bool FlowerStand::BoxTapHintShown() const {
    std::vector<FlowerBox*> boxes;
    gameObject().GetComponentsInChildren(boxes);
    for (const FlowerBox* box : boxes)
        if (const pb::GameObject* hint = box->_tt.Get(); hint && hint->activeInHierarchy()) return true;
    return false;
}

void FlowerStand::Tutor() {
    tutorFlower = nullptr;
    // One hand at a time: a box to open or a button pointed at comes first.
    if (BoxTapHintShown()) return;
    if (const IGardenScreen* screen = GardenScreen(); screen && screen->PointingHandShown()) return;
    for (size_t i = 0; i < flowerPlaces.size(); ++i) {
        PlaceOnFlowerStand* a = flowerPlaces[i].Get();
        const Flower* fa = a ? a->Flower() : nullptr;
        if (!fa) continue;
        for (size_t j = 0; j < flowerPlaces.size(); ++j) {
            PlaceOnFlowerStand* b = flowerPlaces[j].Get();
            const Flower* fb = b ? b->Flower() : nullptr;
            if (!fb || fb == fa || fb->Stage() >= HintLimit(fb->Type())) continue;
            if (fb->Type() != fa->Type() || fb->Stage() != fa->Stage()) continue;
            Flower* hint = CreateFlower(a->transform().position());
            if (!hint) return;
            tutorFlower = hint;
            hint->Init(fb->Type(), fb->Stage(), 0, true);
            hint->MoveTutor(b->transform().position(), a->transform().position());
            return;
        }
    }
    // No pair and no room: the first time, the hand shows the way to the basket.
    if (!Jammed() || TrashTaught()) return;
    const int cheapest = CheapestPlace();
    PlaceOnFlowerStand* from = Place(cheapest);
    const Flower* f = from ? from->Flower() : nullptr;
    if (!f) return;
    const glm::vec3 start = from->transform().position();
    if (Flower* hint = CreateFlower(start)) {
        tutorFlower = hint;
        hint->Init(f->Type(), f->Stage(), 0, true);
        hint->MoveTutor(TrashPoint(start), start);
    }
}

} // namespace game
