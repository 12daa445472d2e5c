/*
 * Turns a solver's text report into a bar chart saved as a PNG. ReadRatings parses the text into
 * one record per rating line; RunCurvePlot loads the file, calls it and draws the result into one
 * in-memory image. Drawing order matters, since later shapes cover or blend over earlier ones:
 * background, grid, bars with their marks, staircase, then the base line. A file that cannot be
 * read, input without ratings, a missing font or a failed write ends with exit code 1.
 */
#include "game/tools/CurvePlot.h"

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace game {
namespace {

// At least 34 px a level, so two-digit numbers keep apart under sixty bars and more.
constexpr int kMinWidth = 1800, kSlot = 34, kHeight = 900;
// The margins leave a plot 900 - 120 - 150 = 630 px high whose bottom edge lies at y = 750; y
// grows downwards.
constexpr int kLeft = 110, kRight = 90, kTop = 120, kBottom = 150;

// The box is half open, so column x1 and row y1 are not painted. It is clipped to the image, so
// its corners may lie outside.
void FillBox(pb::Image& img, int x0, int y0, int x1, int y1, const glm::vec4& c) {
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) img.BlendPixel(x, y, c);
}

/// The bar's colour by the moves a win takes: light for one, deep for five or more.
glm::vec4 MovesColour(int moves) {
    static const glm::vec4 shades[] = {{0.72f, 0.86f, 0.98f, 1}, {0.45f, 0.70f, 0.95f, 1}, {0.25f, 0.52f, 0.88f, 1},
                                       {0.16f, 0.36f, 0.74f, 1}, {0.10f, 0.22f, 0.55f, 1}, {0.06f, 0.13f, 0.38f, 1}};
    // The clamp keeps the index within the six shades: 7 moves look like 5, and a negative count
    // like 0.
    return shades[std::clamp(moves, 0, 5)];
}

} // namespace

std::vector<LevelRating> ReadRatings(const std::string& text) {
    std::vector<LevelRating> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        LevelRating r;
        char needs[256] = {0};
        // Four matches are enough, because the needs text may be absent and then stays empty. The
        // limit of 255 leaves room for the terminating zero.
        if (std::sscanf(line.c_str(), "rating %d: moves %d tolerance %f share %f needs %255[^\n]", &r.level, &r.moves,
                        &r.tolerance, &r.share, needs) < 4)
            continue;
        // A text that starts with a dash is stored as empty, so no tag is drawn for it later.
        r.needs = needs[0] == '-' ? "" : needs;
        out.push_back(r);
    }
    // The steps of the scale are the designer's reading of the figures, kept beside them.
    std::istringstream again(text);
    // The second pass lets a step line stand before or after its rating. If a level has several
    // step lines, the last one wins.
    while (std::getline(again, line)) {
        int level = 0, step = 0;
        if (std::sscanf(line.c_str(), "step %d: %d", &level, &step) != 2) continue;
        // Clamping turns a step of 0 into 1 and 9 into 5, which keeps 0 for levels without a step
        // line.
        for (LevelRating& r : out)
            if (r.level == level) r.step = std::clamp(step, 1, 5);
    }
    return out;
}

int RunCurvePlot(const std::string& ratingsFile, const std::string& png) {
    std::ifstream in(ratingsFile);
    if (!in) {
        std::fprintf(stderr, "plot-curve: cannot read %s\n", ratingsFile.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<LevelRating> levels = ReadRatings(text.str());
    // The slot width further down divides by the number of levels, so an empty list has to stop
    // here.
    if (levels.empty()) {
        std::fprintf(stderr, "plot-curve: %s holds no \"rating N: ...\" line of --solve-level\n", ratingsFile.c_str());
        return 1;
    }
    const auto font = pb::Font::Default(false);
    const auto bold = pb::Font::Default(true);
    if (!font || !bold) {
        std::fprintf(stderr, "plot-curve: the DejaVu fonts were not found\n");
        return 1;
    }
    const bool steps = std::any_of(levels.begin(), levels.end(), [](const LevelRating& r) { return r.step > 0; });
    // Up to 47 levels fit the minimum width (200 + 34 * 47 = 1798); 60 levels widen the image to
    // 2240 px.
    const int width = std::max(kMinWidth, kLeft + kRight + kSlot * int(levels.size()));
    pb::Image img(width, kHeight);
    img.Fill({1, 1, 1, 1});
    const glm::vec4 ink{0.16f, 0.2f, 0.3f, 1}, grid{0.88f, 0.9f, 0.94f, 1}, warm{0.93f, 0.36f, 0.25f, 1};
    bold->Paint(img, "How hard each level is: the share of random plays that lose", {float(kLeft), 56}, 34, ink);
    font->Paint(img,
                steps ? "bar colour: the moves a win takes (light 1 ... deep 5);  red mark: a win survives no more than ±0.5 s;  "
                        "black line: the level's step, 1 to 5"
                      : "bar colour: the moves a win takes (light 1 ... deep 5);  red mark: a winning play survives no more than ±0.5 s",
                {float(kLeft), 96}, 22, ink);
    const int plotW = width - kLeft - kRight, plotH = kHeight - kTop - kBottom, baseY = kTop + plotH;
    for (int i = 0; i <= 4; ++i) {
        const int y = baseY - plotH * i / 4;
        FillBox(img, kLeft, y, kLeft + plotW, y + 1, grid);
        font->Paint(img, fmt::format("{:.2f}", i / 4.0), {float(kLeft - 70), float(y + 7)}, 20, ink);
    }
    const float slot = float(plotW) / float(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelRating& r = levels[i];
        // 15% of the slot stays free on either side. With 20 levels a slot is 80 px, so the first
        // bar runs from x = 122 to 178.
        const int x0 = kLeft + int(slot * float(i) + slot * 0.15f), x1 = kLeft + int(slot * float(i + 1) - slot * 0.15f);
        // A share of 0.25 gives 630 * 0.75, cut to 472 px. The bar is drawn at least 2 px high, so
        // a share of 1 still shows.
        const int h = int(float(plotH) * std::clamp(1.0f - r.share, 0.0f, 1.0f));
        FillBox(img, x0, baseY - std::max(h, 2), x1, baseY, MovesColour(r.moves));
        if (r.tolerance <= 0.5f)
            FillBox(img, x0, baseY - std::max(h, 2) - 12, x1, baseY - std::max(h, 2) - 4, warm);
        const std::string number = std::to_string(r.level);
        const float nx = float(x0 + x1) / 2 - float(number.size()) * 6.0f;
        font->Paint(img, number, {nx, float(baseY + 28)}, 20, ink);
        if (!r.needs.empty()) {
            // The move kinds, one letter each, under the level number.
            std::string tag;
            // Letters come in this fixed order whatever the order in the text: "timed, hold" gives
            // "HT".
            if (r.needs.find("two fingers") != std::string::npos) tag += "2";
            if (r.needs.find("hold") != std::string::npos) tag += "H";
            if (r.needs.find("timed") != std::string::npos) tag += "T";
            if (r.needs.find("gate") != std::string::npos) tag += "G";
            font->Paint(img, tag, {float(x0 + x1) / 2 - float(tag.size()) * 6.0f, float(baseY + 54)}, 18, warm);
        }
    }
    if (steps) {
        // The staircase: each level's step as a line over its bar, step 5 at the top.
        const glm::vec4 stair{0.1f, 0.1f, 0.12f, 0.9f};
        // -1 means there is no previous step to join. Real heights lie between 120 (step 5) and
        // 624 (step 1), so they cannot clash with it.
        int lastY = -1;
        for (size_t i = 0; i < levels.size(); ++i) {
            if (levels[i].step <= 0) {
                lastY = -1;
                continue;
            }
            const int x0 = kLeft + int(slot * float(i)), x1 = kLeft + int(slot * float(i + 1));
            const int y = baseY - plotH * levels[i].step / 5;
            FillBox(img, x0, y - 2, x1, y + 2, stair);
            // The riser joins this step to its left neighbour's; after a level without a step it
            // is left out and the line has a gap.
            if (lastY >= 0)
                FillBox(img, x0 - 2, std::min(lastY, y) - 2, x0 + 2, std::max(lastY, y) + 2, stair);
            lastY = y;
        }
        for (int s = 1; s <= 5; ++s)
            font->Paint(img, fmt::format("step {}", s), {float(kLeft + plotW + 8), float(baseY - plotH * s / 5 + 6)}, 18, stair);
    }
    FillBox(img, kLeft, baseY, kLeft + plotW, baseY + 2, ink);
    font->Paint(img, "level;  under it what its best play needs: 2 two fingers, H a held shutter, T a timed tap, G one half of a gate",
                {float(kLeft), float(baseY + 100)}, 22, ink);
    if (!img.WritePng(png)) return 1;
    std::printf("plot-curve: %zu level(s) drawn into %s\n", levels.size(), png.c_str());
    return 0;
}

} // namespace game
