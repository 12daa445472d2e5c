#pragma once
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiRenderBridge.h"
#include "game/GameSetup.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/flow/MetaGameState.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace gardentest {

using namespace game;

/// Whole-game runs on one data folder; Kill ends a run with no quit save, as SIGKILL would.
class GardenRun : public ::testing::Test {
  public:
    using Kept = std::tuple<int, int, int>; // type, stage, earning

  protected:
    void Launch() {
        Kill();
        world = gametest::HeadlessGameWorld();
        // As the app has it: the bot's taps and drags find the screen through it.
        world->AddSystem<pb::UiRenderBridge>();
        ASSERT_TRUE(SetUpGame(*world, GameSetup{dir.path(), gametest::ContentRoot(), true}));
        Frames(2);
    }
    void Kill() {
        world.reset();
        State::Reset();
    }
    void TearDown() override { Kill(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Frame(1.0f / 60);
    }
    /// Into the garden; the stand.
    FlowerStand& Garden() {
        State::Start<MetaGameState>();
        Frames(2);
        return *GameC::Instance()->FlowerStand.Get();
    }
    void StoreRecord(const std::string& text, bool gardenTutorialSeen = true) {
        pb::KeyValueStore store;
        ASSERT_TRUE(store.Open((dir.path() / "prefs.db").string()));
        ASSERT_TRUE(store.SetString("Data", text));
        ASSERT_TRUE(store.SetInt("tt", gardenTutorialSeen ? 1 : 0));
    }
    pb::KeyValueStore& Store() { return world->GetSystem<pb::StorageSystem>()->store(); }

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

    gametest::TempDir dir;
    std::unique_ptr<pb::World> world;
};

} // namespace gardentest
