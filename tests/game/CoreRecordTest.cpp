/*
 * Pins down the JSON form of the saved record and how it is read back. The first test fixes the
 * exact text of a fresh record; the others take records through FromJson to check full round
 * trips, the filling of gaps and the refusal of texts that are no record. Together they protect
 * saves already on a device when fields change.
 */
#include "game/core/SaveLoadData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using game::SaveLoadData;

TEST(SaveLoadData, FreshRecordIsStoredInFieldOrderOnOneLine) {
    // The comparison is exact, so order, spelling and defaults are all part of the format. Odd
    // spellings such as "Earing" must stay: under a new name, the value in an existing save would
    // count as missing and fall back to the default.
    const std::string expected =
        R"({"Settings":{"SoundEnabled":true,"VibrationEnabled":true},"TutorialsShown":[false,false,false,false],)"
        R"("PanelsStage":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"margeStage":[0,0,0,0,0,0,0,0,0],)"
        R"("ShopPanelsDataa":[{"panel":[0,0,0,0,0,0,0,0,0,0]},{"panel":[0,0,0,0,0,0,0,0,0,0,0,0]},)"
        R"({"panel":[0,0,0,0,0,0,0,0,0,0,0,0,0,0]},{"panel":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}],)"
        R"("ShopPanelsDataTwo":[{"panel":[0,0,0,0,0,0,0,0,0,0]},{"panel":[0,0,0,0,0,0,0,0,0,0,0,0]},)"
        R"({"panel":[0,0,0,0,0,0,0,0,0,0,0,0,0,0]},{"panel":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]},)"
        R"({"panel":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}],)"
        R"("shopStagesOpen":1,"Level":1,"Coins":0,"ShopStage":0,"ShopProgress":0,"LevelKey":0,"Flowers":[)"
        R"({"Type":0,"Stage":0,"place":0,"earning":0},{"Type":0,"Stage":0,"place":0,"earning":0},)"
        R"({"Type":0,"Stage":0,"place":0,"earning":0},{"Type":0,"Stage":0,"place":0,"earning":0},)"
        R"({"Type":0,"Stage":0,"place":0,"earning":0},{"Type":0,"Stage":0,"place":0,"earning":0},)"
        R"({"Type":0,"Stage":0,"place":0,"earning":0},{"Type":0,"Stage":0,"place":0,"earning":0},)"
        R"({"Type":0,"Stage":0,"place":0,"earning":0},{"Type":0,"Stage":0,"place":0,"earning":0},)"
        R"({"Type":0,"Stage":0,"place":0,"earning":0},{"Type":0,"Stage":0,"place":0,"earning":0},)"
        R"({"Type":0,"Stage":0,"place":0,"earning":0},{"Type":0,"Stage":0,"place":0,"earning":0},)"
        R"({"Type":0,"Stage":0,"place":0,"earning":0},{"Type":0,"Stage":0,"place":0,"earning":0}],)"
        R"("lastFlower":{"Type":0,"Stage":0,"Earing":0},"StandLevel":0,"TotalEarningPerSecond":0,)"
        R"("PuckLevelsComplite":0,"Skins":0,"currentActiveKeys":0,"CurrentLevel":0,"DateTime":0,"FirstGame":true,)"
        R"("WateringStartTime":0,"LeykaTime":0,"PrivacyAccepted":false,"AdsPersonalization":false,)"
        R"("TutorAnalitics":true,"Technical":true,"RateUsShowed":false,"RateUsLastShowTime":-1})";
    EXPECT_EQ(SaveLoadData{}.ToJson(), expected);
}

TEST(SaveLoadData, RoundTripKeepsNestedArraysAnd64BitValues) {
    SaveLoadData d;
    d.Settings.VibrationEnabled = false;
    d.TutorialsShown[2] = true;
    // These are the last slots of the longest panels, 16 entries in the first group and 18 in the
    // second, so a list cut short by even one entry would show.
    d.ShopPanelsDataa[3].panel[15] = 7;
    d.ShopPanelsDataTwo[4].panel[17] = 9;
    d.Flowers[5] = {2, 3, 5, 120};
    d.lastFlower = {1, 2, 40};
    // Setting the top bit makes the number negative. Both this value and the next lie far above 2
    // to the 53rd, so passing through a double would change their last digits.
    d.DateTime = static_cast<int64_t>(0x8000000000000000ull | 638712345678901234ull);
    d.WateringStartTime = 638712345678901234;
    // The largest 32-bit signed value.
    d.Coins = 2147483647;
    d.RateUsLastShowTime = 12345;
    SaveLoadData back;
    ASSERT_TRUE(SaveLoadData::FromJson(d.ToJson(), back).ok);
    EXPECT_EQ(back, d);
}

TEST(SaveLoadData, MissingFieldsTakeFreshValuesAndShortArraysArePadded) {
    SaveLoadData back;
    const auto r = SaveLoadData::FromJson(
        R"({"Level":7,"Coins":30,"TutorialsShown":[true],"Flowers":[{"Type":1}]})", back);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(back.Level, 7);
    EXPECT_EQ(back.Coins, 30);
    // Fields left out take the record's own defaults, not zero: true here and -1 on the next line.
    EXPECT_TRUE(back.Technical);
    EXPECT_EQ(back.RateUsLastShowTime, -1);
    // One entry was given; the list is filled up to its full length of 4, as Flowers is from 1 to
    // 16.
    ASSERT_EQ(back.TutorialsShown.size(), 4u);
    EXPECT_TRUE(back.TutorialsShown[0]);
    ASSERT_EQ(back.Flowers.size(), 16u);
    EXPECT_EQ(back.Flowers[0].Type, 1);
    // Gaps do not make the load fail, but they are listed for the caller.
    EXPECT_NE(std::find(r.missing.begin(), r.missing.end(), "Settings"), r.missing.end());
}

TEST(SaveLoadData, UnreadableTextsAreReportedNotGuessed) {
    // One text is broken JSON; the other two are valid JSON but not an object.
    for (const char* text : {"{not json", "[1,2]", "42"}) {
        SaveLoadData back;
        // A value the record would not have by itself, to show that a failed read resets the
        // target instead of leaving old data in it.
        back.Level = 99;
        const auto r = SaveLoadData::FromJson(text, back);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(back, SaveLoadData{}) << text;
    }
}
