// The game played by its own autoplay bot, headless, with every frame measured in process:
// - a garden frame against a level frame (mean wall time of each, same run);
// - UI layout passes per frame, and in frames where nothing on screen changed;
// - heap allocations per steady level frame, told apart by whose code asked (engine or game).
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bind/EngineTypes.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiRenderBridge.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/core/State.h"
#include "game/flow/ChestRoomState.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/PlaingState.h"
#include "game/tools/LevelTools.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>

// ---- allocation counting -------------------------------------------------------------------

namespace {

// Counts calls of the two replaced operator new forms, on whatever thread they run. Readers take
// the difference across a frame, so allocations from before the frame don't matter.
std::atomic<uint64_t> g_allocations{0};
// Raised only around a World::Frame call whose allocations are to be recorded; the counter above
// runs regardless.
bool g_attribute = false;
// Set while backtrace runs, so an allocation it makes on the same thread is counted but not
// recorded, and Record can't recurse into itself.
thread_local bool t_inHook = false;
// Only the innermost 24 frames are kept. An allocation whose nearest engine or game function lies
// further out is reported as "other".
constexpr int kDepth = 24;
struct Site {
    void* frames[kDepth];
    int depth;
};
// Fixed storage: the hook must not allocate while it records.
constexpr size_t kMaxSites = 1 << 16;
// Filled from the front and not reset between runs. Over 240 attributed frames, 65536 entries
// leave room for about 273 recorded allocations per frame; past that, Record returns early.
Site g_sites[kMaxSites];
size_t g_siteCount = 0;

// Stores raw return addresses only. Turning them into names allocates, so that waits for
// PrintAttribution, after the measured frames.
void Record() {
    if (!g_attribute || t_inHook || g_siteCount >= kMaxSites) return;
    t_inHook = true;
    Site& s = g_sites[g_siteCount++];
    s.depth = backtrace(s.frames, kDepth);
    t_inHook = false;
}

void* Allocate(size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // give a non-null pointer even for zero bytes.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

} // namespace

// Memory from these two forms comes from malloc, so the delete forms below must all end in free.
// Replacing only one side would mix two allocators.
void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms are replaced too, because the language may pick them for a delete expression;
// free has no use for the size.
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

/// "engine", "game" or "" for a frame's mangled symbol, by its outermost namespace.
std::string Owner(const char* symbol) {
    // backtrace_symbols writes a frame as binary(mangled+0x1f) [address], so the name sits between
    // the bracket and the plus sign. A frame with no name inside the brackets has no owner.
    const char* open = std::strchr(symbol, '(');
    if (!open) return "";
    std::string name(open + 1, std::strcspn(open + 1, "+)"));
    size_t i = 0;
    if (name.rfind("_Z", 0) != 0) return "";
    // Skips the mangling prefix and the markers for local, nested and const names. "_ZNK2pb5World"
    // loses "_Z", "N" and "K", leaving "2pb5World", which is engine. The digit is the length of
    // the name, so "2pb" matches the namespace pb and not a longer name that begins with pb.
    i = 2;
    while (i < name.size() && (name[i] == 'Z' || name[i] == 'N' || name[i] == 'K')) ++i;
    const std::string rest = name.substr(i);
    if (rest.rfind("2pb", 0) == 0) return "engine";
    if (rest.rfind("4game", 0) == 0) return "game";
    return "";
}

// Falls back to the mangled name when demangling fails, and to the whole symbol when it has no
// bracket. Names over 110 characters are cut, to keep the report to readable lines.
std::string Demangled(const char* symbol) {
    const char* open = std::strchr(symbol, '(');
    if (!open) return symbol;
    const std::string name(open + 1, std::strcspn(open + 1, "+)"));
    int status = 0;
    // With a null buffer the result is allocated by malloc and belongs to the caller, so it is
    // released with free below; on failure it is null, which free accepts.
    char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out.size() > 110 ? out.substr(0, 110) + "..." : out;
}

// ---- the game, set up as the headless app does --------------------------------------------

using Clock = std::chrono::steady_clock;
// Simulated time handed to each World::Frame. It doesn't depend on how long the frame really took.
constexpr float kDt = 1.0f / 60.0f;

struct Totals {
    double ms = 0;
    uint64_t frames = 0;
    double mean() const { return frames ? ms / double(frames) : 0; }
};

// Filled by Play. The level and garden times stay at zero in an attributing run; the layout
// figures cover the bot's frames, and the idle ones come from the frames run after the bot has
// stopped.
struct Stats {
    Totals level, garden;
    uint64_t layouts = 0, frames = 0, mostLayouts = 0, framesOverOne = 0;
    uint64_t steadyFrames = 0, steadyAllocations = 0;
    uint64_t idleFrames = 0, idleLayouts = 0;
};

// Owns a whole headless game. The physics and ui pointers come from the world's AddSystem and are
// not deleted here. Check ok after construction, since a failed SetUpGame is reported there.
class Game {
  public:
    explicit Game(const std::filesystem::path& data) {
        world.AddSystem<pb::InputSystem>();
        physics = world.AddSystem<pb::PhysicsWorld>();
        ui = world.AddSystem<pb::UiSystem>();
        world.AddSystem<pb::AnimationSystem>();
        world.AddSystem<pb::AudioSystem>(pb::CreateAudioDevice(true));
        world.AddSystem<pb::RenderSystem>(pb::CreateNullBackend());
        world.AddSystem<pb::UiRenderBridge>();
        world.SetRenderingEnabled(false);
        world.AddSystem<pb::StorageSystem>();
        pb::RegisterEngineTypes();
        pb::InstallSceneBuilder(world, pb::ContentPaths(PINBLOOM_CONTENT_DIR));
        // The callback captures this, so the Game must stay at one address for as long as the
        // loader may call it.
        pb::SceneLoader::For(world).SetLayerNames(
            [this](const std::string& name) { return physics->layers().NameToLayer(name); });
        game::GameSetup setup;
        setup.dataDir = data;
        setup.contentRoot = PINBLOOM_CONTENT_DIR;
        setup.headless = true;
        ok = game::SetUpGame(world, setup);
    }

    pb::World world;
    pb::PhysicsWorld* physics = nullptr;
    pb::UiSystem* ui = nullptr;
    bool ok = false;
};

/// Keeps the bot's and the log's lines out of the figures.
class Quiet {
  public:
    Quiet() {
        // Pushes out text that is still buffered while descriptor 1 is the real output; otherwise
        // it would end up in /dev/null.
        std::fflush(stdout);
        out_ = dup(STDOUT_FILENO);
        err_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~Quiet() {
        // Flushes while stdout still points to /dev/null, so that the game's buffered lines are
        // dropped there. Restoring the descriptor first would print them among the figures.
        std::fflush(stdout);
        dup2(out_, STDOUT_FILENO);
        dup2(err_, STDERR_FILENO);
        close(out_);
        close(err_);
    }

  private:
    int out_, err_;
};

/// Frames of a level after this many are steady: the level is built, its intro is over.
constexpr int kSettleFrames = 30;

std::filesystem::path FreshDataDir() {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "pinbloom-bench-game";
    // Each run starts without saved progress from an earlier one. A directory that doesn't exist
    // is no error for remove_all.
    std::filesystem::remove_all(data);
    return data;
}

/// The first level waiting for its first touch: every frame alike, nothing spawned or freed.
/// Returns the frames attributed.
uint64_t IdleLevel(int frames) {
    const std::filesystem::path data = FreshDataDir();
    uint64_t attributed = 0;
    {
        // Declared before the Game and so destroyed after it, which keeps the game's shutdown
        // output silent as well. The enclosing block ends both before the data directory is
        // deleted.
        Quiet quiet;
        Game g(data);
        if (!g.ok) return 0;
        // Allows up to 600 frames, ten simulated seconds, for the first level to come up. If it
        // doesn't, the attributed loop below runs zero times.
        for (int i = 0; i < 600 && !game::State::CurrentIs<game::PlaingState>(); ++i) g.world.Frame(kDt);
        // One more simulated second, so that start-up allocations aren't recorded as idle ones.
        for (int i = 0; i < 60; ++i) g.world.Frame(kDt);
        for (int i = 0; i < frames && game::State::CurrentIs<game::PlaingState>(); ++i, ++attributed) {
            g_attribute = true;
            g.world.Frame(kDt);
            g_attribute = false;
        }
    }
    std::filesystem::remove_all(data);
    return attributed;
}

// Lets the bot play the given number of levels and measures through the frame callback. With
// attribute set, steady frames are recorded by call stack and no times are kept, as taking
// backtraces would inflate them.
Stats Play(int levels, bool attribute) {
    Stats s;
    const std::filesystem::path data = FreshDataDir();
    {
        Quiet quiet;
        Game g(data);
        if (!g.ok) return s;
        int inLevel = 0;
        auto frame = [&] {
            // The state is read before the frame runs, so a frame that switches state is booked
            // under the state it began in.
            const bool level = game::State::CurrentIs<game::PlaingState>();
            const bool garden = game::State::CurrentIs<game::MetaGameState>();
            // Counts level frames in a row and falls back to 0 outside a level, so every level
            // settles anew. With 30 settling frames, the 31st is the first steady one.
            inLevel = level ? inLevel + 1 : 0;
            const bool steady = level && inLevel > kSettleFrames;
            const uint64_t layouts0 = g.ui->layoutPasses();
            const uint64_t allocs0 = g_allocations.load();
            g_attribute = attribute && steady;
            const auto t0 = Clock::now();
            g.world.Frame(kDt);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            g_attribute = false;
            ++s.frames;
            const uint64_t passes = g.ui->layoutPasses() - layouts0;
            s.layouts += passes;
            s.mostLayouts = std::max(s.mostLayouts, passes);
            s.framesOverOne += passes > 1;
            if (steady) {
                ++s.steadyFrames;
                s.steadyAllocations += g_allocations.load() - allocs0;
            }
            // Frames in neither state, such as other screens, count towards the layout figures but
            // have no time total.
            Totals* t = level ? &s.level : garden ? &s.garden : nullptr;
            if (t && !attribute) {
                t->ms += ms;
                ++t->frames;
            }
            return !g.world.quitRequested();
        };
        game::RunAutoplay(g.world, levels, frame);
        // Nothing touched, nothing shown anew: the screen as the bot left it.
        for (int i = 0; i < 120; ++i) {
            const uint64_t layouts0 = g.ui->layoutPasses();
            g.world.Frame(kDt);
            // Of the 120 frames the first 60 only let things play out; the last 60, one simulated
            // second, are counted.
            if (i >= 60) { // after the last animations have played out
                ++s.idleFrames;
                s.idleLayouts += g.ui->layoutPasses() - layouts0;
            }
        }
    }
    std::filesystem::remove_all(data);
    return s;
}

// Walks each recorded stack outward from the allocator and charges the first engine or game
// function it meets. A container growing inside game code is thus charged to the game, and engine
// code called by the game to the engine.
void PrintAttribution(const char* what, uint64_t frames) {
    std::map<std::string, uint64_t> byOwner;
    std::map<std::string, uint64_t> engineSites;
    // Reads every recorded site, so the figures fit the frame count only if those frames were the
    // only attributed ones. main ensures this by running Play with attribution off.
    for (size_t i = 0; i < g_siteCount; ++i) {
        const Site& site = g_sites[i];
        char** symbols = backtrace_symbols(site.frames, site.depth);
        std::string owner = "other";
        std::string where;
        for (int f = 2; symbols && f < site.depth; ++f) { // past Record and Allocate
            const std::string o = Owner(symbols[f]);
            if (o.empty()) continue;
            owner = o;
            where = Demangled(symbols[f]);
            break;
        }
        // The strings live in the same block as the pointer array, so this one free releases them
        // all.
        std::free(symbols);
        ++byOwner[owner];
        if (owner == "engine") ++engineSites[where];
    }
    const double n = double(frames ? frames : 1);
    std::printf("%s engine=%.2f game=%.2f other=%.2f (%llu frames)\n", what, double(byOwner["engine"]) / n, double(byOwner["game"]) / n, double(byOwner["other"]) / n,
                static_cast<unsigned long long>(frames));
    for (const auto& [where, count] : engineSites)
        std::printf("  engine allocation site: %.2f/frame  %s\n", double(count) / n, where.c_str());
}

} // namespace

int main(int argc, char** argv) {
    int levels = 10;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--levels=", 9) == 0) levels = std::atoi(argv[i] + 9);
    void* warm[4];
    backtrace(warm, 4); // loads the unwinder before any hook runs

    const Stats s = Play(levels, false);
    if (s.frames == 0) {
        std::printf("game: the game could not be set up\n");
        return 1;
    }
    std::printf("frame level_ms=%.4f garden_ms=%.4f garden_over_level=%.2f (%llu level, %llu garden frames)\n",
                s.level.mean(), s.garden.mean(), s.garden.mean() / s.level.mean(),
                static_cast<unsigned long long>(s.level.frames), static_cast<unsigned long long>(s.garden.frames));
    std::printf("ui_layout_passes_per_frame all=%.2f most=%llu frames_over_one=%llu unchanged=%.2f (%llu frames, %llu "
                "idle)\n",
                double(s.layouts) / double(s.frames), static_cast<unsigned long long>(s.mostLayouts),
                static_cast<unsigned long long>(s.framesOverOne),
                double(s.idleLayouts) / double(s.idleFrames ? s.idleFrames : 1),
                static_cast<unsigned long long>(s.frames), static_cast<unsigned long long>(s.idleFrames));
    std::printf("allocations_per_level_frame_in_play all=%.2f (after each level's first %d frames)\n",
                double(s.steadyAllocations) / double(s.steadyFrames ? s.steadyFrames : 1), kSettleFrames);

    // The argument is evaluated first, so the idle level has been played and its sites recorded
    // before the function body reads them.
    PrintAttribution("allocations_per_idle_level_frame", IdleLevel(240));
    return 0;
}
