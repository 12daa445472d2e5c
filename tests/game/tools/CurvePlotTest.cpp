// The curve chart reads the solver's own rating lines, whatever else its output holds.
#include "game/tools/CurvePlot.h"

#include <gtest/gtest.h>

TEST(CurvePlot, ReadsTheSolversRatingLinesAndSkipsTheRest) {
    // Seven lines hold three ratings. The copy of rating 7 behind a log prefix does not count
    // because it does not start the line, and the last line has no number for its level.
    const std::string output = "solve-level 7: 3 move(s) (pull #left, ...)\n"
                               "  wins: 0.8s pull #left with #right (two fingers)\n"
                               "rating 7: moves 2 tolerance 1.2 share 0.405 needs two fingers\n"
                               "[22:01:00.000] [info] rating 7: moves 2 tolerance 1.2 share 0.405 needs two fingers\n"
                               "rating 8: moves 2 tolerance 0.3 share 0.040 needs timed tap\n"
                               "rating 9: moves 2 tolerance 1.2 share 0.680 needs -\n"
                               "rating x: moves nothing\n";
    const auto r = game::ReadRatings(output);
    ASSERT_EQ(r.size(), 3u) << "a log line repeating a rating is not a second level";
    EXPECT_EQ(r[0].level, 7);
    EXPECT_EQ(r[0].moves, 2);
    EXPECT_FLOAT_EQ(r[0].tolerance, 1.2f);
    EXPECT_NEAR(r[0].share, 0.405f, 1e-6f);
    // The need is the rest of the line, spaces included, not just one word.
    EXPECT_EQ(r[0].needs, "two fingers");
    EXPECT_EQ(r[1].needs, "timed tap");
    EXPECT_EQ(r[2].needs, "") << "'-' is nothing needed";
}

TEST(CurvePlot, TakesEachLevelsStepFromItsStepLine) {
    // The steps come after the ratings and in another order, so they must be matched by level: 7
    // gets 2 and 8 gets 5. Step 9 has no rating to belong to and is dropped.
    const auto r = game::ReadRatings("rating 7: moves 2 tolerance 1.2 share 0.405 needs two fingers\n"
                                     "rating 8: moves 2 tolerance 0.3 share 0.040 needs timed tap\n"
                                     "step 8: 5\n"
                                     "step 7: 2\n"
                                     "step 9: 4\n");
    ASSERT_EQ(r.size(), 2u) << "a step line without its rating line is no level";
    EXPECT_EQ(r[0].step, 2) << "a step line may stand anywhere";
    EXPECT_EQ(r[1].step, 5);
    // Zero therefore means that the step is unknown.
    EXPECT_EQ(game::ReadRatings("rating 7: moves 2 tolerance 1.2 share 0.405 needs -\n")[0].step, 0) << "no line, no step";
}
