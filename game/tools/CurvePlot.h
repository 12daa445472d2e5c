#pragma once
#include <string>
#include <vector>

namespace game {

/// One level's figures from the solver's rating line.
struct LevelRating {
    int level = 0;
    int moves = 0;
    float tolerance = 0;
    float share = 0;
    std::string needs;
};

/// The "rating N: moves M tolerance T share S needs K" lines of `--solve-level` output, in
/// the order they stand; other lines are skipped.
std::vector<LevelRating> ReadRatings(const std::string& text);

/// --plot-curve RATINGS PNG: draws the curve of the levels' figures (how rarely random plays
/// win as bar heights, the moves as the bars' colour, tight timing marked) into a PNG, without
/// a window. Returns the exit code.
int RunCurvePlot(const std::string& ratingsFile, const std::string& png);

} // namespace game
