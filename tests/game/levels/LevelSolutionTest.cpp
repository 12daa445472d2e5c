#include "engine/data/DataValue.h"
#include "game/levels/Ball.h"
#include "tests/game/levels/LevelPlayer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using namespace game;
using leveltest::LevelPlayer;

namespace {

// Every level file there is: a pack of levels may be made while the one before it is still
// being laid out, so the numbers need not run without a gap.
constexpr int kHighestLevelFile = 200;

std::vector<int> LevelFiles() {
    std::vector<int> out;
    for (int n = 1; n <= kHighestLevelFile; ++n)
        if (std::filesystem::exists(LevelPlayer::ContentRoot() / ("levels/Level_" + std::to_string(n) + ".json")))
            out.push_back(n);
    return out;
}

std::vector<int> LevelsWithAMistake() {
    std::vector<int> out;
    for (int n : LevelFiles()) {
        const auto file = LevelPlayer::ContentRoot() / ("levels/Level_" + std::to_string(n) + ".json");
        if (pb::DataDocument::Load(file, file.string()).root().Has("mistake")) out.push_back(n);
    }
    return out;
}

// Below a few pixels a second: still to the eye.
constexpr float kStill = 0.15f;

class LevelSolution : public ::testing::TestWithParam<int> {};
class LevelMistake : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(LevelSolution, TheRecordedSolutionWins) {
    LevelPlayer player(GetParam());
    const leveltest::LevelResult r = player.PlaySolution();
    EXPECT_EQ(r.result, WinConditions::Win) << "level " << GetParam() << ": " << r.inPot << "/" << r.maxBalls
                                            << " in the pot after " << r.frames << " frames";
    EXPECT_GE(r.stars, 1);
}

TEST_P(LevelSolution, WithoutATouchTheBallsSettleAndNoneReachesThePot) {
    LevelPlayer player(GetParam());
    const leveltest::LevelResult r = player.PlayIdle(12);
    EXPECT_EQ(r.inPot, 0) << "level " << GetParam();
    EXPECT_NE(r.result, WinConditions::Win);
    for (const auto& b : player.scene().Balls) {
        if (const Ball* ball = b.Get()) {
            EXPECT_LT(ball->Velosity(), kStill) << "level " << GetParam() << ": a ball creeps at ("
                                               << ball->transform().position().x << ", "
                                               << ball->transform().position().y << ")";
        }
    }
}

TEST_P(LevelMistake, TheRecordedMistakeLoses) {
    LevelPlayer player(GetParam());
    const leveltest::LevelResult r = player.PlayRecorded("mistake");
    EXPECT_EQ(r.result, WinConditions::Lose) << "level " << GetParam() << ": " << r.inPot << "/" << r.maxBalls;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelSolution, ::testing::ValuesIn(LevelFiles()));
INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelMistake, ::testing::ValuesIn(LevelsWithAMistake()));
