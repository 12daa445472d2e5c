#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"
#include "game/core/SaveLoadSystem.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

using game::SaveLoadData;
using game::SaveLoadSystem;

namespace {

/// A real store on a temporary file, reopened between "launches".
class StoredRecord : public ::testing::Test {
  protected:
    StoredRecord() { Reopen(); }
    void Reopen() {
        store = pb::KeyValueStore();
        ASSERT_TRUE(store.Open((dir.path() / "prefs.db").string()));
    }
    gametest::TempDir dir;
    pb::KeyValueStore store;
};

} // namespace

TEST_F(StoredRecord, FirstLaunchIsFreshAndWritesNothingUntilSaved) {
    SaveLoadSystem system(store);
    EXPECT_EQ(system.Data(), SaveLoadData{});
    EXPECT_FALSE(store.Has(SaveLoadSystem::DataKey));
    system.Save();
    EXPECT_EQ(store.GetString(SaveLoadSystem::DataKey), SaveLoadData{}.ToJson());
}

TEST_F(StoredRecord, SavedRecordComesBackEqualAfterReopening) {
    {
        SaveLoadSystem system(store);
        SaveLoadData& d = system.Data();
        d.Settings.SoundEnabled = false;
        d.TutorialsShown[3] = true;
        d.PanelsStage[19] = 4;
        d.margeStage[8] = 0b1011;
        d.ShopPanelsDataa[0].panel[9] = 3;
        d.ShopPanelsDataTwo[4].panel[17] = 12;
        d.Flowers[15] = {3, 5, 15, 900};
        d.lastFlower = {2, 4, 77};
        d.DateTime = static_cast<int64_t>(0x8000000000000000ull | 638712345678901234ull);
        d.WateringStartTime = INT64_MAX;
        d.Level = 85;
        d.Coins = -5;
        d.Technical = false;
        d.RateUsLastShowTime = 0;
        system.Save();
    }
    const std::string written = store.GetString(SaveLoadSystem::DataKey);
    store.Flush();
    Reopen();
    SaveLoadSystem again(store);
    EXPECT_EQ(again.Data().ToJson(), written);
    EXPECT_EQ(again.Data().DateTime, static_cast<int64_t>(0x8000000000000000ull | 638712345678901234ull));
    EXPECT_EQ(again.Data().WateringStartTime, INT64_MAX);
    EXPECT_EQ(again.Data().ShopPanelsDataTwo[4].panel[17], 12);
    EXPECT_EQ(again.Data().Flowers[15], (game::ShopSaver{3, 5, 15, 900}));
    EXPECT_FALSE(again.Data().Settings.SoundEnabled);
}

TEST_F(StoredRecord, UnreadableTextIsKeptAsideAndTheGameStartsFresh) {
    const std::string broken = R"({"Level":12,"Coins":)";
    store.SetString(SaveLoadSystem::DataKey, broken);
    pb::log::Capture log;
    SaveLoadSystem system(store);
    EXPECT_EQ(system.Data(), SaveLoadData{});
    EXPECT_EQ(store.GetString(SaveLoadSystem::CorruptKey), broken);
    EXPECT_TRUE(log.Contains("Data.corrupt"));
    EXPECT_EQ(store.GetString(SaveLoadSystem::DataKey), broken)
        << "nothing is overwritten before the game saves";
    system.Save();
    Reopen();
    EXPECT_EQ(store.GetString(SaveLoadSystem::CorruptKey), broken) << "the bad text outlives the next save";
    EXPECT_EQ(SaveLoadSystem(store).Data(), SaveLoadData{});
}

TEST_F(StoredRecord, TextFromAnOlderBuildTakesFreshValuesForWhatItLacks) {
    store.SetString(
        SaveLoadSystem::DataKey,
        R"({"Level":9,"Coins":40,"margeStage":[1,2],"Flowers":[{"Type":2,"Stage":1,"place":0,"earning":5}]})");
    pb::log::Capture log;
    SaveLoadSystem system(store);
    const SaveLoadData& d = system.Data();
    EXPECT_EQ(d.Level, 9);
    EXPECT_EQ(d.Coins, 40);
    EXPECT_TRUE(d.Technical) << "a missing flag takes its fresh value, not false";
    EXPECT_TRUE(d.Settings.VibrationEnabled);
    EXPECT_EQ(d.shopStagesOpen, 1);
    EXPECT_EQ(d.RateUsLastShowTime, -1);
    EXPECT_EQ(d.margeStage, (std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(d.Flowers.size(), 16u);
    EXPECT_EQ(d.Flowers[0].earning, 5);
    EXPECT_EQ(d.ShopPanelsDataTwo[4].panel.size(), 18u);
    EXPECT_FALSE(store.Has(SaveLoadSystem::CorruptKey));
    EXPECT_TRUE(log.Contains("Technical"));
}

TEST_F(StoredRecord, ClearAllMakesTheNextLaunchAFirstLaunch) {
    SaveLoadSystem system(store);
    system.Data().Technical = false;
    system.Data().Level = 30;
    system.Save();
    system.ClearAll();
    EXPECT_EQ(system.Data(), SaveLoadData{});
    Reopen();
    SaveLoadSystem next(store);
    EXPECT_TRUE(next.Data().Technical);
    EXPECT_EQ(next.Data().Level, 1);
}
