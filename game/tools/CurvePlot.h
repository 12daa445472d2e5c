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
    /// The level's step on the difficulty scale of docs/levels.md (1 to 5), from a "step N: S"
    /// line beside the rating lines; 0 when there is none.
    int step = 0;
};

/// The "rating N: moves M tolerance T share S needs K" lines of `--solve-level` output, in
/// the order they stand, each with the step a "step N: S" line gives its level; other lines
/// are skipped.
std::vector<LevelRating> ReadRatings(const std::string& text);

/// --plot-curve RATINGS PNG: draws the curve of the levels' figures (how rarely random plays
/// win as bar heights, the moves as the bars' colour, tight timing marked) into a PNG, without
/// a window. Returns the exit code.
int RunCurvePlot(const std::string& ratingsFile, const std::string& png);

} // namespace game
