/*
 * Follows a SocialKit from a call made too early, through initialisation, to the lines it writes.
 * Initialize leaves the work to the next Update, which runs the callback once. The fixture's fixed
 * clock makes timestamps predictable, so the file can be compared as exact text.
 */
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "kits/social/SocialKit.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace pb;
using namespace pb::kits;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Social : public ::testing::Test {
protected:
    // -330 minutes is -5 h 30 min, written as "-05:30"; the half hour would expose an offset cut
    // to whole hours.
    Social() : clock(TimeSpan::FromMinutes(-330)) {
        folder = fs::temp_directory_path() / ("pinbloom-social-" + std::to_string(getpid()));
        // Clears leftovers of an earlier run with the same process id, which would add lines to
        // the comparison.
        fs::remove_all(folder);
        clock.Set(2026, 1, 2, 3, 4, 5);
    }
    ~Social() override { fs::remove_all(folder); }

    FakeDateTimeSource clock;
    fs::path folder;
};

} // namespace

TEST_F(Social, InitialisationCompletesOnTheNextUpdateThenActivationsAreRecorded) {
    SocialKit kit(folder, clock);
    int done = 0;
    {
        log::Capture capture;
        kit.ActivateApp();
        EXPECT_TRUE(capture.Contains("before initialisation"));
    }
    kit.Initialize([&] {
        ++done;
        // Recorded only if the kit already counts as initialised while its callback runs.
        kit.ActivateApp(); // what the game does from the callback
    });
    EXPECT_FALSE(kit.IsInitialized());
    EXPECT_EQ(done, 0);
    kit.Update(1 / 60.f);
    EXPECT_TRUE(kit.IsInitialized());
    EXPECT_EQ(done, 1);
    kit.Update(1 / 60.f);
    EXPECT_EQ(done, 1);

    // A second Initialize only calls back; "initialise" is recorded once.
    kit.Initialize([&] { ++done; });
    kit.Update(1 / 60.f);
    EXPECT_EQ(done, 2);
    const std::string time = R"({"time":"2026-01-02T03:04:05.000-05:30",)";
    // Two lines in all: the activation made before initialisation left none.
    EXPECT_EQ(
        ReadLines(folder / "social.jsonl"),
        (std::vector<std::string>{time + R"("event":"initialise"})", time + R"("event":"app_activation"})"}));
}
