// The stand's flowers in the saved record: restoring them at start-up, writing every flower the
// player owns back, the waiting flowers beyond the record's 16 entries under their own key, and
// the saves of the stand.
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/FlowerModel.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenRecord.h"
#include "game/garden/WaitingFlowers.h"

#include <fmt/format.h>

namespace game {

namespace {

bool KnownFlower(int type, int stage) {
    return type >= 0 && type < FlowerModel::kTypes && stage >= 0 && stage < FlowerModel::StageCount(type);
}

void KeepRecordAside(const std::string& why) {
    if (GameC* game = GameC::Instance()) game->SaveLoadSystem().KeepLoadedTextAside(why);
}

} // namespace

pb::KeyValueStore* FlowerStand::Store() const {
    auto* storage = world().GetSystem<pb::StorageSystem>();
    return storage && storage->store().IsOpen() ? &storage->store() : nullptr;
}

void FlowerStand::RestoreFlowers(const SaveLoadData& data) {
    std::vector<game::LastFlower> waiting;
    for (const ShopSaver& entry : data.Flowers) {
        if (entry.earning == 0) continue;
        const bool known = KnownFlower(entry.Type, entry.Stage);
        PlaceOnFlowerStand* place = entry.place == kNoPlace ? nullptr : Place(entry.place);
        // Two entries for one place (an edited record): the second waits for a place of its own.
        if (known && (entry.place == kNoPlace || (place && place->Flower()))) {
            waiting.push_back({entry.Type, entry.Stage, entry.earning});
            continue;
        }
        if (!place || !known) {
            KeepRecordAside(fmt::format("held a flower the stand cannot place (type {}, stage {}, place {})",
                                        entry.Type, entry.Stage, entry.place));
            continue;
        }
        Flower* f = CreateFlower(place->transform().position());
        if (!f) continue;
        f->Init(entry.Type, entry.Stage, entry.earning, false);
        LinkPlace(*place, *f);
        InstantiateBoxFlower(*f);
        f->onPlace = true;
    }

    // The rest of the queue, under its own key: the list saved with this very record.
    std::vector<game::LastFlower> fromKey;
    std::string keyText;
    pb::KeyValueStore* store = Store();
    if (store && store->Has(WaitingFlowers::kKey)) {
        keyText = store->GetString(WaitingFlowers::kKey, "");
        std::vector<WaitingFlowers::Version> versions;
        bool matched = false;
        if (WaitingFlowers::FromText(keyText, versions)) {
            fromKey = WaitingFlowers::For(versions, data.Flowers, &matched);
            if (!matched && !fromKey.empty())
                pb::log::Warning("FlowerStand: the waiting flowers were saved with another record; the newest list is used");
        } else {
            pb::log::Error("FlowerStand: the waiting flowers under \"{}\" cannot be read; the text is kept under \"{}\"",
                           WaitingFlowers::kKey, WaitingFlowers::kCorruptKey);
            store->SetString(WaitingFlowers::kCorruptKey, keyText);
        }
    }
    bool keyRefused = false;
    for (const game::LastFlower& w : fromKey) {
        if (KnownFlower(w.Type, w.Stage) && w.Earing > 0) {
            waiting.push_back(w);
        } else {
            keyRefused = true;
            pb::log::Error("FlowerStand: a waiting flower the stand cannot place (type {}, stage {}) is refused",
                           w.Type, w.Stage);
        }
    }
    if (waiting.size() > WaitingFlowers::kMost) {
        KeepRecordAside(fmt::format("held {} flowers waiting for a place, more than the stand keeps ({}); the first {} wait",
                                    waiting.size(), WaitingFlowers::kMost, WaitingFlowers::kMost));
        waiting.resize(WaitingFlowers::kMost);
        keyRefused = keyRefused || !fromKey.empty();
    }
    if (keyRefused && store) store->SetString(WaitingFlowers::kCorruptKey, keyText);
    toBring_ = std::move(waiting);

    // The stored record goes with the list just read until the next save of the stand.
    keyConfirmed_ = keyLatest_ = WaitingFlowers::Version{WaitingFlowers::Tag(data.Flowers), fromKey};
    latestSaved_ = true;
    keyInStore_ = store && store->Has(WaitingFlowers::kKey);
}

void FlowerStand::WriteFlowers(SaveLoadData& data) {
    std::vector<FlowerBox*> boxes;
    gameObject().GetComponentsInChildren(boxes, true);
    // The record's form stays: one entry per place, whatever length a loaded text had.
    std::vector<ShopSaver> kept(kPlaces);
    for (size_t i = 0; i < kept.size(); ++i) {
        const PlaceOnFlowerStand* place = Place(int(i));
        const Flower* f = place ? place->Flower() : nullptr;
        if (!f) continue;
        if (const auto grown = MergeResultOn(place)) {
            // A merge under way is saved as done: two flowers become one of the next stage, so
            // a game that ends at any moment of it keeps what the player had.
            kept[i] = ShopSaver{grown->Type, grown->Stage, int(i), grown->Earing};
            continue;
        }
        if (f->Type() != -1) {
            kept[i] = ShopSaver{f->Type(), f->Stage(), int(i), f->Earning()};
            continue;
        }
        // A gift box is already paid for: it is kept as the flower inside it.
        for (const FlowerBox* box : boxes)
            if (box->flower.Get() == f) kept[i] = ShopSaver{box->type, box->stage, int(i), box->earning};
    }
    // Oldest first: those still to be brought from the last run, those queued now, the one won.
    std::vector<game::LastFlower> waiting = toBring_;
    for (const auto& h : waitingFlowers)
        if (const Flower* f = h.Get()) waiting.push_back({f->Type(), f->Stage(), f->Earning()});
    if (Earing != 0) waiting.push_back({Type, Stage, Earing});
    std::vector<game::LastFlower> rest;
    size_t free = 0;
    for (const game::LastFlower& w : waiting) {
        while (free < kept.size() && kept[free].earning != 0)
            ++free;
        if (free == kept.size())
            rest.push_back(w);
        else
            kept[free] = ShopSaver{w.Type, w.Stage, kNoPlace, w.Earing};
    }
    data.Flowers = std::move(kept);
    KeepWaitingRest(WaitingFlowers::Version{WaitingFlowers::Tag(data.Flowers), std::move(rest)});
}

void FlowerStand::KeepWaitingRest(WaitingFlowers::Version latest) {
    if (latest == keyLatest_) return;
    // The key keeps the list the stored record was saved with until a save of this state lands.
    if (latestSaved_) keyConfirmed_ = keyLatest_;
    keyLatest_ = std::move(latest);
    latestSaved_ = false;
    pb::KeyValueStore* store = Store();
    if (!store) return;
    if (keyConfirmed_.flowers.empty() && keyLatest_.flowers.empty()) {
        if (keyInStore_) store->Delete(WaitingFlowers::kKey);
        keyInStore_ = false;
        return;
    }
    std::vector<WaitingFlowers::Version> versions;
    if (keyConfirmed_ != keyLatest_) versions.push_back(keyConfirmed_);
    versions.push_back(keyLatest_);
    // Written before the record: whichever of the two a game killed between them left, the
    // key holds the list that goes with it.
    if (store->SetString(WaitingFlowers::kKey, WaitingFlowers::ToText(versions))) keyInStore_ = true;
}

void FlowerStand::KeepFlowers() {
    if (SaveLoadData* data = garden::Record()) WriteFlowers(*data);
}

void FlowerStand::SaveOnQuit() {
    if (initialised_) SaveStand();
}

void FlowerStand::SaveStand() {
    SaveLoadData* data = garden::Record();
    if (!data) return;
    WriteFlowers(*data);
    CalculateCoinPerSeconds();
    data->DateTime = pb::DateTime::Now(world().dateTime()).ToBinary();
    if (garden::SaveRecord()) latestSaved_ = true;
}

std::optional<game::LastFlower> FlowerStand::MergeResultOn(const PlaceOnFlowerStand* place) const {
    for (const PendingMerge& m : pendingMerges_)
        if (m.place.Get() == place) return m.result;
    return std::nullopt;
}

} // namespace game
