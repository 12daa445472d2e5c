/*
 * Runs the level tools against the complete game and checks their printed reports, exit codes and
 * effect on the saved record. The full-game tests launch the world, pass the tool a callback that
 * advances one frame, and capture its standard output. Others call ReadSolution and JitterSteps
 * directly, which need no world. The checker has to leave the player's record alone, whereas
 * autoplay makes real progress in it.
 */
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/services/AdsHelper.h"
#include "game/tools/LevelTools.h"
#include "game/tools/SolutionPlayer.h"
#include "tests/game/FullGameWorld.h"
#include "tests/game/GameTestSupport.h"

#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>
#include <cmath>
#include <gtest/gtest.h>
#include <regex>

using namespace game;
using ::testing::HasSubstr;

namespace {

/// The whole game, headless, set up the way the app sets it up, on a data folder of its own.
class FullGame : public ::testing::Test, public fullgame::FullGameWorld {
protected:
    FullGame() : FullGameWorld({.consentAnswersItself = true}) {}
    /// Runs a tool with the app's frame and returns what it printed.
    std::string Printed(const std::function<int()>& tool, int& code) {
        ::testing::internal::CaptureStdout();
        // The exit code goes out through the reference because the return value is the captured
        // text.
        code = tool();
        return ::testing::internal::GetCapturedStdout();
    }
    // Gives the tool control of time: the game advances one fixed step for each call the tool
    // makes.
    std::function<bool()> frame = [this] {
        Step();
        return true;
    };
};

} // namespace

// Winning level 1 would normally advance the level and count a pack win. Finding level 1 and a
// count of 0 afterwards shows that the checker put the record back.
TEST_F(FullGame, TheCheckerWinsLevelOneThroughTheRealFlowAndLeavesTheRecordAsItWas) {
    ASSERT_TRUE(Launch());
    int code = -1;
    const std::string out = Printed([&] { return RunLevelCheck(*world, {1}, frame); }, code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(level 1: WIN stars=[1-3] rate=[01]\.\d\d pot=\d+/\d+ frames=\d+)")))
        << out;
    EXPECT_EQ(GameC::Instance()->Level(), 1);
    EXPECT_EQ(GameC::Instance()->SaveLoadSystem().Data().PuckLevelsComplite, 0);
}

TEST_F(FullGame, ALevelWhoseSolutionDoesNotOpenItFailsTheCheck) {
    const std::filesystem::path content = dir.path() / "content";
    // The edit is made on a copy of the content, so other tests keep the real level.
    std::filesystem::copy(gametest::ContentRoot(), content, std::filesystem::copy_options::recursive);
    std::string level;
    {
        std::ifstream in(content / "levels/Level_1.json");
        level.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The last "solution" key is cut off together with everything after it, then an empty list and
    // the closing brace are written. This gives valid JSON only while the solution is the last
    // entry of the level object.
    const size_t at = level.rfind("\"solution\"");
    ASSERT_NE(at, std::string::npos);
    level = level.substr(0, at) + "\"solution\": []\n}\n";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Launch reads it.
    std::ofstream(content / "levels/Level_1.json") << level;

    ASSERT_TRUE(Launch(content));
    int code = -1;
    const std::string out = Printed([&] { return RunLevelCheck(*world, {1}, frame); }, code);
    EXPECT_EQ(code, 1);
    EXPECT_THAT(out, HasSubstr("level 1: NO RESULT"));
    EXPECT_THAT(out, HasSubstr("play never started"));
}

// Each bad solution breaks one rule: an unknown action, a target without "#", a time earlier than
// the step before, a finger value that is not accepted, and an unknown key. The error must name
// the content path given as the second argument, not just the real file, and the index of the step
// at fault. In the third case that is step 1, whose time of 1 follows 2.
TEST(LevelSolution, BadStepsAreNamedWithTheirFileAndPlace) {
    gametest::TempDir dir;
    const struct {
        const char* solution;
        const char* error;
    } cases[] = {
        {R"([{"time": 1, "action": "push", "target": "#pin"}])", "solution[0].action"},
        {R"([{"time": 1, "action": "tap", "target": "pin"}])", "solution[0].target"},
        {R"([{"time": 2, "action": "tap", "target": "#a"}, {"time": 1, "action": "tap", "target": "#b"}])",
         "solution[1].time"},
        {R"([{"time": 1, "action": "tap", "target": "#a", "finger": 2}])", "solution[0].finger"},
        {R"([{"time": 1, "action": "tap", "target": "#a", "speed": 2}])", "solution[0].speed"},
    };
    for (const auto& c : cases) {
        const auto file = dir.path() / "Level_9.json";
        std::ofstream(file) << R"({"objects": [], "solution": )" << c.solution << "}";
        try {
            ReadSolution(file.string(), "levels/Level_9.json");
            // Reached only when ReadSolution did not throw, which would mean a bad step was
            // accepted.
            ADD_FAILURE() << "accepted " << c.solution;
        } catch (const std::exception& e) {
            EXPECT_THAT(e.what(), HasSubstr("levels/Level_9.json")) << c.solution;
            EXPECT_THAT(e.what(), HasSubstr(c.error)) << e.what();
        }
    }
    // Two steps may share a time, as both do at 0.5; only going backwards is an error. The first
    // step has no amount and gets the default 0.4, which is unrelated to the hold of the second.
    // The second has no finger and gets -1.
    std::ofstream(dir.path() / "Level_9.json") << R"({"objects": [], "solution": [
        {"time": 0.5, "action": "pull", "target": "#pins/left", "finger": 1},
        {"time": 0.5, "action": "slide", "target": "#gate", "amount": -1.5, "hold": 0.4}]})";
    const auto steps = ReadSolution((dir.path() / "Level_9.json").string(), "levels/Level_9.json");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].amount, 0.4f) << "a pull travels two fifths of the pin unless told";
    EXPECT_EQ(steps[0].finger, 1);
    EXPECT_EQ(steps[1].amount, -1.5f);
    EXPECT_EQ(steps[1].finger, -1);
}

TEST_F(FullGame, TheBotAcceptsTheTermsThroughTheDialogPlaysAndContinuesFromTheWinScreen) {
    ASSERT_TRUE(Launch());
    int code = -1;
    // Capture starts after Launch, so the counts below cover the autoplay run and not the start-up
    // messages.
    pb::log::Capture log;
    const std::string out = Printed([&] { return RunAutoplay(*world, 1, frame); }, code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_THAT(out, HasSubstr("answering the terms of service dialog through its \"Accept\" button"));
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(autoplay level 1: WIN stars=[1-3] rate=[01]\.\d\d pot=\d+/\d+)")))
        << out;
    EXPECT_THAT(out, HasSubstr("next level=2"));
    // The report shows once on a terminal: on stdout, beside the game's own story at info; the
    // log file keeps its copy below the console's level.
    EXPECT_TRUE(log.Contains(pb::log::Level::Info, "Level 1 won:"));
    EXPECT_EQ(log.Count(pb::log::Level::Info, "autoplay"), 0u);
    EXPECT_TRUE(log.Contains(pb::log::Level::Debug, "autoplay level 1: WIN"));
    // Unlike the checker, autoplay leaves its progress in the record: level 1 is won, so the level
    // is 2 and the pack count 1.
    const SaveLoadData& record = GameC::Instance()->SaveLoadSystem().Data();
    EXPECT_TRUE(record.PrivacyAccepted);
    EXPECT_EQ(record.Level, 2);
    EXPECT_EQ(record.PuckLevelsComplite, 1);
    const auto events = gametest::ReadJsonLines(dir.path() / "analytics" / "events.jsonl");
    const auto start = std::find_if(events.begin(), events.end(), [](const auto& e) { return e["event"] == "level_start"; });
    ASSERT_NE(start, events.end());
    // The comparison is on the serialised text, so the order of the parameters matters as well as
    // their values.
    EXPECT_EQ((*start)["params"].dump(), R"({"level":1,"level_name":"Level_1","level_count":0,"level_diff":""})");
}

namespace {

/// The printed line of `level` in a checker's output ("level 6: ..."); empty when there is none.
std::string LineOf(const std::string& out, int level) {
    const std::regex line("(^|\n)(level " + std::to_string(level) + ": [^\n]*)");
    std::smatch m;
    return std::regex_search(out, m, line) ? m[2].str() : "";
}

} // namespace

TEST_F(FullGame, ALevelPlaysTheSameAloneAndAfterOtherLevels) {
    // Level 6 is first played alone (straight after start-up), then after two other levels:
    // the same frames and stars, though the physics, the camera and the flow ran in between.
    ASSERT_TRUE(Launch());
    int code = -1;
    const std::string alone = LineOf(Printed([&] { return RunLevelCheck(*world, {6}, frame); }, code), 6);
    ASSERT_EQ(code, 0) << alone;
    const std::string after = Printed([&] { return RunLevelCheck(*world, {2, 5, 6}, frame); }, code);
    // Requiring a win first keeps two identical failures, or two empty strings, from passing as
    // equal.
    ASSERT_THAT(alone, HasSubstr("level 6: WIN"));
    // The whole line is compared, so the rate and the pot count must agree as well as the frames
    // and stars.
    EXPECT_EQ(LineOf(after, 6), alone) << after;
}

// Three tries of level 4 are played with shifted steps. The pattern accepts any number of wins and
// either PASS or FAIL, because the subject is repeatability and not whether the level is
// forgiving. The exit code is dropped for the same reason.
TEST_F(FullGame, TheHandCheckRepeatsExactlyForASeedAndVariesWithIt) {
    ASSERT_TRUE(Launch());
    auto handCheck = [&](uint64_t seed) {
        LevelCheckOptions o;
        o.levels = {4};
        o.jitter = 0.15f;
        o.tries = 3;
        o.seed = seed;
        int code = -1;
        const std::string out = Printed([&] {
            return RunLevelCheck(*world, o, [this](float seconds) {
                // This callback receives a frame length; a value of zero or less falls back to a
                // sixtieth of a second.
                world->Frame(seconds > 0 ? seconds : 1.0f / 60);
                return true;
            });
        }, code);
        return out;
    };
    const std::string first = handCheck(7);
    EXPECT_TRUE(std::regex_search(first, std::regex(R"(level 4: won [0-3]/3 at jitter 0\.15, stars seen 1:\d 2:\d 3:\d, )"
                                                    R"(frames \d+-\d+; mistake lost [0-3]/3  (PASS|FAIL))")))
        << first;
    // The same seed must reproduce the complete output, while for another seed it is enough that
    // the line of level 4 differs.
    EXPECT_EQ(handCheck(7), first) << "the same seed, the same tries";
    EXPECT_NE(LineOf(handCheck(8), 4), LineOf(first, 4)) << "another seed moves the steps and the frames";
}

// The recorded times are chosen to strain the order. At a spread of 0.15, "#left" may land as late
// as 1.15 and "#right" as early as 0.87, so the second may have to be held back. The first step,
// at 0.05, could fall below zero, which the starting value of `previous` rules out. A spread of 0
// must return the recorded times.
TEST(HandJitter, StepsKeepTheirOrderStayWithinTheSpreadAndRepeatForASeed) {
    const std::vector<SolutionStep> recorded{
        {0.05f, "pull", "#start"}, {1.0f, "pull", "#left"}, {1.02f, "pull", "#right"}, {3.0f, "tap", "#cart"}};
    for (const float spread : {0.0f, 0.15f, 0.5f}) {
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            // Two generators with the same seed are needed because the first call advances `a`;
            // `b` still stands at the start of the same sequence.
            pb::Random a(seed, 3), b(seed, 3);
            const std::vector<SolutionStep> steps = JitterSteps(recorded, spread, a);
            ASSERT_EQ(steps.size(), recorded.size());
            float previous = 0;
            for (size_t i = 0; i < steps.size(); ++i) {
                EXPECT_GE(steps[i].time, previous) << "step " << i << " before the step ahead of it";
                // Held back by the step ahead, a step may be later than its own spread allows.
                EXPECT_LE(steps[i].time, std::max(recorded[i].time + spread, previous) + 1e-6f);
                EXPECT_GE(steps[i].time, recorded[i].time - spread - 1e-6f);
                EXPECT_GE(steps[i].drag, kHandDragMin);
                EXPECT_LE(steps[i].drag, kHandDragMax);
                EXPECT_EQ(steps[i].target, recorded[i].target);
                previous = steps[i].time;
            }
            const std::vector<SolutionStep> again = JitterSteps(recorded, spread, b);
            for (size_t i = 0; i < steps.size(); ++i) {
                EXPECT_EQ(again[i].time, steps[i].time);
                EXPECT_EQ(again[i].drag, steps[i].drag);
            }
        }
    }
}

// Left and right are 0.05 apart on different fingers and count as one gesture, so they share their
// shift and may differ only by the small wobble. If each moved freely within 0.3, their gap could
// grow by up to 0.6.
TEST(HandJitter, TheTwoFingersOfOneGestureMoveTogether) {
    SolutionStep left{1.0f, "pull", "#left"}, right{1.05f, "pull", "#right"}, later{2.0f, "pull", "#floor"};
    left.finger = 0;
    right.finger = 1;
    later.finger = 1; // a finger of its own but a second after: a move of its own
    const std::vector<SolutionStep> recorded{left, right, later};
    float widestLater = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        pb::Random random(seed, 3);
        const std::vector<SolutionStep> steps = JitterSteps(recorded, 0.3f, random);
        const float gap = steps[1].time - steps[0].time;
        EXPECT_GE(gap, 0.0f);
        EXPECT_LE(gap, 0.05f + kChordWobble + 1e-5f) << "seed " << seed << ": the fingers drifted apart";
        // Measures how far the gap before the last step strays from its recorded 0.95 (2.0 minus
        // 1.05) and keeps the largest value over the 60 seeds. A last step tied to the gesture
        // would stay close to 0.
        widestLater = std::max(widestLater, std::abs((steps[2].time - steps[1].time) - 0.95f));
    }
    EXPECT_GT(widestLater, 0.2f) << "a later move keeps its own full spread";
}

TEST_F(FullGame, MovesCountFromTheEndOfAnAdvertisementThatCoversANewLevel) {
    // From level 5 on, a won level is followed by an advertisement that is still up while the
    // next level is shown; the bot watches it to its end, and the level's moves must then keep
    // their spacing (pressed together, the second pin of level 5 is still locked).
    ASSERT_TRUE(Launch());
    int code = -1;
    // Going as far as level 6 gives two starts under an advertisement: level 5 after the win of
    // level 4, and level 6 after the win of level 5.
    const std::string out = Printed([&] { return RunAutoplay(*world, 6, frame); }, code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(autoplay level 5: WIN )"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(autoplay level 6: WIN )"))) << out;
}
