// New flowers on the stand: a purchase's gift box, a won flower the carrier brings, the queue of flowers that wait for a place.
#include "engine/core/Log.h"
#include "engine/data/Templates.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/World.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenRecord.h"

#include <algorithm>

namespace game {

using garden::Record;
using garden::PlaySound;

namespace {

// The label may be a scene text or a UI text, so both kinds are looked for and whichever exists is
// set.
void SetLabel(pb::GameObject* label, const std::string& text) {
    if (!label) return;
    if (auto* mesh = label->GetComponentInChildren<pb::TextMesh>(true)) mesh->SetText(text);
    if (auto* ui = label->GetComponentInChildren<pb::UiText>(true)) ui->text = text;
}

} // namespace

// A carried flower that finds no free place joins the queue. Otherwise the loop puts the flower on
// the first free open place: a won one is carried there, a bought one gets a placeholder with a
// gift box falling onto it. After queueing, the loop finds no free place either, so only the
// label, button and save follow. A purchase with no free place creates nothing.
void FlowerStand::Spawn(int type, int stage, int earning, bool spawnWithVesk) {
    if (rules_.logSpawns) pb::log::Error("{}", gameObject().name());
    const glm::vec3 carrier = takeFlowerWithVesk ? takeFlowerWithVesk->transform().position() : glm::vec3(0);
    // The won flower is queued whenever no place is free now; trusting the last check's
    // answer would lose a flower won after a purchase took the last place.
    if (spawnWithVesk) {
        veskOnPlace = false;
        if (!CheckFreePlace()) {
            if (Flower* f = CreateFlower(carrier)) {
                // Queued flowers are listed here too, so StartScene attaches their listeners again
                // after the garden was closed.
                flowers.emplace_back(f);
                waitingFlowers.emplace_back(f);
                f->Init(type, stage, earning, false);
                InstantiateBoxFlower(*f);
                const glm::vec3 holder = WaitingFlowersPlaseHolder
                                             ? WaitingFlowersPlaseHolder->transform().localPosition()
                                             : carrier;
                f->MoveFlowerWithVesk(holder, nullptr);
                // Marks the flower as still being carried; DropWaitingFlower reads this and leaves
                // it alone until it arrives.
                f->marge = true;
                f->SetShadow(false);
            }
            if (rules_.fastBuy) CheckFastButton();
        }
    }
    for (int i = 0; i < openShelf; ++i) {
        PlaceOnFlowerStand* place = Place(i);
        if (!place) continue;
        if (place->Flower()) {
            StandIsFull = false;
            continue;
        }
        const glm::vec3 at = place->transform().localPosition();
        Flower* f = nullptr;
        if (spawnWithVesk) {
            veskOnPlace = false;
            f = CreateFlower(carrier);
            if (!f) break;
            f->SetShadow(false);
            f->marge = true;
            f->Init(type, stage, earning, false);
            InstantiateBoxFlower(*f);
        } else {
            f = CreateFlower(at);
            if (!f) break;
            // The box starts 15 units above the place, and its Init starts the fall.
            pb::GameObject* boxObject =
                pb::Instantiate(world(), flowerBox, &gameObject(), at + glm::vec3(0, 15, 0));
            if (FlowerBox* box = boxObject ? boxObject->GetComponent<FlowerBox>() : nullptr)
                box->Init(type, stage, earning, place, f);
            // Type -1 marks the placeholder: it keeps the place taken while the real type waits in
            // the box, which swaps it for the flower on opening.
            f->Init(-1, stage, earning, false);
            PlaySound(SoundCollection::box_down);
        }
        flowers.emplace_back(f);
        LinkPlace(*place, *f);
        if (spawnWithVesk) {
            f->MoveFlowerWithVesk(at, place);
        } else {
            f->MoveOnPlace(at);
            // Only purchases are remembered as the last flower; a won one leaves it unchanged. It
            // goes into the record before the save below.
            lastFlower = {type, stage, earning};
            if (SaveLoadData* data = Record()) data->lastFlower = lastFlower;
        }
        // One call fills one place at most.
        break;
    }
    SetWaitingText();
    if (!rules_.fastBuy) return;
    CheckFastButton();
    if (!bringing_) SaveStand();
}

bool FlowerStand::CheckFreePlace() {
    for (int i = 0; i < openShelf; ++i) {
        PlaceOnFlowerStand* place = Place(i);
        if (!place) continue;
        if (!place->Flower()) {
            // The flag reads opposite to its name: true means a free place was found, false that
            // the last place looked at was taken.
            StandIsFull = true;
            return true;
        }
        StandIsFull = false;
    }
    return openShelf <= 0 ? StandIsFull : false;
}

void FlowerStand::DropWaitingFlower() {
    // Takes the oldest flower, skipping handles whose flower no longer exists.
    auto it = std::find_if(waitingFlowers.begin(), waitingFlowers.end(),
                           [](const pb::Handle<Flower>& h) { return bool(h); });
    if (it == waitingFlowers.end()) return;
    PlaceOnFlowerStand* free = nullptr;
    for (int i = 0; i < openShelf && !free; ++i)
        if (PlaceOnFlowerStand* place = Place(i); place && !place->Flower()) free = place;
    if (!free) return;
    Flower* f = it->Get();
    // Still on its way to the queue: dropped now, its carried move would take it on to the
    // waiting holder and hide it on the place. It takes the place when it arrives.
    if (f->marge) {
        // The freed place is remembered as a debt that CarriedFlowerArrived settles.
        ++dropsOwed_;
        return;
    }
    const glm::vec3 at = free->transform().localPosition();
    f->transform().SetLocalPosition(at + glm::vec3(0, 10, 0));
    // Queued flowers wait hidden, so the flower is shown before it drops the 10 units onto its
    // place.
    f->gameObject().SetActive(true);
    f->MoveOnPlace(at);
    LinkPlace(*free, *f);
    waitingFlowers.erase(it);
    if (rules_.queueTextOnDrop) SetWaitingText();
}

void FlowerStand::CarriedFlowerArrived() {
    if (dropsOwed_ <= 0) return;
    // Counted down before the call, because DropWaitingFlower counts up again if the oldest flower
    // is still being carried: 1 goes to 0 and back to 1, and the debt is kept.
    --dropsOwed_;
    DropWaitingFlower();
}

void FlowerStand::SetWaitingText() {
    // The number includes flowers still on their way to the queue, as Spawn adds them when they
    // set off.
    SetLabel(WaitingFlowerText.Get(), std::to_string(waitingFlowers.size()));
    if (pb::GameObject* badge = waitingBadge.Get()) badge->SetActive(!waitingFlowers.empty());
}

} // namespace game
