/*
 * Searches for the shortest ways to win a level by playing candidate move sequences, then measures
 * how forgiving their timing is and how often random play wins. MovesOf turns the loaded scene
 * into a move list, and a TriedPlay refers to that list by index, with the wait before each move.
 * Solve generates plays and hands them in batches to a callback, which RunLevelSolver answers with
 * Workers: processes of the same executable that end up in RunSolverWorker. Each worker loads the
 * level and builds the move list again, so both sides must derive the same moves in the same order
 * or the indexes name different controls.
 */
#include "game/tools/LevelSolver.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/LevelManager.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Magnet.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"
#include "game/tools/ToolOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <numeric>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to posix_spawn, so that workers run with this process's environment.
extern char** environ;

namespace game {

namespace {

void Say(const std::string& line) { PrintReport(line); }

/// "#a/b/c": the path from the level root down to `g`.
std::string PathFrom(const pb::GameObject& root, const pb::GameObject& g) {
    // Names are gathered from `g` upwards and then reversed. The root's own name is left out, so a
    // half named TapUp under Gate gives "#Gate/TapUp", and the root itself gives "#".
    std::vector<std::string> names;
    for (const pb::GameObject* o = &g; o && o != &root; o = o->parent()) names.push_back(o->name());
    std::reverse(names.begin(), names.end());
    std::string path = "#";
    for (size_t i = 0; i < names.size(); ++i) path += (i ? "/" : "") + names[i];
    return path;
}

/// Seconds between the two fingers of a two-finger move.
constexpr double kPartnerLag = 0.05;

/// The waits a move may follow: finer for a move whose moment matters.
const std::vector<float>& WaitsFor(const LevelMove& m, const SolverOptions& o) {
    // Returns a reference into `o`, so the options must outlive its use. A timed move falls back
    // to the ordinary waits when no timed ones are set.
    return m.timed && !o.timedWaits.empty() ? o.timedWaits : o.waits;
}

/// The moves a play may be made of beyond the forced first ones.
std::vector<int> Free(const std::vector<LevelMove>& moves) {
    // Holds indexes into `moves`, the form in which a TriedPlay stores its moves.
    std::vector<int> free;
    for (size_t i = 0; i < moves.size(); ++i)
        if (!moves[i].first) free.push_back(int(i));
    return free;
}

// The forced moves in list order, which every generated play starts with. The first comes at
// `firstMove`; `waits` is read only for a second forced move, so it may be empty when there is
// just one.
TriedPlay Opening(const std::vector<LevelMove>& moves, const SolverOptions& o) {
    TriedPlay p;
    for (size_t i = 0; i < moves.size(); ++i)
        if (moves[i].first) {
            p.moves.push_back(int(i));
            p.waits.push_back(p.moves.size() == 1 ? o.firstMove : o.waits.front());
        }
    return p;
}

std::string Describe(const std::vector<LevelMove>& moves, const TriedPlay& p) {
    std::string out;
    double t = 0;
    for (size_t i = 0; i < p.moves.size(); ++i) {
        // Waits are gaps between moves, so the running sum is the moment shown: waits of 1.0 and
        // 0.5 print as 1.0s and 1.5s.
        t += p.waits[i];
        const LevelMove& m = moves[size_t(p.moves[i])];
        out += fmt::format("{}{:.1f}s {} {}", i ? ", " : "", t, m.action, m.target);
        if (!m.partner.empty()) out += " with " + m.partner + " (two fingers)";
        if (m.action == "slide") out += fmt::format(" held {:.1f}s", m.hold);
    }
    return out;
}

// The text a play travels in to a worker, as index:wait pairs: "0:1.000 3:0.500". Waits are
// rounded to a thousandth of a second, and Decode must read the same form.
std::string Encode(const TriedPlay& p) {
    std::string s;
    for (size_t i = 0; i < p.moves.size(); ++i) s += fmt::format("{}{}:{:.3f}", i ? " " : "", p.moves[i], p.waits[i]);
    return s;
}

TriedPlay Decode(const std::string& line) {
    TriedPlay p;
    std::istringstream in(line);
    std::string item;
    while (in >> item) {
        const size_t colon = item.find(':');
        // An item without a colon is no index and wait pair, and is skipped.
        if (colon == std::string::npos) continue;
        p.moves.push_back(std::stoi(item.substr(0, colon)));
        p.waits.push_back(std::stof(item.substr(colon + 1)));
    }
    return p;
}

// Each name is a single word without spaces, because Workers::Play reads the result line back with
// `>>`.
const char* KindName(PlayOutcome::Kind k) {
    switch (k) {
    case PlayOutcome::Kind::Win: return "win";
    case PlayOutcome::Kind::Lose: return "lose";
    case PlayOutcome::Kind::NoResult: return "none";
    case PlayOutcome::Kind::Quit: return "quit";
    case PlayOutcome::Kind::NotStarted: break;
    }
    return "notstarted";
}

// The reverse of KindName. "notstarted" has no test of its own: it and any unknown word end at the
// last return.
PlayOutcome::Kind KindOf(const std::string& s) {
    if (s == "win") return PlayOutcome::Kind::Win;
    if (s == "lose") return PlayOutcome::Kind::Lose;
    if (s == "none") return PlayOutcome::Kind::NoResult;
    if (s == "quit") return PlayOutcome::Kind::Quit;
    return PlayOutcome::Kind::NotStarted;
}

// The level number first goes through SceneNumber, so the path is that of the scene the level
// plays. Without a game or a level manager the level count is taken as 1.
std::string LevelFile(pb::World& world, int level) {
    GameC* game = GameC::Instance();
    const LevelManager* levels = game ? game->LevelManager.Get() : nullptr;
    const int scene = LevelManager::SceneNumber(level, levels ? levels->MaxLevels : 1);
    return pb::SceneLoader::For(world).paths().Resolve(pb::SceneLoader::ScenePath("Level_" + std::to_string(scene))).string();
}

/// Replaces the "solution" list of a level file's text, keeping everything else as written.
bool WriteSolution(const std::string& file, const std::vector<SolutionStep>& steps) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // The file is edited as text, not parsed and written again, which is what keeps its layout. A
    // missing key leaves `open` at npos too, so both failures return before anything is written.
    const size_t key = text.find("\"solution\"");
    const size_t open = key == std::string::npos ? key : text.find('[', key);
    if (open == std::string::npos) return false;
    // Counts nested brackets to find the one closing the list: in "[[1],[2]]" the depth returns to
    // 0 only at the last bracket.
    int depth = 0;
    size_t close = open;
    for (; close < text.size(); ++close) {
        if (text[close] == '[') ++depth;
        if (text[close] == ']' && --depth == 0) break;
    }
    if (close >= text.size()) return false;
    std::string list = "[\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        const SolutionStep& s = steps[i];
        list += fmt::format("    {{\"time\": {:.2f}, \"action\": \"{}\", \"target\": \"{}\"", s.time, s.action, s.target);
        // Only steps with a finger set carry the field; StepsOf sets 0 and 1 for the two halves of
        // a two-finger move.
        if (s.finger >= 0) list += fmt::format(", \"finger\": {}", s.finger);
        if (s.action == "slide") list += fmt::format(", \"amount\": {:.2f}, \"hold\": {:.2f}", s.amount, s.hold);
        list += i + 1 < steps.size() ? "},\n" : "}\n";
    }
    list += "  ]";
    // The replaced range includes both old brackets, since `list` brings its own.
    text.replace(open, close - open + 1, list);
    // Opening truncates the file, so it comes only after the new text is complete in memory.
    std::ofstream out(file, std::ios::trunc);
    out << text;
    return bool(out);
}

/// Plays a batch on worker processes, a share each, every one with its own game world.
class Workers {
  public:
    // At least one worker is kept, or a batch would be left unplayed.
    Workers(std::string exe, int level, int count, std::filesystem::path dir)
        : exe_(std::move(exe)), level_(level), count_(std::max(1, count)), dir_(std::move(dir)) {}

    // Writes a task file per worker, starts them all, waits for them, then gathers their result
    // files. It blocks until every started worker has exited. Results are placed by index, so
    // `out` lines up with `plays`; a play without a result line keeps a default PlayOutcome.
    std::vector<PlayOutcome> Play(const std::vector<TriedPlay>& plays) {
        std::vector<PlayOutcome> out(plays.size());
        // No more workers than plays, so none starts with an empty share.
        const int n = std::min<int>(count_, int(plays.size()));
        std::vector<pid_t> pids;
        for (int w = 0; w < n; ++w) {
            const std::filesystem::path tasks = dir_ / fmt::format("batch{}-worker{}.txt", batch_, w);
            std::ofstream f(tasks);
            f << level_ << "\n";
            // Plays are dealt out in turn: with 5 plays and 2 workers, the first gets 0, 2 and 4,
            // the second 1 and 3. The index goes along so that the answer finds its place again.
            for (size_t i = size_t(w); i < plays.size(); i += size_t(n)) f << i << "\t" << Encode(plays[i]) << "\n";
            // Closing flushes the tasks to disk before the worker that reads them is started.
            f.close();
            // A fresh data folder each run: a worker must not start from what an earlier one saved.
            const std::string data = (dir_ / fmt::format("data{}-{}", batch_, w)).string();
            const std::string file = tasks.string();
            std::vector<std::string> args = {exe_, "--headless", "--data-dir", data, "--solve-worker", file};
            // argv points into the strings of `args`, which must stay alive and unchanged until
            // the spawn call. The list has to end in a null pointer.
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t pid = 0;
            // A worker that could not be started is not waited for; its plays simply have no
            // results.
            if (posix_spawn(&pid, exe_.c_str(), nullptr, nullptr, argv.data(), environ) == 0) pids.push_back(pid);
        }
        // The waiting begins only after every worker is started, so they run side by side. The
        // exit status is not looked at: the result files tell what was played.
        for (pid_t pid : pids) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        for (int w = 0; w < n; ++w) {
            std::ifstream f(dir_ / fmt::format("batch{}-worker{}.txt.out", batch_, w));
            std::string line;
            while (std::getline(f, line)) {
                std::istringstream in(line);
                size_t index = 0;
                std::string kind;
                PlayOutcome o;
                // Skips lines that do not parse in full, and indexes that would fall outside this
                // batch.
                if (!(in >> index >> kind >> o.stars >> o.simulated) || index >= out.size()) continue;
                o.kind = KindOf(kind);
                out[index] = o;
            }
        }
        // A new number for each batch keeps its task files, result files and data folders apart
        // from those of earlier calls.
        ++batch_;
        return out;
    }

  private:
    std::string exe_;
    int level_;
    int count_;
    // Created and removed by RunLevelSolver; it must exist for as long as Play is called.
    std::filesystem::path dir_;
    int batch_ = 0;
};

} // namespace

// The moment the last move begins, as the waits are gaps. Hold times and the lag of a second
// finger are not counted.
double TriedPlay::EndTime() const {
    return std::accumulate(waits.begin(), waits.end(), 0.0);
}

// Lists everything a player can do in the level: the start pin, the listed controls, the unlisted
// ones, then the pairs of pins. The order is part of the exchange with the workers, because plays
// name moves by their position here.
std::vector<LevelMove> MovesOf(const BallGameScene& scene) {
    std::vector<LevelMove> moves;
    const pb::GameObject& root = scene.gameObject();
    // Marked as first, with one use: Opening puts it at the head of every play, and Free leaves it
    // out of the choices.
    if (const Pin* start = scene.StartPin.Get()) moves.push_back({"pull", PathFrom(root, start->gameObject()), 0, 0, 1, true});
    std::vector<std::string> pins;
    // The level's control list first, then any control it does not list (a shutter that is
    // never locked need not be), in the order they stand in the level.
    std::vector<const GameElement*> controls;
    for (const auto& h : scene.Controls)
        if (const GameElement* c = h.Get()) controls.push_back(c);
    std::vector<GameElement*> all;
    const_cast<pb::GameObject&>(root).GetComponentsInChildren(all, false);
    const Pin* startPin = scene.StartPin.Get();
    for (const GameElement* c : all) {
        const pb::GameObject& g = c->gameObject();
        const bool control = g.GetComponent<Pin>() || g.GetComponent<Zaslon>() || g.GetComponent<Vagon>() ||
                             g.GetComponent<CircleGate>() || g.GetComponent<Switch>() ||
                             g.GetComponent<CircleRotate>() || g.GetComponent<Magnet>() || g.GetComponent<Platform>();
        // The start pin already has its forced move above and must not be offered again as a free
        // one.
        if (!control || (startPin && &startPin->gameObject() == &g)) continue;
        // A part of another control (a cart's floor) is worked through that control.
        bool part = false;
        for (const pb::GameObject* up = g.parent(); up && up != &root; up = up->parent())
            part = part || up->GetComponent<GameElement>() != nullptr;
        if (part) continue;
        // An object may carry several GameElement components. Only the one GetComponent returns
        // stands for it, so the object is taken once.
        if (static_cast<const void*>(g.GetComponent<GameElement>()) != static_cast<const void*>(c)) continue;
        bool listed = false;
        for (const GameElement* k : controls) listed = listed || &k->gameObject() == &g;
        if (!listed) controls.push_back(c);
    }
    // The component tests run in order and the first match decides the moves. A listed control
    // with none of these components adds no move.
    for (const GameElement* c : controls) {
        const pb::GameObject& g = c->gameObject();
        const std::string at = PathFrom(root, g);
        if (g.GetComponent<Pin>()) {
            moves.push_back({"pull", at});
            pins.push_back(at);
        } else if (g.GetComponent<Zaslon>()) {
            // A quick slide lets the plate fall back; a held one keeps the way open.
            moves.push_back({"slide", at, 2.4f, 0.6f});
            moves.push_back({"slide", at, 2.4f, 3.0f});
        } else if (g.GetComponent<Vagon>()) {
            // The timed mark makes WaitsFor choose the timed waits, and makes WithLongWaits add
            // long waits for the level's other moves.
            LevelMove tap{"tap", at};
            tap.timed = true;
            moves.push_back(tap);
        } else if (g.GetComponent<CircleGate>()) {
            // Each half opens by a tap on its own side of the centre.
            const bool halves = g.Find("TapUp") && g.Find("TapDown");
            if (halves) {
                moves.push_back({"tap", at + "/TapUp", 0, 0, 2});
                moves.push_back({"tap", at + "/TapDown", 0, 0, 2});
            } else {
                moves.push_back({"tap", at, 0, 0, 2});
            }
        } else if (g.GetComponent<Switch>() || g.GetComponent<CircleRotate>() || g.GetComponent<Magnet>()) {
            // Two uses let a play work the control and later work it again, with another move
            // between.
            moves.push_back({"tap", at, 0, 0, 2});
        } else if (const Platform* p = g.GetComponent<Platform>()) {
            // Each handle is a tap target of its own; a side without a handle is passed over.
            for (const auto& handle : {p->Left, p->Right})
                if (const PlatformHandle* ph = handle.Get()) moves.push_back({"tap", PathFrom(root, ph->gameObject())});
        }
    }
    // Two pins pulled at once, one finger each.
    for (size_t i = 0; i < pins.size(); ++i)
        for (size_t j = i + 1; j < pins.size(); ++j) {
            // Each pair comes up once: three pins give 0+1, 0+2 and 1+2. A pair is a move of its
            // own, beside the single pulls.
            LevelMove both{"pull", pins[i]};
            both.partner = pins[j];
            moves.push_back(both);
        }
    return moves;
}

// Names the skills a play asks of the hand. Each is named at most once, in a fixed order, however
// many moves need it.
std::vector<std::string> KindsOf(const std::vector<LevelMove>& moves, const TriedPlay& play) {
    bool two = false, hold = false, timed = false, half = false;
    for (int index : play.moves) {
        const LevelMove& m = moves[size_t(index)];
        two = two || !m.partner.empty();
        // Separates the two slides MovesOf offers: the 3.0 s one counts as a hold, the 0.6 s one
        // does not.
        hold = hold || (m.action == "slide" && m.hold > 1);
        timed = timed || m.timed;
        half = half || m.target.ends_with("/TapUp") || m.target.ends_with("/TapDown");
    }
    std::vector<std::string> kinds;
    if (two) kinds.push_back("two fingers");
    if (hold) kinds.push_back("hold");
    if (timed) kinds.push_back("timed tap");
    if (half) kinds.push_back("gate half");
    return kinds;
}

// Shifts every wait but the first by a random part of `spread`, repeatably for the same seed. As
// waits are gaps, one shift also moves all later moves. The clamp at 0 keeps the moves in order: a
// wait of 0.2 shifted by -0.5 becomes 0.
TriedPlay Jittered(const TriedPlay& play, float spread, uint64_t seed) {
    pb::Random random(seed, 0x717e);
    TriedPlay p = play;
    // The first move's moment is the level's opening, not a test of the hand.
    for (size_t i = 1; i < p.waits.size(); ++i) p.waits[i] = std::max(0.0f, p.waits[i] + spread * (2 * random.Value() - 1));
    return p;
}

std::vector<SolutionStep> StepsOf(const std::vector<LevelMove>& moves, const TriedPlay& play) {
    std::vector<SolutionStep> steps;
    double t = 0;
    for (size_t i = 0; i < play.moves.size(); ++i) {
        t += play.waits[i];
        const LevelMove& m = moves[size_t(play.moves[i])];
        SolutionStep s;
        s.time = float(t);
        s.action = m.action;
        s.target = m.target;
        s.amount = m.amount;
        s.hold = m.hold;
        if (m.partner.empty()) {
            steps.push_back(s);
            continue;
        }
        // Two fingers: the second lands a moment after the first, as a hand's do.
        s.finger = 0;
        steps.push_back(s);
        s.target = m.partner;
        s.finger = 1;
        s.time = float(t + kPartnerLag);
        steps.push_back(s);
    }
    return steps;
}

// A player waits for a moving thing to come round before any move, not only before the tap on it.
SolverOptions WithLongWaits(const std::vector<LevelMove>& moves, SolverOptions o) {
    // The long waits go at the end, so `waits.front()`, which other steps rely on, stays the same.
    // `o` is a copy; the caller's options do not change.
    if (std::any_of(moves.begin(), moves.end(), [](const LevelMove& m) { return m.timed; }))
        o.waits.insert(o.waits.end(), o.longWaits.begin(), o.longWaits.end());
    return o;
}

// All plays with exactly `length` free moves after the opening, cut to a random `perLength` of
// them when there are more. An empty result tells Solve that there is nothing to try at this
// length.
std::vector<TriedPlay> PlaysOfLength(const std::vector<LevelMove>& moves, int length, const SolverOptions& given) {
    const SolverOptions o = WithLongWaits(moves, given);
    const std::vector<int> free = Free(moves);
    std::vector<TriedPlay> all;
    // Length 0: the forced opening alone (a level won by its start pin).
    if (length == 0) {
        TriedPlay opening = Opening(moves, o);
        if (!opening.moves.empty()) all.push_back(std::move(opening));
        return all;
    }
    if (free.empty() || length < 1 || o.waits.empty()) return all;
    // Orders first (each move within its uses), then every choice of waits for them.
    std::vector<std::vector<int>> orders;
    std::vector<int> order;
    // Uses taken so far along the current branch; `grow` raises the count before going deeper and
    // lowers it on the way back. With A usable once and B twice, length 3 leaves only B A B.
    std::vector<int> used(moves.size(), 0);
    std::function<void()> grow = [&] {
        if (int(order.size()) == length) {
            orders.push_back(order);
            return;
        }
        for (int m : free) {
            if (used[size_t(m)] >= moves[size_t(m)].uses) continue;
            // The same move twice in a row undoes itself (a disc turned back): never useful.
            if (!order.empty() && order.back() == m) continue;
            ++used[size_t(m)];
            order.push_back(m);
            grow();
            order.pop_back();
            --used[size_t(m)];
        }
    };
    grow();
    const TriedPlay opening = Opening(moves, o);
    for (const std::vector<int>& ord : orders) {
        // The number of wait choices for this order, one factor per move: two moves with 3 waits
        // each make 9 plays.
        size_t combos = 1;
        for (int m : ord) combos *= WaitsFor(moves[size_t(m)], o).size();
        for (size_t c = 0; c < combos; ++c) {
            TriedPlay p = opening;
            // `c` is read as a number whose digits pick the waits. With 3 waits per move, c = 5
            // gives 5 % 3 = 2 for the first move, then 5 / 3 = 1 for the second.
            size_t code = c;
            for (size_t i = 0; i < ord.size(); ++i) {
                const std::vector<float>& waits = WaitsFor(moves[size_t(ord[i])], o);
                p.moves.push_back(ord[i]);
                // With no start pin the first move keeps its own fixed moment.
                const float wait = waits[code % waits.size()];
                // Without an opening, the first move is offset from `firstMove` by how far its
                // wait exceeds the first choice. With firstMove 1 and waits 0.5 and 1.5, it comes
                // at 1 or 2.
                p.waits.push_back(p.moves.size() == 1 ? o.firstMove + wait - waits.front() : wait);
                code /= waits.size();
            }
            all.push_back(std::move(p));
        }
    }
    if (int(all.size()) > o.perLength) {
        // A partial shuffle: each swap draws one play from those not yet taken, so none is picked
        // twice. Seeding by length makes the choice repeatable. The full list is built before the
        // cut, so `perLength` limits the plays tried, not the work of listing them.
        pb::Random random(o.seed, uint64_t(length));
        for (size_t i = 0; i < size_t(o.perLength); ++i)
            std::swap(all[i], all[i + size_t(random.Range(0, int(all.size() - i)))]);
        all.resize(size_t(o.perLength));
    }
    return all;
}

// Plays made without any search, for the share of random plays that win. Unlike PlaysOfLength, it
// lets the same move follow itself while it has uses left.
std::vector<TriedPlay> RandomPlays(const std::vector<LevelMove>& moves, const SolverOptions& given) {
    const SolverOptions o = WithLongWaits(moves, given);
    const std::vector<int> free = Free(moves);
    std::vector<TriedPlay> plays;
    if (o.waits.empty()) return plays;
    // Nothing to choose beyond the opening: every play is the same one.
    if (free.empty()) {
        TriedPlay opening = Opening(moves, o);
        // The opening is still repeated `samples` times, so the win share rests on the usual
        // number of plays. A negative count is taken as none.
        if (!opening.moves.empty()) plays.assign(size_t(std::max(0, o.samples)), opening);
        return plays;
    }
    pb::Random random(o.seed, 0x5eed);
    const TriedPlay opening = Opening(moves, o);
    for (int s = 0; s < o.samples; ++s) {
        TriedPlay p = opening;
        std::vector<int> used(moves.size(), 0);
        const int length = random.Range(1, o.maxMoves + 1);
        for (int i = 0; i < length; ++i) {
            std::vector<int> open;
            for (int m : free)
                if (used[size_t(m)] < moves[size_t(m)].uses) open.push_back(m);
            // With every use spent, the play stays shorter than the length drawn.
            if (open.empty()) break;
            const int m = open[size_t(random.Range(0, int(open.size())))];
            ++used[size_t(m)];
            p.moves.push_back(m);
            const std::vector<float>& waits = WaitsFor(moves[size_t(m)], o);
            const float wait = waits[size_t(random.Range(0, int(waits.size())))];
            // Without an opening the first move always comes at `firstMove`; the wait drawn for it
            // is not used.
            p.waits.push_back(p.moves.size() == 1 ? o.firstMove : wait);
        }
        plays.push_back(std::move(p));
    }
    return plays;
}

// Works in three stages: ever longer plays until a length has winners, then the timing tolerance
// of those winners, then the random sample. `play` must return outcomes in the order of the plays
// it was given.
SolverReport Solve(const std::vector<LevelMove>& moves, const SolverOptions& o, const PlayBatch& play) {
    SolverReport report;
    // All plays of a length are tried before the search stops, so the winners kept share the
    // smallest number of free moves found to win.
    for (int length = 0; length <= o.maxMoves && report.shortest.empty(); ++length) {
        const std::vector<TriedPlay> plays = PlaysOfLength(moves, length, o);
        if (plays.empty()) {
            // No play of length 0 only means there is no forced opening. At a greater length it
            // ends the search, since a longer order would need a valid shorter one as its
            // beginning.
            if (length == 0) continue;
            break;
        }
        const std::vector<PlayOutcome> outcomes = play(plays);
        report.tried += int(plays.size());
        std::vector<size_t> wins;
        for (size_t i = 0; i < outcomes.size() && i < plays.size(); ++i) {
            report.simulated += outcomes[i].simulated;
            if (outcomes[i].kind == PlayOutcome::Kind::Win) wins.push_back(i);
        }
        // Fastest first; three stars before fewer at the same length.
        std::stable_sort(wins.begin(), wins.end(), [&](size_t a, size_t b) {
            // Stars decide before time: a three-star play ending at 6 s goes ahead of a two-star
            // one ending at 4 s. Full ties keep the order of the search.
            if (outcomes[a].stars != outcomes[b].stars) return outcomes[a].stars > outcomes[b].stars;
            return plays[a].EndTime() < plays[b].EndTime();
        });
        for (size_t i = 0; i < wins.size() && int(report.shortest.size()) < o.keep; ++i)
            report.shortest.push_back(plays[wins[i]]);
    }
    // How precise a hand must be: each winning play with its waits moved by wider and wider
    // spreads; the level asks for the precision of its most forgiving way to win.
    for (const TriedPlay& best : report.shortest)
        for (float spread : o.spreads) {
            // A spread another winner has already stood cannot raise the tolerance, so it is not
            // played again.
            if (spread <= report.tolerance) continue;
            std::vector<TriedPlay> tries;
            // The seed depends on the try and not on the spread, so try `i` makes the same draws
            // at every spread and only their size grows.
            for (int i = 0; i < o.spreadTries; ++i)
                tries.push_back(Jittered(best, spread, o.seed * 1000003u + uint64_t(i)));
            const std::vector<PlayOutcome> outcomes = play(tries);
            int wins = 0;
            for (const PlayOutcome& out : outcomes) {
                report.simulated += out.simulated;
                wins += out.kind == PlayOutcome::Kind::Win;
            }
            report.tried += int(tries.size());
            // At least nine tries in ten must win, in whole numbers: of 20 tries, 18 pass (180
            // against 180) and 17 fail. The first failure ends this play's test, so `spreads` must
            // run from narrow to wide.
            if (wins * 10 < int(tries.size()) * 9) break;
            report.tolerance = spread;
        }
    // Sampled even when the search found no win. These plays count in `sampled`, not in `tried`.
    const std::vector<TriedPlay> samples = RandomPlays(moves, o);
    if (!samples.empty()) {
        const std::vector<PlayOutcome> outcomes = play(samples);
        report.sampled = int(samples.size());
        for (const PlayOutcome& out : outcomes) {
            report.simulated += out.simulated;
            report.sampledWins += out.kind == PlayOutcome::Kind::Win;
        }
    }
    return report;
}

// The world given here serves to read the level's moves and to find its file; the plays themselves
// run in the workers. Returns 0 only when a winning play was found.
int RunLevelSolver(pb::World& world, int level, bool write, int samples, const std::string& exe,
                   const std::function<bool()>& runFrame, int workerCount) {
    const BallGameScene* scene = LoadLevelForPlay(world, level, runFrame);
    if (!scene) {
        Say(fmt::format("solve-level {}: the level did not reach play; see the log", level));
        return 1;
    }
    const std::vector<LevelMove> moves = MovesOf(*scene);
    if (moves.empty()) {
        Say(fmt::format("solve-level {}: the level has no control to work", level));
        return 1;
    }
    SolverOptions o;
    o.samples = samples;
    // Caps the play length at one more than the number of free moves: a level with 3 of them is
    // searched up to 4 at most.
    o.maxMoves = std::min<int>(o.maxMoves, int(Free(moves).size()) + 1);
    const int cores = workerCount > 0 ? workerCount : int(std::max(1u, std::thread::hardware_concurrency()));
    // Level and process id in the folder's name keep solver runs going on at the same time out of
    // each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / fmt::format("pinbloom-solve-{}-{}", level, getpid());
    std::filesystem::create_directories(dir);
    Say(fmt::format("solve-level {}: {} move(s) ({}), up to {} in a play, {} worker process(es)", level, moves.size(),
                    [&] {
                        std::string s;
                        for (size_t i = 0; i < moves.size(); ++i) s += (i ? ", " : "") + moves[i].action + " " + moves[i].target;
                        return s;
                    }(),
                    o.maxMoves, cores));
    Workers workers(exe, level, cores, dir);
    const auto started = std::chrono::steady_clock::now();
    const SolverReport report = Solve(moves, o, [&](const std::vector<TriedPlay>& plays) { return workers.Play(plays); });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // cost the report.
    std::filesystem::remove_all(dir, ec);

    for (const TriedPlay& p : report.shortest) Say(fmt::format("  wins: {}", Describe(moves, p)));
    if (report.shortest.empty()) Say(fmt::format("  no winning play of up to {} move(s)", o.maxMoves));
    if (!report.shortest.empty()) {
        const TriedPlay& best = report.shortest.front();
        const std::vector<std::string> kinds = KindsOf(moves, best);
        std::string needs;
        for (const std::string& k : kinds) needs += (needs.empty() ? "" : ", ") + k;
        // Forced moves are taken off the step count. A start pin and one two-finger pull make 3
        // steps, which are reported as 2 moves.
        const int forced = int(std::count_if(moves.begin(), moves.end(), [](const LevelMove& m) { return m.first; }));
        // One line a table can be made of: docs/levels.md's figures. A two-finger pull counts
        // as the two pulls a hand makes.
        Say(fmt::format("rating {}: moves {} tolerance {:.1f} share {:.3f} needs {}", level,
                        int(StepsOf(moves, best).size()) - forced, report.tolerance, report.WinShare(), needs.empty() ? "-" : needs));
    }
    Say(fmt::format("solve-level {}: difficulty {:.2f} ({} of {} random plays win; lower is harder); {} plays searched; "
                    "{:.0f} simulated s in {:.1f} s = {:.0f} simulated s per s",
                    level, report.WinShare(), report.sampledWins, report.sampled, report.tried,
                    report.simulated, wall, wall > 0 ? report.simulated / wall : 0));
    if (write && !report.shortest.empty()) {
        const std::string file = LevelFile(world, level);
        // Writes the front play, which Solve's sorting made the one with most stars and, among
        // those, the earliest end.
        if (WriteSolution(file, StepsOf(moves, report.shortest.front())))
            Say(fmt::format("solve-level {}: wrote the first play as the solution of {}", level, file));
        else
            Say(fmt::format("solve-level {}: could not write the solution into {}", level, file));
    }
    return report.shortest.empty() ? 1 : 0;
}

// The worker's side of Workers::Play: reads the level and the plays from `tasks`, and answers each
// in a file of the same name with ".out" added, where the parent looks for it.
int RunSolverWorker(pb::World& world, const std::string& tasks, const std::function<bool()>& runFrame) {
    std::ifstream in(tasks);
    int level = 0;
    if (!(in >> level)) return 1;
    const BallGameScene* scene = LoadLevelForPlay(world, level, runFrame);
    if (!scene) return 1;
    const std::vector<LevelMove> moves = MovesOf(*scene);
    std::ofstream out(tasks + ".out");
    std::string line;
    // Reading the level number leaves the rest of its line behind; this takes it, so the loop
    // starts at the first play.
    std::getline(in, line);
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const size_t index = std::stoul(line.substr(0, tab));
        const TriedPlay play = Decode(line.substr(tab + 1));
        // An empty play or an index outside this process's move list is not played, and is
        // answered with a default outcome.
        bool valid = !play.moves.empty();
        for (int m : play.moves) valid = valid && m >= 0 && size_t(m) < moves.size();
        const PlayOutcome o = valid ? PlayMoves(world, level, StepsOf(moves, play), runFrame) : PlayOutcome{};
        // Once the game is quitting no further play can run. The plays left get no line, and the
        // parent keeps default outcomes for them.
        if (o.kind == PlayOutcome::Kind::Quit) break;
        out << index << " " << KindName(o.kind) << " " << o.stars << " " << o.simulated << "\n";
        // Flushed after each play, so that finished results stay readable if the process ends
        // early.
        out.flush();
    }
    return 0;
}

} // namespace game
