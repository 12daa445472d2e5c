/*
 * Plays the level files and checks how they end: the recorded solution must win, an untouched
 * board must settle without a win, and a recorded mistake must lose. The level numbers come from
 * probing the content folder when the suites are registered, so a new file within the range is
 * tested without an edit here. A last test checks the replay itself, measuring one slide at three
 * frame rates.
 */
#include "engine/data/DataValue.h"
#include "engine/input/InputSystem.h"
#include "game/levels/Ball.h"
#include "game/tools/SolutionPlayer.h"
#include "tests/game/levels/LevelPlayer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using namespace game;
using leveltest::LevelPlayer;
using game::SolutionStep;

namespace {

// Every level file there is: a pack of levels may be made while the one before it is still
// being laid out, so the numbers need not run without a gap.
constexpr int kHighestLevelFile = 200;

// Gaps are skipped: with files 1, 2 and 4 the result is {1, 2, 4}. A file numbered above
// kHighestLevelFile goes untested.
std::vector<int> LevelFiles() {
    std::vector<int> out;
    for (int n = 1; n <= kHighestLevelFile; ++n)
        if (std::filesystem::exists(gametest::ContentRoot() / ("levels/Level_" + std::to_string(n) + ".json")))
            out.push_back(n);
    return out;
}

// Only the key's presence counts here; its steps are first read when the test plays them.
std::vector<int> LevelsWithAMistake() {
    std::vector<int> out;
    for (int n : LevelFiles()) {
        const auto file = gametest::ContentRoot() / ("levels/Level_" + std::to_string(n) + ".json");
        if (pb::DataDocument::Load(file, file.string()).root().Has("mistake")) out.push_back(n);
    }
    return out;
}

// Below a few pixels a second: still to the eye.
constexpr float kStill = 0.15f;

// Two fixtures let the suites take different lists: each level has a solution to play, but only
// some record a mistake.
class LevelSolution : public ::testing::TestWithParam<int> {};
class LevelMistake : public ::testing::TestWithParam<int> {};

} // namespace

// A run that times out returns None, so a solution that stalls fails here just as a lost one does.
TEST_P(LevelSolution, TheRecordedSolutionWins) {
    LevelPlayer player(GetParam());
    const leveltest::LevelResult r = player.PlaySolution();
    EXPECT_EQ(r.result, WinConditions::Win) << "level " << GetParam() << ": " << r.inPot << "/" << r.maxBalls
                                            << " in the pot after " << r.frames << " frames";
    EXPECT_GE(r.stars, 1);
}

// A loss or a timeout is accepted, only a win is not. Speeds are read where the run stopped, after
// 12 seconds or at an earlier verdict, and entries whose ball is gone are skipped.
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

// GoogleTest names these cases by position in the list, not by level: with files 1, 2 and 4, the
// case ending in /2 plays level 4. That is why the failure messages print the level number.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelSolution, ::testing::ValuesIn(LevelFiles()));
INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelMistake, ::testing::ValuesIn(LevelsWithAMistake()));

TEST(SolutionClock, ADragAndItsHoldLastTheirSecondsAtEveryFrameRate) {
    // The same slide at 30, 60 and 120 frames a second: the finger is down for the drag plus
    // the hold, in the world's seconds, give or take the frame it lifts in.
    for (const float hz : {30.0f, 60.0f, 120.0f}) {
        // The slide needs an object with the id "shutter" in level 3.
        LevelPlayer level(3);
        auto* input = level.world->GetSystem<pb::InputSystem>();
        SolutionStep slide{0.5f, "slide", "#shutter"};
        slide.amount = 2.4f;
        slide.drag = 0.2f;
        slide.hold = 0.5f;
        game::SolutionPlayer player({slide}, level.scene().gameObject());
        // -1 means not seen yet. The search covers three seconds, 90 frames at 30 Hz and 360 at
        // 120 Hz, and ends early once the finger lifts.
        double down = -1, up = -1;
        for (int f = 0; f < int(3 * hz) && up < 0; ++f) {
            player.Tick(*input, level.camera(), float(level.world->clock().time() - level.scene().shownAt));
            level.world->Frame(1.0f / hz);
            for (int i = 0; i < input->touchCount(); ++i) {
                const pb::TouchPhase phase = input->GetTouch(i).phase;
                if (phase == pb::TouchPhase::Began) down = level.world->clock().time();
                if (phase == pb::TouchPhase::Ended) up = level.world->clock().time();
            }
        }
        ASSERT_GE(down, 0) << hz << " Hz: the finger never went down";
        ASSERT_GE(up, 0) << hz << " Hz: the finger never lifted";
        // 0.2 s of drag plus 0.5 s of hold make 0.7 s. At 30 Hz the upper limit is 0.7 + 0.0333 +
        // 0.0001, about 0.733 s.
        EXPECT_GE(up - down, 0.7 - 1e-4) << hz << " Hz";
        EXPECT_LE(up - down, 0.7 + 1.0 / hz + 1e-4) << hz << " Hz";
        // The step's 0.5 s counts from shownAt while down is plain clock time, so this bound also
        // needs the level to be shown at about time zero.
        EXPECT_LT(std::abs(down - 0.5), 1.0 / hz + 1e-4) << hz << " Hz: pressed at its time";
    }
}
