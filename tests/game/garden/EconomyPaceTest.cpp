// The garden's pace, measured the way docs/economy.md measures it: the first pack, the first
// visit, then the garden bot at home in the garden. The bands come from the doc itself, so the
// curve and what is written about it cannot drift apart.
#include "game/tools/GardenPace.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/FullGameWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct Band {
    double from = 0;
    double to = 0;
};

/// The "| shop level | band (min) |" table of docs/economy.md: level → band.
std::map<int, Band> DocumentedBands() {
    std::ifstream in(gametest::ContentRoot().parent_path() / "docs" / "economy.md");
    std::stringstream text;
    text << in.rdbuf();
    std::map<int, Band> bands;
    bool inTable = false;
    std::string line;
    // Rows like "| 4 | 10–17 |" (an en dash or a hyphen).
    const std::regex row(R"(^\|\s*(\d+)\s*\|\s*([0-9.]+)\s*(?:–|-)\s*([0-9.]+)\s*\|\s*$)");
    while (std::getline(text, line)) {
        if (line.rfind("| shop level | band (min) |", 0) == 0) inTable = true;
        else if (inTable && line.rfind("|", 0) != 0) break;
        std::smatch m;
        if (inTable && std::regex_match(line, m, row)) bands[std::stoi(m[1])] = {std::stod(m[2]), std::stod(m[3])};
    }
    return bands;
}

/// Garden minutes between two days: 0 without the daily gift; 8 claims one a day as if every
/// eight minutes of play were a day of their own, far more gifts per minute than any player
/// gets, so the band holds for every real rhythm.
class EconomyPace : public ::testing::TestWithParam<double> {};

TEST_P(EconomyPace, EachShopLevelComesWithinItsDocumentedBand) {
    const std::map<int, Band> bands = DocumentedBands();
    ASSERT_GE(bands.size(), 3u) << "docs/economy.md has the band table";
    double longest = 0;
    for (const auto& [level, band] : bands) longest = std::max(longest, band.to);

    fullgame::FullGameWorld w;
    ASSERT_TRUE(w.Launch());
    ::testing::internal::CaptureStdout(); // the bot's running commentary
    const std::vector<game::PaceMark> marks =
        game::MeasureGardenPace(*w.world, longest + 1, [&w] { w.Step(); return true; }, GetParam());
    ::testing::internal::GetCapturedStdout();
    ASSERT_FALSE(marks.empty()) << "the garden was reached";

    std::map<int, double> reached;
    for (const game::PaceMark& m : marks)
        if (m.newType < 0 && !reached.count(m.shopLevel)) reached[m.shopLevel] = m.minutes;
    for (const auto& [level, band] : bands) {
        SCOPED_TRACE("shop level " + std::to_string(level));
        ASSERT_TRUE(reached.count(level)) << "not reached within " << longest + 1 << " minutes";
        EXPECT_GE(reached[level], band.from) << "too fast: the unlocks would come in a heap";
        EXPECT_LE(reached[level], band.to) << "too slow: nothing new for too long";
    }
}

INSTANTIATE_TEST_SUITE_P(DailyGift, EconomyPace, ::testing::Values(0.0, 8.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param > 0 ? "ClaimedEveryDay" : "Without";
                         });

} // namespace
