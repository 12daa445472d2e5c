/*
 * Turns the command line into an AppOptions and hands it to RunPinbloom, whose result becomes the
 * exit code. Options are bound to fields first, parsing then fills them, and only afterwards are
 * the values worked out that a binding cannot express, such as whether an option was given at all.
 * Range checks run on the argument text during parsing, so a refused value ends the program before
 * a data folder, log or window is touched.
 */
#include "app/AppOptions.h"
#include "app/Host.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <fmt/format.h>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A number a person can check: finite (CLI11's own ranges let "nan" through, since every
// comparison with it is false) and within bounds printed as written here.
CLI::Validator Between(double low, double high, bool lowIncluded, const char* unit) {
    // Built once and captured by value, because the validator runs during parsing, long after this
    // call has returned.
    const std::string bounds = fmt::format("{} {} and at most {}", lowIncluded ? "at least" : "above", low, high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0;
            try {
                size_t used = 0;
                // stod stops at the first character it cannot use, so "5s" yields 5 with used = 1.
                // Comparing that with the text's length of 2 refuses it instead of silently
                // dropping the "s".
                value = std::stod(text, &used);
                if (used != text.size()) throw std::invalid_argument(text);
            } catch (const std::exception&) {
                return fmt::format("'{}' is not a number of {}", text, unit);
            }
            // With lowIncluded false the low bound itself is refused: for "above 0 and at most
            // 100000", 0 fails and 0.5 passes. With it true, 0 passes.
            if (!std::isfinite(value) || value > high || (lowIncluded ? value < low : value <= low))
                return fmt::format("'{}' is not a number of {} {}", text, unit, bounds);
            // An empty string tells CLI11 that the value is accepted; other text is shown as the
            // error.
            return "";
        },
        fmt::format("{} {}", unit, bounds));
}

} // namespace

int main(int argc, char** argv) {
    // The options below keep references to these fields, so this object has to stay in place until
    // parsing is done.
    AppOptions o;
    // Ranges in the option's own type, so a refusal prints bounds a person can read.
    const CLI::Range kCount(0, std::numeric_limits<int>::max());
    const CLI::Range kWindowSide(1, 16384);
    CLI::App cli{"Pinbloom: pull the pins, fill the pot, grow a garden."};
    cli.add_flag("--headless", o.headless, "Run without a window or audio device, fixed 1/60 s frames");
    cli.add_option("--frames", o.frames, "Quit after N frames (0: run until closed)")->check(kCount);
    cli.add_option("--data-dir", o.dataDir, "Folder for the save, settings and logs");
    // The flag is set separately because 0 is a valid seed and also the field's default, so the
    // value alone cannot show that one was given.
    cli.add_option("--seed", o.seed, "Seed for every random choice (deterministic runs)")->each([&](const std::string&) {
        o.seedGiven = true;
    });
    cli.add_option("--lang", o.lang, "Language code to use instead of the system's (e.g. en, de)");
    cli.add_option("--scene", o.scene, "Load this scene file instead of the game (development)");
    cli.add_option("--screenshot", o.screenshot, "Write the last rendered frame to this PNG file on exit");
    cli.add_option("--shots", o.shotsDir, "Write a picture of every screen the run passes through into this folder");
    cli.add_option("--width", o.width, "Window width in pixels")->check(kWindowSide);
    cli.add_option("--height", o.height, "Window height in pixels")->check(kWindowSide);
    cli.add_flag("--print-save", o.printSave, "Print the saved record and exit");
    cli.add_flag("--reset-save", o.resetSave, "Clear the saved record and exit");
    cli.add_option("--render-sounds", o.renderSounds,
                   "Write every sound and the music as WAV files into this folder, print their measures and exit");
    // Kept as text because the option may come without a number; the loop after parsing converts
    // the entries.
    std::vector<std::string> checkArgs;
    auto* check = cli.add_option("--check-levels", checkArgs,
                                 "Replay the recorded solution of each level (all when none given) and exit");
    // Zero or more values; the -1 removes the upper limit.
    check->expected(0, -1);
    cli.add_option("--plot-curve", o.plotCurve,
                   "Draw the levels' figures (RATINGS: --solve-level output) as a chart into PNG and exit")
        ->expected(2)
        ->type_name("RATINGS PNG");
    cli.add_option("--level-sheet", o.levelSheet,
                   "Write the start frame of every level into one PNG (in a window or SDL_VIDEODRIVER=offscreen) and exit");
    cli.add_option("--jitter", o.jitter,
                   "With --check-levels: replay each solution with every move up to S seconds early or late, "
                   "drags of 0.07-0.35 s and frames of 30-120 Hz (seeded by --seed)")
        ->check(Between(0, 5, true, "seconds"));
    cli.add_option("--tries", o.tries, "With --check-levels --jitter: replays per level (default 20)")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--shot-at", o.shotAt,
                   "With --check-levels and --screenshot: also picture each level's replay at these seconds "
                   "after it was shown (FILE_L<level>_<seconds>.png; its mistake FILE_L<level>_mistake_<seconds>.png; "
                   "with --jitter every try, FILE_L<level>_t<try>_<seconds>.png, the mistake's m<try>)")
        ->expected(1, -1)
        ->check(Between(0, 3600, true, "seconds"));
    cli.add_flag("--check-content", o.checkContent,
                 "Check every table, level file and setting of the content folder and exit (1 on a problem)");
    // 0 passes the check but leaves the solver off, since RunPinbloom starts it only for a level
    // above 0.
    cli.add_option("--solve-level", o.solveLevel,
                   "Search level N's shortest winning plays on every core, rate its difficulty and exit")
        ->check(kCount);
    cli.add_flag("--solve-write", o.solveWrite, "With --solve-level: write the best play as the level's solution");
    cli.add_option("--solve-samples", o.solveSamples, "With --solve-level: random plays drawn for the difficulty figure")
        ->check(kCount);
    cli.add_option("--solve-workers", o.solveWorkers, "With --solve-level: worker processes (default: one per core)")
        ->check(CLI::Range(1, 256));
    // The empty group keeps this internal option out of the help text.
    cli.add_option("--solve-worker", o.solveWorker, "")->group("");
    cli.add_option("--autoplay", o.autoplay, "Play N levels through the whole game and exit")
        ->check(kCount);
    std::string pace;
    cli.add_option("--pace", pace,
                   "With --autoplay: \"human\" reads each level, plays at a hand's speed, watches the win card "
                   "and counts game minutes, interstitials and rating requests")
        ->check(CLI::IsMember({"fast", "human"}));
    cli.add_flag("--by-hints", o.byHints,
                 "With --check-levels: play every level only by the moves its hint button shows, at the hint's timing");
    cli.add_flag("--until-playable", o.untilPlayable,
                 "Quit at the first frame a level can be played, printing \"playable\" (start-up benchmarks)");
    // 0 is refused here because in the field it means "off".
    cli.add_option("--garden-pace", o.gardenPace,
                   "Play the first pack, then the garden for this many minutes; print when each shop level came")
        ->check(Between(0, 100000, false, "minutes"));
    cli.add_option("--daily-every", o.dailyEvery,
                   "With --garden-pace: a day passes every this many garden minutes and the daily gift is claimed")
        ->check(Between(0, 100000, false, "minutes"));
    // On a parse error or --help this macro returns from main, so the lines below see only
    // accepted options.
    CLI11_PARSE(cli, argc, argv);
    // An empty folder name would quietly mean the player's own folder.
    if (cli.count("--data-dir") > 0 && o.dataDir.empty()) {
        std::fprintf(stderr, "--data-dir: the folder name is empty\n");
        return 2;
    }
    // The number list is empty both when the option is missing and when it stands alone, so only
    // the count tells them apart.
    o.checkLevels = cli.count("--check-levels") > 0;
    o.humanPace = pace == "human";
    for (const std::string& a : checkArgs) {
        if (a.empty()) continue; // the option given without numbers: every level
        try {
            size_t used = 0;
            // "12x" gives n = 12 with used = 2 against a length of 3 and is refused, as is "0". A
            // number too large for int makes stoi throw, which ends in the same message.
            const int n = std::stoi(a, &used);
            if (used != a.size() || n < 1) throw std::invalid_argument(a);
            o.checkLevelNumbers.push_back(n);
        } catch (const std::exception&) {
            std::fprintf(stderr, "--check-levels: '%s' is not a level number (1 or more)\n", a.c_str());
            return 2;
        }
    }
    // The options are passed by reference and the host keeps that reference, so o must live until
    // this returns. argv[0] is where the search for the content folder starts.
    return RunPinbloom(o, argv[0]);
}
