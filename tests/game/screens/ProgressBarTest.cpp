/*
 * Drives the stage progress bar through `SetValue` and checks its stage, carried points, labels,
 * saved record and event. `SetValue` adds to the points already held. The fixture installs the
 * thresholds 6 and 10 over the content table, while the last test builds a plain `ScreenWorld` to
 * read that table itself.
 */
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/screens/ProgressBar.h"
#include "tests/game/screens/ScreenTestWorld.h"

#include <gtest/gtest.h>

namespace {

using screentest::ScreenWorld;

class ProgressBarTest : public ::testing::Test {
  protected:
    void SetUp() override { Use({6, 10}); }

    // Thresholds of its own, so the cases do not follow the shipped table.
    void Use(std::vector<int> thresholds) {
        w.bar->stageProgress = std::move(thresholds);
        w.bar->InitInternal();
    }
    std::string Label(const pb::Handle<pb::UiText>& t) { return t->text; }

    ScreenWorld w;
};

// 4 + 3 = 7 points against a threshold of 6 leaves 1, shown against the next threshold as 1/10.
// `Stage()` counts from 0, but the label and the event's level count from 1.
TEST_F(ProgressBarTest, AStageRiseCarriesThePointsOverAndReportsTheLevel) {
    int rises = 0;
    w.bar->NewStageShop.Subscribe([&] {
        ++rises;
        EXPECT_EQ(w.Record().ShopStage, 1) << "the stands read the new stage when told";
    });
    w.bar->SetValue(4);
    w.bar->SetValue(3);
    EXPECT_EQ(rises, 1);
    EXPECT_EQ(w.bar->Stage(), 1);
    EXPECT_FLOAT_EQ(w.bar->Value(), 1);
    EXPECT_EQ(Label(w.bar->StageText), "2");
    EXPECT_EQ(Label(w.bar->Text), "1");
    EXPECT_EQ(Label(w.bar->NextLevelStage), "/10");
    EXPECT_FLOAT_EQ(w.bar->Bar->fillAmount, 0.1f);
    EXPECT_EQ(w.Record().ShopProgress, 1);
    const auto ups = w.Events("level_up");
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0]["level"], 2);
}

TEST_F(ProgressBarTest, WholePointsOnlyAndOneRisePerWrite) {
    // The fraction is dropped, so 2 + 20 = 22. One rise takes 6 and leaves 16, and the zero write
    // then takes 10 and leaves 6.
    w.bar->SetValue(2.9f);
    EXPECT_FLOAT_EQ(w.bar->Value(), 2);
    w.bar->SetValue(20);
    EXPECT_EQ(w.bar->Stage(), 1) << "22 points rise one stage, not two";
    EXPECT_FLOAT_EQ(w.bar->Value(), 16);
    w.bar->SetValue(0);
    EXPECT_EQ(w.bar->Stage(), 2) << "the carried points rise the next stage at the next write";
    EXPECT_FLOAT_EQ(w.bar->Value(), 6);
}

TEST_F(ProgressBarTest, ExactlyTheThresholdRisesWithNothingLeft) {
    w.bar->SetValue(6);
    EXPECT_EQ(w.bar->Stage(), 1);
    EXPECT_FLOAT_EQ(w.bar->Value(), 0);
}

TEST_F(ProgressBarTest, PastTheLastEntryTheLastThresholdRepeats) {
    w.bar->SetValue(6);
    w.bar->SetValue(10);
    EXPECT_EQ(w.bar->Stage(), 2);
    EXPECT_EQ(w.bar->nextLevelStage, 10);
    w.bar->SetValue(10);
    EXPECT_EQ(w.bar->Stage(), 3);
    EXPECT_EQ(Label(w.bar->NextLevelStage), "/10");
}

// `Restart` rebuilds the bar without calling `Use`, so the content table is back; the 2 points
// left from 8 - 6 stay below its thresholds.
TEST_F(ProgressBarTest, ARestartShowsTheSavedStageAndPoints) {
    w.bar->SetValue(8);
    w.Restart();
    EXPECT_EQ(w.bar->Stage(), 1);
    EXPECT_FLOAT_EQ(w.bar->Value(), 2);
    EXPECT_EQ(Label(w.bar->StageText), "2");
    EXPECT_EQ(Label(w.bar->Text), "2");
}

TEST(ProgressBarContent, TheShippedTableStartsAtSixAndNeverFalls) {
    ScreenWorld w;
    const std::vector<int>& t = w.bar->stageProgress;
    ASSERT_GE(t.size(), 9u) << "an entry for every stage that opens a shop tab";
    EXPECT_EQ(t[0], 6);
    for (size_t i = 1; i < t.size(); ++i)
        EXPECT_GE(t[i], t[i - 1]) << i;
}

} // namespace
