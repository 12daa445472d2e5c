/*
 * Checks how the saved record is loaded from, and written to, a real key-value store. A test puts
 * text under DataKey, or saves a record, then builds a SaveLoadSystem on the same store and looks
 * at its data, at the log and at the copy kept under CorruptKey. Reopening the store stands for a
 * new launch, so what is read afterwards has to come from the file. Loading leaves DataKey as it
 * was; the tests count on Save and ClearAll alone to change the record in the store.
 */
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
    // ASSERT_TRUE returns from the function it stands in, which a constructor does not allow, so
    // the opening sits in Reopen.
    StoredRecord() { Reopen(); }
    void Reopen() {
        // The open store is replaced first, so the same file is not held by the old one while it
        // is opened again.
        store = pb::KeyValueStore();
        ASSERT_TRUE(store.Open((dir.path() / "prefs.db").string()));
    }
    // Declared before the store, so the folder exists when the constructor opens the file and is
    // destroyed after the store.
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
        // Several of these writes go to the last slot of a list (TutorialsShown has 4 entries,
        // PanelsStage 20, margeStage 9, Flowers 16), so a list cut short on the way would show.
        d.TutorialsShown[3] = true;
        d.PanelsStage[19] = 4;
        d.margeStage[8] = 0b1011;
        d.ShopPanelsDataa[0].panel[9] = 3;
        d.ShopPanelsDataTwo[4].panel[17] = 12;
        d.Flowers[15] = {3, 5, 15, 900};
        d.lastFlower = {2, 4, 77};
        // With the top bit set the value is negative as int64_t, and its low digits lie past 2^53:
        // a trip through a double would lose them. INT64_MAX below tests the same at the upper
        // end.
        d.DateTime = static_cast<int64_t>(0x8000000000000000ull | 638712345678901234ull);
        d.WateringStartTime = INT64_MAX;
        d.Level = 85;
        d.Coins = 2'000'000'000;
        d.Technical = false;
        // The fresh value is -1, so 0 here is a real value that has to survive and must not be
        // taken for a missing one.
        d.RateUsLastShowTime = 0;
        system.Save();
    }
    // Taken before the reopening, so the second launch is compared with the text the first one
    // wrote.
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
    // The text breaks off after a key, so it does not parse as a whole; even the complete Level of
    // 12 is not taken over.
    const std::string broken = R"({"Level":12,"Coins":)";
    store.SetString(SaveLoadSystem::DataKey, broken);
    // The capture starts before the system exists, so that messages from loading are caught.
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
    // The two saved elements stay in front and the list is filled up with zeros to its fixed
    // length of 9.
    EXPECT_EQ(d.margeStage, (std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0, 0}));
    // Asserted, not expected, because the next line indexes into the list.
    ASSERT_EQ(d.Flowers.size(), 16u);
    EXPECT_EQ(d.Flowers[0].earning, 5);
    EXPECT_EQ(d.ShopPanelsDataTwo[4].panel.size(), 18u);
    // A missing field is logged but is not damage: no copy of the text is set aside.
    EXPECT_FALSE(store.Has(SaveLoadSystem::CorruptKey));
    EXPECT_TRUE(log.Contains("Technical"));
}

TEST_F(StoredRecord, ClearAllMakesTheNextLaunchAFirstLaunch) {
    SaveLoadSystem system(store);
    // Both values differ from the fresh ones (true and 1), so a record that survived the clearing
    // would be noticed.
    system.Data().Technical = false;
    system.Data().Level = 30;
    system.Save();
    system.ClearAll();
    EXPECT_EQ(system.Data(), SaveLoadData{});
    // No Save runs between ClearAll and here, so the clearing itself must have reached the store.
    Reopen();
    SaveLoadSystem next(store);
    EXPECT_TRUE(next.Data().Technical);
    EXPECT_EQ(next.Data().Level, 1);
}

TEST_F(StoredRecord, SaveWritesOnlyWhenTheRecordChanged) {
    SaveLoadSystem system(store);
    // This save gives the system a written record to compare with; without it the first round
    // below would have nothing to call unchanged.
    ASSERT_TRUE(system.Save());
    // A text only this test writes: an unchanged record must leave it in place.
    const std::string marker = "written behind the record's back";
    // One change per row, reaching into plain fields, nested structs and the last slots of lists,
    // so a comparison that overlooks one of these places fails under that field's name.
    const struct {
        const char* field;
        void (*change)(SaveLoadData&);
    } changes[] = {
        {"Level", [](SaveLoadData& d) { d.Level += 1; }},
        {"Coins", [](SaveLoadData& d) { d.Coins += 7; }},
        {"Settings.VibrationEnabled", [](SaveLoadData& d) { d.Settings.VibrationEnabled = false; }},
        {"Flowers[15].earning", [](SaveLoadData& d) { d.Flowers[15].earning = 3; }},
        {"ShopPanelsDataTwo[4].panel[17]", [](SaveLoadData& d) { d.ShopPanelsDataTwo[4].panel[17] = 1; }},
        {"DateTime", [](SaveLoadData& d) { d.DateTime += 1; }},
        {"lastFlower.Earing", [](SaveLoadData& d) { d.lastFlower.Earing = 9; }},
        {"RateUsLastShowTime", [](SaveLoadData& d) { d.RateUsLastShowTime = 5; }},
    };
    // Rounds build on each other, since the record is not reset. In the first, saving with Level 1
    // leaves the marker, then Level 2 replaces it; the second starts from Level 2 as the saved
    // state and changes Coins from 0 to 7.
    for (const auto& c : changes) {
        ASSERT_TRUE(store.SetString(SaveLoadSystem::DataKey, marker));
        // Having nothing to write counts as success, so Save returns true here too.
        EXPECT_TRUE(system.Save());
        EXPECT_EQ(store.GetString(SaveLoadSystem::DataKey), marker) << "unchanged record, before " << c.field;
        c.change(system.Data());
        EXPECT_TRUE(system.Save());
        EXPECT_EQ(store.GetString(SaveLoadSystem::DataKey), system.Data().ToJson()) << c.field;
    }
}

TEST_F(StoredRecord, AFailedSaveIsTriedAgainEvenIfTheRecordDoesNotChange) {
    SaveLoadSystem system(store);
    // A limit of 1 leaves no room for the record, so the write fails; 0 further down lifts the
    // limit again.
    store.SetSizeLimit(1);
    system.Data().Level = 12;
    EXPECT_FALSE(system.Save());
    EXPECT_TRUE(system.SaveFailing());
    EXPECT_EQ(system.Data().Level, 12) << "kept in memory";
    // The record is the same as at the failed attempt. Save may skip only what was really written,
    // so it has to try again and report the failure once more.
    EXPECT_FALSE(system.Save()) << "still full";
    store.SetSizeLimit(0);
    EXPECT_TRUE(system.Save());
    EXPECT_FALSE(system.SaveFailing());
    Reopen();
    EXPECT_EQ(SaveLoadSystem(store).Data().Level, 12);
}

TEST_F(StoredRecord, APartlyWrongRecordIsKeptAsideClampedAndNamed) {
    // Values that cannot be read take their fresh value, while readable ones out of range move to
    // the nearest bound. Either way the field is named in the log and the fields around it keep
    // what was saved.
    const struct {
        std::string text;
        std::vector<std::string> fields; // named in the log
        void (*check)(const SaveLoadData&);
    } cases[] = {
        {R"({"Level":"31a","Coins":40})", {"Level"}, [](const SaveLoadData& d) {
             EXPECT_EQ(d.Level, 1);
             EXPECT_EQ(d.Coins, 40);
         }},
        {R"({"Level":7.5,"Coins":true,"Skins":1e300,"Technical":2,"FirstGame":"yes"})",
         {"Level", "Coins", "Skins", "Technical", "FirstGame"}, [](const SaveLoadData& d) {
             EXPECT_EQ(d.Level, 1) << "a fraction is not a level";
             // A boolean is not turned into a number: true does not become 1 coin.
             EXPECT_EQ(d.Coins, 0);
             EXPECT_EQ(d.Skins, 0);
             EXPECT_TRUE(d.Technical);
             EXPECT_TRUE(d.FirstGame);
         }},
        {R"({"Coins":1.5,"Level":6})", {"Coins"}, [](const SaveLoadData& d) {
             EXPECT_EQ(d.Coins, 0);
             EXPECT_EQ(d.Level, 6);
         }},
        {R"({"Flowers":{},"Level":3})", {"Flowers"}, [](const SaveLoadData& d) {
             // An object where a list belongs gives the fresh list at its full length, and reading
             // goes on with Level.
             EXPECT_EQ(d.Flowers.size(), 16u);
             EXPECT_EQ(d.Level, 3);
         }},
        {R"({"Level":0,"Coins":-20,"currentActiveKeys":99})", {"Level", "Coins", "currentActiveKeys"},
         [](const SaveLoadData& d) {
             EXPECT_EQ(d.Level, 1);
             EXPECT_EQ(d.Coins, 0);
             // Clamping works at both ends: 99 comes down to 3 here, while Level 0 rises to 1 and
             // Coins -20 to 0.
             EXPECT_EQ(d.currentActiveKeys, 3);
         }},
        {R"({"LeykaTime":2147483647,"Level":5})", {"LeykaTime"}, [](const SaveLoadData& d) {
             // Counted in minutes, 2147483647 would be about 4 083 years.
             EXPECT_EQ(d.LeykaTime, SaveLoadData::kMaxBoostMinutes) << "no boost of 4 000 years";
             EXPECT_EQ(d.Level, 5);
         }},
        {R"({"Coins":10000000000,"Level":-2147483648})", {"Coins", "Level"}, [](const SaveLoadData& d) {
             EXPECT_EQ(d.Coins, 0) << "a number past the int range is not wrapped";
             EXPECT_EQ(d.Level, 1);
         }},
        {R"({"ShopPanelsDataa":[{"panel":[-4,2]}],"shopStagesOpen":0,"PuckLevelsComplite":-1})",
         {"ShopPanelsDataa[0].panel[0]", "shopStagesOpen", "PuckLevelsComplite"}, [](const SaveLoadData& d) {
             // Only the negative element is corrected, and the log gives its full path with both
             // indices; its neighbour 2 stays.
             EXPECT_EQ(d.ShopPanelsDataa[0].panel[0], 0);
             EXPECT_EQ(d.ShopPanelsDataa[0].panel[1], 2);
             EXPECT_EQ(d.shopStagesOpen, 1);
             EXPECT_EQ(d.PuckLevelsComplite, 0);
         }},
    };
    for (const auto& c : cases) {
        // Adds the case's text to a failure, also to one raised inside the check function.
        SCOPED_TRACE(c.text);
        // Removes the copy the previous case left under CorruptKey, which could otherwise hide
        // that this case made none.
        store.DeleteAll();
        store.SetString(SaveLoadSystem::DataKey, c.text);
        pb::log::Capture log;
        SaveLoadSystem system(store);
        c.check(system.Data());
        EXPECT_EQ(store.GetString(SaveLoadSystem::CorruptKey), c.text) << "the original is kept before any save";
        for (const std::string& field : c.fields)
            EXPECT_TRUE(log.Contains(field)) << field;
        system.Save();
        EXPECT_EQ(store.GetString(SaveLoadSystem::CorruptKey), c.text);
    }
}

TEST_F(StoredRecord, TextNestedTooDeepIsRefusedAsUnreadable) {
    // The first text is balanced, so its depth is what speaks against it; the second is not even
    // closed, yet must be refused for its depth as well. A reader that recursed once per bracket
    // could run out of stack here.
    for (const std::string& deep : {R"({"Level":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
                                    std::string(100000, '{')}) {
        store.SetString(SaveLoadSystem::DataKey, deep);
        pb::log::Capture log;
        SaveLoadSystem system(store);
        EXPECT_EQ(system.Data(), SaveLoadData{});
        // The store is not emptied between the rounds, so the second text has to replace the first
        // one under CorruptKey.
        EXPECT_EQ(store.GetString(SaveLoadSystem::CorruptKey), deep);
        EXPECT_TRUE(log.Contains("nested deeper"));
    }
    // Brackets inside a text value are not nesting.
    SaveLoadData d;
    EXPECT_TRUE(SaveLoadData::FromJson(R"({"Level":5,"note":")" + std::string(500, '[') + R"("})", d).ok);
    EXPECT_EQ(d.Level, 5);
}

TEST_F(StoredRecord, ValuesInAnotherJsonTypeAreReadAndABadElementLosesOnlyItself) {
    const struct {
        std::string text;
        std::vector<std::string> fields; // named in the log
        void (*check)(const SaveLoadData&);
    } cases[] = {
        {R"({"Level":7.0,"Coins":1e3,"DateTime":-4.0})", {"Level", "Coins", "DateTime"}, [](const SaveLoadData& d) {
             // A number written as a fraction or with an exponent is taken when its value is
             // whole: 1e3 becomes 1000, whereas 7.5 in the test above is refused. The field is
             // logged all the same.
             EXPECT_EQ(d.Level, 7);
             EXPECT_EQ(d.Coins, 1000);
             EXPECT_EQ(d.DateTime, -4);
         }},
        {R"({"Level":"31","LeykaTime":"30","Technical":0,"FirstGame":"false","RateUsShowed":1.0})",
         {"Level", "LeykaTime", "Technical", "FirstGame", "RateUsShowed"}, [](const SaveLoadData& d) {
             // Text made up of a whole number is read as that number, unlike "31a" above, which
             // falls back to the fresh level.
             EXPECT_EQ(d.Level, 31);
             EXPECT_EQ(d.LeykaTime, 30);
             EXPECT_FALSE(d.Technical);
             EXPECT_FALSE(d.FirstGame);
             EXPECT_TRUE(d.RateUsShowed);
         }},
        {R"({"PanelsStage":[1,"x",3,null,5],"Level":4})", {"PanelsStage[1]", "PanelsStage[3]"},
         [](const SaveLoadData& d) {
             ASSERT_EQ(d.PanelsStage.size(), 20u);
             EXPECT_EQ(d.PanelsStage[0], 1);
             EXPECT_EQ(d.PanelsStage[1], 0) << "the bad element takes its fresh value";
             EXPECT_EQ(d.PanelsStage[2], 3) << "the elements around it are kept";
             EXPECT_EQ(d.PanelsStage[4], 5);
             EXPECT_EQ(d.Level, 4);
         }},
        {R"({"TutorialsShown":[true,{},true],"margeStage":[3,2.5,7.0],"ShopPanelsDataa":[{"panel":[2,[],4]}]})",
         {"TutorialsShown[1]", "margeStage[1]", "margeStage[2]", "ShopPanelsDataa[0].panel[1]"},
         [](const SaveLoadData& d) {
             EXPECT_EQ(d.TutorialsShown, (std::vector<bool>{true, false, true, false}));
             // 2.5 is lost and becomes 0, 7.0 is kept as 7, and both are named in the log; the six
             // missing elements are filled with zeros.
             EXPECT_EQ(d.margeStage, (std::vector<int>{3, 0, 7, 0, 0, 0, 0, 0, 0}));
             EXPECT_EQ(d.ShopPanelsDataa[0].panel[0], 2);
             EXPECT_EQ(d.ShopPanelsDataa[0].panel[1], 0);
             EXPECT_EQ(d.ShopPanelsDataa[0].panel[2], 4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        store.DeleteAll();
        store.SetString(SaveLoadSystem::DataKey, c.text);
        pb::log::Capture log;
        SaveLoadSystem system(store);
        c.check(system.Data());
        for (const std::string& field : c.fields)
            EXPECT_TRUE(log.Contains(field)) << field;
        // The next save writes the values in their own type: the text as it was is kept.
        EXPECT_EQ(store.GetString(SaveLoadSystem::CorruptKey), c.text);
        system.Save();
        SaveLoadData back;
        // Reading the saved text back must succeed and give an equal record, so the conversions
        // are not needed a second time.
        ASSERT_TRUE(SaveLoadData::FromJson(store.GetString(SaveLoadSystem::DataKey), back).ok);
        EXPECT_EQ(back, system.Data()) << "what was read is what is saved";
    }
}

TEST_F(StoredRecord, ARecordRowThatIsNotATextIsKeptAsideBeforeTheSaveOverwritesIt) {
    // Stores the row as an integer, so it has no text to parse; its value is kept aside in text
    // form as "27".
    store.SetInt(SaveLoadSystem::DataKey, 27);
    pb::log::Capture log;
    SaveLoadSystem system(store);
    EXPECT_EQ(system.Data(), SaveLoadData{});
    EXPECT_EQ(store.GetString(SaveLoadSystem::CorruptKey), "27");
    EXPECT_TRUE(log.Contains("not stored as a text"));
    system.Save();
    // The record equals a fresh one, yet the save must write it: the row in the store does not
    // hold that text.
    EXPECT_EQ(store.GetString(SaveLoadSystem::DataKey), SaveLoadData{}.ToJson());
    EXPECT_EQ(store.GetString(SaveLoadSystem::CorruptKey), "27") << "the old row outlives the save";
}
