/*
 * Checks the two analytics kits by reading back the JSON lines they write, with a fake clock so
 * that the time stamps are known exactly. EventAnalytics collects events in memory and writes them
 * on SendNow or when it is destroyed, which is why tests close a scope before reading.
 * ProgressionAnalytics needs Initialize first and then writes each accepted event without a send.
 * Both have to survive a folder that cannot be written.
 */
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "kits/analytics/EventAnalytics.h"
#include "kits/analytics/ProgressionAnalytics.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace pb;
using namespace pb::kits;
namespace fs = std::filesystem;

namespace {

// A missing file gives an empty list, the same as an empty file, so tests that care about the
// difference ask fs::exists.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Analytics : public ::testing::Test {
protected:
    // The clock runs two hours ahead of UTC, which gives the +02:00 in the expected stamps.
    Analytics() : clock(TimeSpan::FromHours(2)) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name make the folder unique, and anything left there by an earlier
        // run is removed. The folder for the kit is not created, so the kit has to do that.
        root = fs::temp_directory_path() /
               ("pinbloom-analytics-" + std::to_string(getpid()) + "-" + test->name());
        fs::remove_all(root);
        folder = root / "analytics";
        clock.Set(2026, 3, 4, 5, 6, 7);
    }
    ~Analytics() override { fs::remove_all(root); }

    FakeDateTimeSource clock;
    fs::path root;
    fs::path folder;
};

} // namespace

TEST_F(Analytics, ParametersKeepTheirOrderAndTypesInTheFile) {
    {
        EventAnalytics kit(folder, clock);
        // Texts that look like numbers or booleans must stay texts; a string literal must not
        // become a bool.
        kit.LogEvent("level_finish", {{"level", 3},
                                      {"level_name", "Level_3"},
                                      {"zero", 0},
                                      {"negative", -2147483647 - 1},
                                      {"one_text", std::string("1")},
                                      {"true_text", "true"},
                                      {"first_start", true},
                                      {"off", false},
                                      {"empty", ""}});
        kit.LogEvent("tutorial");
        kit.SendNow();
    }
    EXPECT_EQ(
        ReadLines(folder / "events.jsonl"),
        (std::vector<std::string>{
            R"({"time":"2026-03-04T05:06:07.000+02:00","event":"level_finish","params":{"level":3,)"
            R"("level_name":"Level_3","zero":0,"negative":-2147483648,"one_text":"1","true_text":"true",)"
            R"("first_start":true,"off":false,"empty":""}})",
            R"({"time":"2026-03-04T05:06:07.000+02:00","event":"tutorial","params":{}})"}));
}

TEST_F(Analytics, BufferedEventsAreWrittenBySendNowAndOnDestructionEachOnce) {
    const fs::path file = folder / "events.jsonl";
    {
        EventAnalytics kit(folder, clock);
        kit.LogEvent("a", {{"n", 1}});
        clock.Advance(TimeSpan::FromSeconds(30)); // stamped when logged, not when sent
        EXPECT_FALSE(fs::exists(file));
        kit.SendNow();
        // These two are never sent by a call: they are still pending when the scope ends, and the
        // destructor writes them behind the first.
        kit.LogEvent("b", {{"n", 2}});
        kit.LogEvent("c", {{"n", 3}});
        ASSERT_EQ(ReadLines(file).size(), 1u);
        EXPECT_EQ(kit.PendingCount(), 2u);
    }
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> names;
    for (const auto& line : lines)
        names.push_back(nlohmann::json::parse(line)["event"]);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(nlohmann::json::parse(lines[0])["time"], "2026-03-04T05:06:07.000+02:00");
    // Logged after the clock moved on 30 s, from 05:06:07 to 05:06:37, while the first event keeps
    // its earlier stamp although it was sent later.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["time"], "2026-03-04T05:06:37.000+02:00");
}

TEST_F(Analytics, UnwritableFolderLogsOneErrorAndKeepsRunning) {
    fs::create_directories(root);
    // A plain file as a parent folder makes creating the path fail for any user, while a folder
    // without write permission would not stop root.
    std::ofstream(root / "blocker") << "a file where the folder should go";
    const fs::path blocked = root / "blocker" / "analytics";
    log::Capture capture;
    {
        EventAnalytics events(blocked, clock);
        ProgressionAnalytics progression(blocked, clock);
        progression.Initialize();
        for (int i = 0; i < 3; ++i) {
            events.LogEvent("level_start", {{"level", i}});
            events.SendNow();
            progression.AddProgressionEvent(ProgressionStatus::Start, {"Game", "Level_1"});
        }
        EXPECT_EQ(events.PendingCount(), 3u); // kept for a later try
    }
    // Counted after the scope has ended, so the kits' destructors are covered as well as the three
    // rounds.
    EXPECT_EQ(capture.Count("cannot write"), 2u); // one per file, however often it failed
    EXPECT_EQ(capture.Count("events.jsonl"), 1u);
}

TEST_F(Analytics, UnsentEventsBeyondTheCapDropTheOldest) {
    fs::create_directories(root);
    std::ofstream(root / "blocker") << "x";
    EventAnalytics kit(root / "blocker" / "analytics", clock);
    // Five more than the cap. The folder can't be written, so events can't leave the buffer that
    // way, and only dropping some keeps the count at the limit.
    for (int i = 0; i < int(EventAnalytics::MaxPending) + 5; ++i)
        kit.LogEvent("e", {{"i", i}});
    EXPECT_EQ(kit.PendingCount(), EventAnalytics::MaxPending);
}

TEST_F(Analytics, ProgressionLinesCarryStatusAndNamesAfterInitialize) {
    ProgressionAnalytics kit(folder, clock);
    {
        log::Capture capture;
        // Too early, so it is reported and not kept for later: Level_1 doesn't appear in the file
        // below.
        kit.AddProgressionEvent(ProgressionStatus::Start, {"Game", "Level_1"});
        EXPECT_TRUE(capture.Contains("before Initialize"));
    }
    kit.Initialize();
    kit.AddProgressionEvent(ProgressionStatus::Start, {"Game", "Level_3"});
    kit.AddProgressionEvent(ProgressionStatus::Complete, {"Game", "Level_3"});
    kit.AddProgressionEvent(ProgressionStatus::Fail, {"Game", "Level_4"});
    // An event without names writes no line, so three lines are expected from these four calls.
    kit.AddProgressionEvent(ProgressionStatus::Fail, {});
    const std::string time = R"({"time":"2026-03-04T05:06:07.000+02:00",)";
    EXPECT_EQ(ReadLines(folder / "progression.jsonl"),
              (std::vector<std::string>{time + R"("status":"start","progression":["Game","Level_3"]})",
                                        time + R"("status":"complete","progression":["Game","Level_3"]})",
                                        time + R"("status":"fail","progression":["Game","Level_4"]})"}));
}
