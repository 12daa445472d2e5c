#pragma once
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/flow/MetaGameState.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "tests/game/FullGameWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace gardentest {

using namespace game;

/// Whole-game runs on one data folder; Kill ends a run with no quit save, as SIGKILL would.
class GardenRun : public ::testing::Test, public fullgame::FullGameWorld {
  public:
    using Kept = std::tuple<int, int, int>; // type, stage, earning

  protected:
    GardenRun() : FullGameWorld({.consentAnswersItself = true}) {}
    void Launch() {
        ASSERT_TRUE(FullGameWorld::Launch());
        Step(2);
    }
    /// Into the garden; the stand.
    FlowerStand& Garden() {
        State::Start<MetaGameState>();
        Step(2);
        return *GameC::Instance()->FlowerStand.Get();
    }
    void StoreRecord(const std::string& text, bool gardenTutorialSeen = true) {
        FullGameWorld::StoreRecord(text);
        StoreInt("tt", gardenTutorialSeen ? 1 : 0);
    }

    static std::vector<Kept> Placed(const FlowerStand& stand) {
        std::vector<Kept> out;
        for (int i = 0; i < FlowerStand::kPlaces; ++i)
            if (const PlaceOnFlowerStand* p = stand.Place(i); p && p->Flower() && p->Flower()->Type() >= 0)
                out.emplace_back(p->Flower()->Type(), p->Flower()->Stage(), p->Flower()->Earning());
        return out;
    }
    static std::vector<Kept> Queue(const FlowerStand& stand) {
        std::vector<Kept> out;
        for (const auto& h : stand.waitingFlowers)
            if (const Flower* f = h.Get()) out.emplace_back(f->Type(), f->Stage(), f->Earning());
        return out;
    }
    /// Fills the open places with opened flowers of stage 0 of each type in turn (none pairs up
    /// with its neighbour), then queues `queued` won flowers.
    static std::vector<Kept> FillAndQueue(FlowerStand& stand, int queued) {
        for (int i = 0; i < stand.openShelf; ++i)
            stand.Spawn(i % 4, i / 4, 100 + i, true);
        std::vector<Kept> waiting;
        for (int i = 0; i < queued; ++i) {
            waiting.emplace_back(i % 4, i % 3, 200 + i);
            stand.Spawn(i % 4, i % 3, 200 + i, true);
        }
        return waiting;
    }
};

} // namespace gardentest
