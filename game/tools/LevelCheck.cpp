// --check-levels: every level's recorded solution must win and its mistake lose, once as
// recorded and, by hand, in many jittered tries.
#include "game/tools/LevelTools.h"

#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/tools/LevelReplay.h"
#include "game/services/KitServices.h"
#include "kits/consent/ConsentKit.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

namespace game {

using namespace replay;

namespace {

/// False, with a line naming the problem, when the level's recorded moves cannot be read.
bool Readable(const Recorded& recorded, int level) {
    if (recorded.error.empty()) return true;
    LevelResult r;
    r.note = recorded.error;
    Print(Line(level, r));
    return false;
}

/// One level of the plain check: its solution must win, its mistake (if any) lose.
bool CheckOnce(pb::World& world, GameC& game, int level, const AppFrame& runFrame, bool& quit) {
    const std::function<bool()> ownFrame = [&runFrame] { return runFrame(0); };
    const Recorded recorded = RecordedOf(world, level);
    if (!Readable(recorded, level)) return false;
    bool ok = true;
    for (const bool mistake : {false, true}) {
        if (mistake && recorded.mistake.empty()) break;
        if (!Settle(world, ownFrame)) return quit = true, false;
        gShots.next = 0;
        gShots.tag = mistake ? "mistake" : "";
        RequestLevel(game, level);
        Pacing own;
        const LevelResult r = PlayLevel(world, mistake ? recorded.mistake : recorded.solution, runFrame, nullptr, own);
        if (r.kind == LevelResult::Kind::Quit) return quit = true, false;
        const LevelResult::Kind wanted = mistake ? LevelResult::Kind::Lose : LevelResult::Kind::Win;
        std::string line = Line(level, r);
        if (mistake) line.insert(line.find(':'), " mistake");
        if (r.kind != wanted) line += mistake ? "  (the recorded mistake must lose)" : "";
        Print(line);
        ok = ok && r.kind == wanted;
        DismissRating(world, ownFrame, false);
    }
    return ok;
}

/// One level played only by what its hint button shows: it must win.
bool CheckByHints(pb::World& world, GameC& game, int level, const AppFrame& runFrame, bool& quit) {
    const std::function<bool()> ownFrame = [&runFrame] { return runFrame(0); };
    const Recorded recorded = RecordedOf(world, level);
    if (!Readable(recorded, level)) return false;
    if (!Settle(world, ownFrame)) return quit = true, false;
    RequestLevel(game, level);
    Pacing own;
    const LevelResult r = PlayLevel(world, recorded.solution, runFrame, nullptr, own, kSettleSeconds, true);
    if (r.kind == LevelResult::Kind::Quit) return quit = true, false;
    Print(Line(level, r) + "  by its hints");
    DismissRating(world, ownFrame, false);
    return r.kind == LevelResult::Kind::Win;
}

/// When a missed try made its moves, so it can be told from the recorded ones and replayed.
std::string MovesOf(const std::vector<SolutionStep>& steps) {
    std::string text = "  (moves";
    for (const SolutionStep& s : steps) text += fmt::format(" {:.2f} {}", s.time, s.target);
    return text + ")";
}

/// One level of the hand check: `tries` jittered replays of its solution, and of its mistake.
bool CheckByHand(pb::World& world, GameC& game, int level, const LevelCheckOptions& o, const AppFrame& runFrame,
                 bool& quit) {
    const std::function<bool()> ownFrame = [&runFrame] { return runFrame(0); };
    const Recorded recorded = RecordedOf(world, level);
    if (!Readable(recorded, level)) return false;
    const float spread = recorded.jitterLimit >= 0 ? std::min(o.jitter, recorded.jitterLimit) : o.jitter;
    const int tries = std::max(1, o.tries);
    int won = 0, lost = 0;
    int fewest = 0, most = 0;
    std::array<int, 4> stars{};
    std::vector<std::string> misses;
    for (const bool mistake : {false, true}) {
        if (mistake && recorded.mistake.empty()) break;
        for (int t = 0; t < tries; ++t) {
            // Each try draws from its own sequence: a level's tries are the same alone or in a run.
            pb::Random random(o.seed, (static_cast<uint64_t>(level) << 33) | (static_cast<uint64_t>(t) << 1) |
                                          static_cast<uint64_t>(mistake));
            const std::vector<SolutionStep> steps =
                JitterSteps(mistake ? recorded.mistake : recorded.solution, spread, random);
            Pacing pacing(random);
            if (!Settle(world, ownFrame)) return quit = true, false;
            gShots.next = 0;
            gShots.tag = fmt::format("{}{}", mistake ? 'm' : 't', t + 1);
            RequestLevel(game, level);
            const LevelResult r = PlayLevel(world, steps, runFrame, nullptr, pacing);
            if (r.kind == LevelResult::Kind::Quit) return quit = true, false;
            const bool win = r.kind == LevelResult::Kind::Win;
            if (mistake) {
                lost += r.kind == LevelResult::Kind::Lose;
                if (r.kind != LevelResult::Kind::Lose)
                    misses.push_back(fmt::format("mistake try {}: {}{}", t + 1, Line(level, r), MovesOf(steps)));
            } else {
                fewest = t == 0 ? r.frames : std::min(fewest, r.frames);
                most = std::max(most, r.frames);
                won += win;
                if (win) ++stars[static_cast<size_t>(std::clamp(r.stars, 0, 3))];
                else misses.push_back(fmt::format("try {}: {}{}", t + 1, Line(level, r), MovesOf(steps)));
            }
            DismissRating(world, ownFrame, false);
        }
    }
    const int needed = static_cast<int>(std::ceil(kHandCheckShare * static_cast<float>(tries) - 1e-4f));
    const bool ok = won >= needed && (recorded.mistake.empty() || lost >= needed);
    Print(fmt::format("level {}: won {}/{} at jitter {:.2f}, stars seen 1:{} 2:{} 3:{}, frames {}-{}{}  {}", level, won,
                      tries, spread, stars[1], stars[2], stars[3], fewest, most,
                      recorded.mistake.empty() ? "" : fmt::format("; mistake lost {}/{}", lost, tries),
                      ok ? "PASS" : "FAIL"));
    for (const std::string& m : misses) Print("    " + m);
    return ok;
}

} // namespace

int RunLevelCheck(pb::World& world, const LevelCheckOptions& options, const AppFrame& runFrame) {
    GameC* game = GameC::Instance();
    KitServices* kits = world.GetSystem<KitServices>();
    if (!game) {
        Print("check-levels: the game is not set up (no GameC)");
        return 1;
    }
    // The checker plays the levels, not the dialogs: the terms and consent are answered for it.
    if (kits) kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::AcceptAll);
    const SaveLoadData saved = game->SaveLoadSystem().Data();
    // The checker plays levels, not the garden: a finished pack in the record (restored below)
    // must not send the start-up there.
    game->SaveLoadSystem().Data().PuckLevelsComplite = 0;
    // Level numbers start at 1; a bare flag may arrive as a lone 0 from the command line.
    std::vector<int> list;
    for (int n : options.levels)
        if (n >= 1) list.push_back(n);
    if (list.empty()) list = AllLevels();
    const bool byHand = options.jitter > 0;
    // The checker tells what each replay did itself; the game's own story of a thousand
    // replays (levels loading, won, lost, stalled) goes to the log file only. Warnings still show.
    pb::log::SetConsoleLevel(pb::log::Level::Warning);
    int failed = 0;
    for (int level : list) {
        gShots = ShotPlan{options.byHints || options.shotFile.empty() ? std::vector<float>{} : options.shotAt,
                          options.shotFile, level};
        std::sort(gShots.at.begin(), gShots.at.end());
        bool quit = false;
        const bool ok = options.byHints ? CheckByHints(world, *game, level, runFrame, quit)
                        : byHand        ? CheckByHand(world, *game, level, options, runFrame, quit)
                                        : CheckOnce(world, *game, level, runFrame, quit);
        if (quit) break;
        failed += !ok;
    }
    pb::log::SetConsoleLevel(pb::log::Level::Info);
    const size_t passed = list.size() - static_cast<size_t>(failed);
    if (byHand && !options.byHints)
        Print(fmt::format("check-levels: {} of {} level(s) passed the hand check (jitter {:.2f}, {} tries, seed {}, "
                          "at least {:.0f} % needed)",
                          passed, list.size(), options.jitter, std::max(1, options.tries), options.seed,
                          kHandCheckShare * 100));
    else
        Print(fmt::format("check-levels: {} of {} level(s) won{}", passed, list.size(),
                          options.byHints ? " by their hints alone" : ""));
    game->SaveLoadSystem().Data() = saved;
    game->SetCoins(saved.Coins);
    game->SetLevel(saved.Level);
    return failed > 0 || list.empty() ? 1 : 0;
}

int RunLevelCheck(pb::World& world, const std::vector<int>& levels, const std::function<bool()>& runFrame) {
    LevelCheckOptions options;
    options.levels = levels;
    return RunLevelCheck(world, options, [&runFrame](float) { return runFrame(); });
}
} // namespace game
