/*
 * Checks what the analytics helper makes the kits write, by reading their files back. The fixture
 * opens a store and starts the kit services in a temporary directory, then adds a disabled
 * controller through which the static helper functions find them. Each test sends reports and
 * compares the lines of the event, progression or social file, where both content and order count.
 */
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/services/AnalyticsHelper.h"
#include "game/services/KitServices.h"
#include "kits/analytics/ProgressionAnalytics.h"
#include "tests/game/GameTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace game;
using Json = nlohmann::ordered_json;

namespace {

class Analytics : public ::testing::Test {
  protected:
    // A failed open is only an EXPECT here because gtest's ASSERT macros return from the function
    // and cannot be used in a constructor.
    Analytics() {
        storage = world.AddSystem<pb::StorageSystem>();
        EXPECT_TRUE(storage->store().Open((dir.path() / "prefs.db").string()));
        world.AddSystem<KitServices>(KitServicesDef{dir.path(), gametest::ContentRoot(), true});
        // A controller that never starts: the reports only need it to reach the kits.
        world.CreateObject("GameC")->AddComponent<GameC>()->SetEnabled(false);
        // This static outlives each test's world, so a level started in one test would otherwise
        // still count as started in the next.
        AnalyticsHelper::LevelWasStarted = false;
    }
    std::vector<Json> Events() const {
        return gametest::ReadJsonLines(dir.path() / "analytics" / "events.jsonl");
    }
    std::vector<Json> Progression() const {
        return gametest::ReadJsonLines(dir.path() / "analytics" / "progression.jsonl");
    }

    // Declared before the world and so destroyed after it: the database and the kits' files lie in
    // this directory.
    gametest::TempDir dir;
    pb::World world;
    pb::StorageSystem* storage = nullptr;
};

} // namespace

TEST_F(Analytics, EveryReportKeepsItsParameterOrderAndTypes) {
    struct Case {
        std::function<void()> send;
        const char* event;
        const char* params;
    } cases[] = {
        {[] { AnalyticsHelper::SendLevelStartEvent(1, "Level_1", 0, ""); }, "level_start",
         R"({"level":1,"level_name":"Level_1","level_count":0,"level_diff":""})"},
        {[] { AnalyticsHelper::SendLevelFinishEvent(7, "Level_7", 3, "", "lose", 42, 99); }, "level_finish",
         R"({"level":7,"level_name":"Level_7","level_count":3,"level_diff":"","result":"lose","time":42,"progress":99})"},
        {[] { AnalyticsHelper::SendLevelUpEvent(2); }, "level_up", R"({"level":2})"},
        {[] { AnalyticsHelper::SendTutorialEvent("01_startGame"); }, "tutorial",
         R"({"step_name":"01_startGame"})"},
        {[] { AnalyticsHelper::SendTechnicalCohortEvent("01_Init", true); }, "technical",
         R"({"step_name":"01_Init","first_start":true})"},
        {[] { AnalyticsHelper::SendErrorEvent("ads", "Booster", "no_fill"); }, "errors",
         R"({"type":"ads","place":"Booster","error_name":"no_fill"})"},
    };
    // Everything is sent before anything is read, so line i of the file belongs to case i.
    for (const Case& c : cases)
        c.send();
    const auto events = Events();
    // Must be fatal, since the loop below uses the event index to look into the cases.
    ASSERT_EQ(events.size(), std::size(cases)) << "each report is sent at once";
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]["event"], cases[i].event);
        // The JSON type keeps keys in order, so comparing the dumped text also catches swapped
        // parameters and changed types, such as "1" for 1. Parsing the expected text first removes
        // differences in spacing.
        EXPECT_EQ(events[i]["params"].dump(), Json::parse(cases[i].params).dump()) << cases[i].event;
        EXPECT_TRUE(events[i]["time"].is_string());
    }
}

TEST_F(Analytics, AReportEventWaitsForTheNextSend) {
    AnalyticsHelper::SendReportEvent("video_ads_available", {{"ad_type", std::string("rewarded")}});
    EXPECT_TRUE(Events().empty());
    AnalyticsHelper::SendLevelUpEvent(3);
    const auto events = Events();
    // The second send also wrote the waiting report, and put it ahead of its own.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "video_ads_available");
    EXPECT_EQ(events[1]["event"], "level_up");
}

TEST_F(Analytics, ProgressionLevelsCountOnlyCompletedStarts) {
    AnalyticsHelper::Init();
    EXPECT_EQ(AnalyticsHelper::GetCurrentLevelName(), "Level_1");
    // With no level started, neither call may write a line or store a level.
    AnalyticsHelper::CompleteLevel();
    AnalyticsHelper::FailLevel();
    EXPECT_TRUE(Progression().empty());
    EXPECT_FALSE(storage->store().Has(AnalyticsHelper::LevelKey));

    // Five calls give four lines: the first completion uses up the start and moves on to Level_2,
    // so the repeated completion is ignored, and the failure then belongs to Level_2.
    AnalyticsHelper::StartLevel();
    AnalyticsHelper::CompleteLevel();
    AnalyticsHelper::CompleteLevel();
    AnalyticsHelper::StartLevel();
    AnalyticsHelper::FailLevel();
    const auto lines = Progression();
    ASSERT_EQ(lines.size(), 4u);
    const std::pair<const char*, const char*> expected[] = {
        {"start", "Level_1"}, {"complete", "Level_1"}, {"start", "Level_2"}, {"fail", "Level_2"}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["status"], expected[i].first);
        EXPECT_EQ(lines[i]["progression"], Json::array({"Game", expected[i].second}));
    }
    // Only the one counted completion moved the index; the failure left it where it was.
    EXPECT_EQ(AnalyticsHelper::GetCurrentLevelIndex(), 2);
}

TEST_F(Analytics, InitReportsAnAppActivationOnceTheSocialKitIsUp) {
    AnalyticsHelper::Init();
    world.Frame(1.0f / 60);
    const auto social = gametest::ReadJsonLines(dir.path() / "analytics" / "social.jsonl");
    ASSERT_EQ(social.size(), 2u);
    EXPECT_EQ(social[0]["event"], "initialise");
    EXPECT_EQ(social[1]["event"], "app_activation");
    // The second call adds a single line, the activation: the kit is not initialised again, and no
    // frame has to pass first.
    AnalyticsHelper::Init();
    EXPECT_EQ(gametest::ReadJsonLines(dir.path() / "analytics" / "social.jsonl").size(), 3u)
        << "an initialised kit is told at once";
}
