/*
 * Runs the game controller through launches that share one temporary data folder and checks what
 * reaches the key-value store and the analytics events. Launch ends the previous world, opens
 * prefs.db, adds the kits and creates the controller last; Frames then steps the world at 60
 * frames a second. The current state and its listeners are static, so Quit resets them between
 * launches. Reading results back from the store and the events file is how the tests tell a saved
 * value from one held only in memory.
 */
#include "engine/core/Log.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/flow/StartNewGame.h"
#include "game/services/KitServices.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// One launch of the game on a data folder that outlives it: storage, kits and a controller.
class Controller : public ::testing::Test {
  protected:
    void Launch() {
        // The previous world must be gone before the same prefs.db is opened again.
        Quit();
        world = std::make_unique<pb::World>();
        auto* storage = world->AddSystem<pb::StorageSystem>();
        // A failed ASSERT leaves only this helper, not the test; game is then still null from
        // Quit.
        ASSERT_TRUE(storage->store().Open((dir.path() / "prefs.db").string()));
        store = &storage->store();
        world->AddSystem<KitServices>(KitServicesDef{dir.path(), gametest::ContentRoot(), true});
        game = world->CreateObject("GameC")->AddComponent<GameC>();
    }
    void Quit() {
        world.reset();
        game = nullptr;
        State::Reset();
    }
    void TearDown() override { Quit(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Frame(kFrame);
    }
    /// The "technical" events written so far, as (step name, first start) pairs.
    std::vector<std::pair<std::string, bool>> TechnicalEvents() const {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& e : gametest::ReadJsonLines(dir.path() / "analytics" / "events.jsonl"))
            if (e["event"] == "technical")
                out.emplace_back(e["params"]["step_name"], e["params"]["first_start"]);
        return out;
    }
    SaveLoadData StoredRecord() const {
        SaveLoadData d;
        // EXPECT is needed because the function returns a value, and a fatal ASSERT works only in
        // functions returning void.
        EXPECT_TRUE(SaveLoadData::FromJson(store->GetString("Data"), d).ok);
        return d;
    }

    // Declared before world and so destroyed after it: the folder is still there while the world's
    // store closes.
    gametest::TempDir dir;
    std::unique_ptr<pb::World> world;
    pb::KeyValueStore* store = nullptr;
    GameC* game = nullptr;
};

const std::vector<std::pair<std::string, bool>> kFirstStartSteps = {{"01_Init", true},
                                                                    {"02_Input_Init", false},
                                                                    {"03_Meta_Init", false},
                                                                    {"04_Shop_Init", false},
                                                                    {"05_StartLevel_Init", false}};

} // namespace

TEST_F(Controller, WakesWithTheFreshRecordAndWritesNothingYet) {
    // Capturing has to begin before Launch, since the controller logs while it is being created.
    pb::log::Capture log;
    Launch();
    EXPECT_EQ(GameC::Instance(), game);
    EXPECT_EQ(game->Level(), 1);
    EXPECT_EQ(game->Coins(), 0);
    EXPECT_TRUE(game->FirstStart);
    EXPECT_TRUE(log.Contains("true"));
    EXPECT_FALSE(store->Has("Data"));
}

TEST_F(Controller, TechnicalStepsAreReportedOnTheFirstStartOnly) {
    Launch();
    Frames(2);
    EXPECT_EQ(TechnicalEvents(), kFirstStartSteps);
    EXPECT_FALSE(StoredRecord().Technical);
    EXPECT_TRUE(State::CurrentIs<game::StartNewGame>());

    // The events file carries over from the first launch, so equality with a single list of steps
    // means this launch added none.
    Launch();
    Frames(2);
    EXPECT_EQ(TechnicalEvents(), kFirstStartSteps) << "a later launch reports nothing";
}

TEST_F(Controller, AnInterruptedFirstStartIsReportedAgainInFull) {
    Launch();
    // The process dies while the first level starts loading, before the record is saved.
    State::OnStateChanged.Subscribe([] { throw std::runtime_error("power cut"); });
    // The exception leaves Frame after four steps are written, so the fifth is missing and no
    // record exists to mark the first start as done.
    EXPECT_THROW(world->Frame(kFrame), std::runtime_error);
    const auto beforeCut = TechnicalEvents();
    ASSERT_EQ(beforeCut.size(), 4u);
    EXPECT_EQ(beforeCut.back().first, "04_Shop_Init");
    EXPECT_FALSE(store->Has("Data"));

    // Quit, called by Launch, has to drop the throwing listener, or the next frame would throw
    // again.
    Launch();
    Frames(1);
    auto events = TechnicalEvents();
    // Four events from the interrupted start plus five from the full one make 9; skipping the
    // first 4 leaves one complete list.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(std::vector(events.begin() + 4, events.end()), kFirstStartSteps);

    Launch();
    Frames(1);
    EXPECT_EQ(TechnicalEvents().size(), 9u);
}

TEST_F(Controller, WritingTheSameCoinsStillSavesAndNotifiesOnce) {
    Launch();
    std::vector<int> heard;
    game->OnCoinsChange.Subscribe([&](int coins) { heard.push_back(coins); });
    // Writes 0 over 0. No frame has run, so the record found below can come only from this call.
    game->SetCoins(game->Coins());
    EXPECT_EQ(heard, std::vector<int>{0});
    ASSERT_TRUE(store->Has("Data"));
    EXPECT_EQ(StoredRecord().Coins, 0);

    game->SetCoins(250);
    game->SetLevel(41);
    // SetLevel saves as well but adds nothing to the coin notifications.
    EXPECT_EQ(heard, (std::vector<int>{0, 250}));
    EXPECT_EQ(StoredRecord().Coins, 250);
    EXPECT_EQ(StoredRecord().Level, 41);

    Launch();
    EXPECT_EQ(game->Coins(), 250);
    EXPECT_EQ(game->Level(), 41);
}

TEST_F(Controller, DelayInvokeWaitsScaledSecondsOnTheController) {
    Launch();
    Frames(1);
    // At scale 2 a frame of 1/60 s moves the scaled clock by about 1/30 s, so a delay of 0.5 takes
    // about 15 frames.
    world->clock().SetTimeScale(2.0f);
    const double start = world->clock().time();
    double calledAt = -1;
    int calls = 0;
    game->DelayInvoke(0.5f, [&] {
        ++calls;
        calledAt = world->clock().time();
    });
    game->DelayInvoke(0.5f);
    EXPECT_EQ(world->routines().CountOwned(static_cast<pb::Component*>(game)), 2u);
    while (world->clock().time() - start < 0.45)
        Frames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world->routines().CountOwned(static_cast<pb::Component*>(game)), 2u)
        << "the bare wait is still waiting";
    // The loop stops after about 14 frames, near 0.47; ten more bring the clock to about 0.8, past
    // the end of both waits.
    Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(calledAt - start, 0.5);
    EXPECT_EQ(world->routines().CountOwned(static_cast<pb::Component*>(game)), 0u)
        << "with no callback the wait just ends";
}
