#include "app/Host.h"
#include "app/WebShell.h"

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bind/EngineTypes.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/sdl/SdlApp.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiRenderBridge.h"
#include "engine/ui/UiSystem.h"
#include "game/ContentCheck.h"
#include "game/GameSetup.h"
#include "game/core/State.h"
#include "game/flow/PlaingState.h"
#include "game/services/KitServices.h"
#include "game/tools/CurvePlot.h"
#include "game/tools/GardenBot.h"
#include "game/tools/GardenPace.h"
#include "game/tools/RenderSounds.h"
#include "game/tools/HumanPace.h"
#include "game/tools/LevelSolver.h"
#include "game/tools/LevelTools.h"
#include "game/tools/ScreenShots.h"
#include "kits/consent/ConsentKit.h"

#include <SDL.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Set by SIGTERM and SIGINT: the loop ends after the current frame and the game saves.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) { gStopSignal = signal; }

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

/// The content folder: $PINBLOOM_CONTENT, else the first "content" folder found next to the
/// executable or above it (the build tree sits inside the repository), else ./content.
fs::path FindContentRoot(const char* argv0) {
    if (const char* env = std::getenv("PINBLOOM_CONTENT"); env && *env) return env;
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    for (int i = 0; i < 6 && !dir.empty(); ++i) {
        if (fs::exists(dir / "content" / "scenes")) return dir / "content";
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return fs::current_path(ec) / "content";
}

/// The compiled catalogs: the first "locale" folder next to the executable or above it (the
/// build writes them beside its fonts); in the browser the packed /locale.
fs::path FindCatalogFolder(const char* argv0) {
#ifdef __EMSCRIPTEN__
    (void)argv0;
    return "/locale";
#else
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    for (int i = 0; i < 6 && !dir.empty(); ++i) {
        if (fs::is_directory(dir / "locale", ec)) return dir / "locale";
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
#endif
}

/// One frame per call, so a browser main loop can drive it as well as a plain loop.
class Host {
public:
    Host(const AppOptions& o, fs::path dataDir) : options_(o), dataDir_(std::move(dataDir)) {}
    ~Host() { Shutdown(); }

    bool Setup(const char* argv0) {
        if (options_.seedGiven) world_.Reseed(options_.seed);
        // Before anything reads the clock: a paced run counts the minutes it plays, not the
        // (shorter) wall time a headless run takes.
        if (options_.humanPace) world_.SetDateTimeSource(game::GameClockDateTime(world_));
        contentRoot_ = FindContentRoot(argv0);

        if (!options_.headless) {
            app_ = std::make_unique<pb::SdlApp>();
            pb::SdlAppDef def;
            def.width = options_.width;
            def.height = options_.height;
            if (!app_->Open(def)) {
                pb::log::Error("No window could be opened (no display or no OpenGL ES 3). Run with --headless.");
                return false;
            }
            pb::SetSystemLocales(pb::SdlApp::PreferredLocales());
        }

        input_ = world_.AddSystem<pb::InputSystem>();
        physics_ = world_.AddSystem<pb::PhysicsWorld>();
        world_.AddSystem<pb::UiSystem>();
        world_.AddSystem<pb::AnimationSystem>();
        world_.AddSystem<pb::AudioSystem>(pb::CreateAudioDevice(options_.headless));
        std::unique_ptr<pb::RenderBackend> backend;
        // The same pixel budget in a desktop window and in a phone's browser.
        if (app_) backend = pb::CreateGlesBackend();
        if (!backend) backend = pb::CreateNullBackend();
        render_ = world_.AddSystem<pb::RenderSystem>(std::move(backend));
        world_.AddSystem<pb::UiRenderBridge>();
        if (app_)
            world_.GetSystem<pb::UiSystem>()->OnTextInputChanged.Subscribe(
                [this](bool on) { app_->SetTextInput(on); });
        world_.SetRenderingEnabled(app_ != nullptr);
        world_.AddSystem<pb::StorageSystem>();

        pb::AnimationAssets::SetContentRoot(contentRoot_.string());
        pb::RegisterEngineTypes();
        pb::InstallSceneBuilder(world_, pb::ContentPaths(contentRoot_));
        pb::SceneLoader::For(world_).SetLayerNames(
            [this](const std::string& name) { return physics_->layers().NameToLayer(name); });

        if (!options_.scene.empty()) {
            const fs::path p = fs::exists(options_.scene) ? fs::absolute(options_.scene) : fs::path(options_.scene);
            return pb::LoadSceneFile(world_, world_.activeScene(), p.string());
        }
        game::GameSetup setup;
        setup.dataDir = dataDir_;
        setup.contentRoot = contentRoot_;
        setup.catalogFolder = FindCatalogFolder(argv0);
        setup.headless = options_.headless;
        if (!game::SetUpGame(world_, setup)) return false;
        gameRunning_ = true;
        // On a desktop Esc leaves the game, as the back key does on a phone.
        if (app_) input_->OnBack.Subscribe([this] { world_.RequestQuit(); });
        if (app_)
            if (auto* kits = world_.GetSystem<game::KitServices>())
                kits->openUrl = [](const std::string& url) {
                    if (!pb::SdlApp::OpenUrl(url)) pb::log::Warning("Could not open {}", pb::log::RedactUrl(url));
                };
        return true;
    }

    /// Runs one frame (of `seconds`, when given, instead of the measured or fixed time); false
    /// when the app should stop.
    bool RunFrame(float seconds = 0) {
        if (gStopSignal) return false;
        float dt = world_.clock().fixedDeltaTime;
        if (app_) {
            pb::PlatformEvents ev = app_->PollEvents();
            if (ev.quit) return false;
            if (ev.focusLost) Focus(false);
            if (ev.focusGained) Focus(true);
            input_->Feed(ev);
            const uint64_t now = SDL_GetPerformanceCounter();
            if (lastCounter_ != 0)
                dt = float(double(now - lastCounter_) / double(SDL_GetPerformanceFrequency()));
            // A frame longer than the physics catches up in one frame plays as slow motion:
            // game time must not run ahead of the balls on a slow device.
            const pb::Clock& clock = world_.clock();
            dt = std::min(dt, clock.fixedDeltaTime * float(clock.maxFixedStepsPerFrame));
            lastCounter_ = now;
        }
        if (seconds > 0) dt = seconds;
        world_.Frame(dt);
        if (app_) app_->SwapBuffers();
        ++frames_;
        if (options_.untilPlayable && Playable()) {
            std::printf("playable after %d frames\n", frames_);
            std::fflush(stdout);
            return false;
        }
        if (world_.quitRequested()) return false;
        return options_.frames == 0 || frames_ < options_.frames;
    }

    pb::World& world() { return world_; }
    const fs::path& contentRoot() const { return contentRoot_; }

    /// Writes the asked-for screenshot and flushes the store; false when the screenshot failed.
    bool Shutdown() {
        if (shutDown_) return screenshotOk_;
        shutDown_ = true;
        if (!options_.screenshot.empty()) {
            screenshotOk_ = render_ && render_->Screenshot(options_.screenshot);
            if (screenshotOk_)
                pb::log::Info("Screenshot written to {}", options_.screenshot);
            else
                pb::log::Error("No screenshot written to {}", options_.screenshot);
        }
        if (gStopSignal) pb::log::Info("Stopped by signal {}", int(gStopSignal));
        // However the run ends (window closed, Esc, a signal, the end of --frames or of a bot's
        // run), what rides on the next save is saved now.
        if (gameRunning_) game::SaveOnQuit(world_);
        if (auto* storage = world_.GetSystem<pb::StorageSystem>()) storage->store().Flush();
        return screenshotOk_;
    }

    void Focus(bool on) {
        world_.OnFocusChanged.Notify(on);
        if (!on)
            if (auto* storage = world_.GetSystem<pb::StorageSystem>()) storage->store().Flush();
    }

    /// A browser may end a hidden page without another word: what a quit saves is saved now.
    void PageVisible(bool on) {
        if (!on && gameRunning_) game::SaveOnQuit(world_);
        Focus(on);
    }

private:
    /// A level in play with no dialog over it: what a player waits for at start-up.
    bool Playable() {
        if (!game::State::CurrentIs<game::PlaingState>()) return false;
        auto* kits = world_.GetSystem<game::KitServices>();
        return !kits || !kits->consent().IsShowing();
    }

    const AppOptions& options_;
    fs::path dataDir_;
    fs::path contentRoot_;
    std::unique_ptr<pb::SdlApp> app_; // declared before the world: the GL context outlives the renderer
    pb::World world_;
    pb::InputSystem* input_ = nullptr;
    pb::PhysicsWorld* physics_ = nullptr;
    pb::RenderSystem* render_ = nullptr;
    uint64_t lastCounter_ = 0;
    int frames_ = 0;
    bool shutDown_ = false;
    bool screenshotOk_ = true;
    bool gameRunning_ = false;
};

/// This program's own file, for the solver's worker processes.
std::string SelfPath(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}

} // namespace

int RunPinbloom(const AppOptions& options, const char* argv0) {
    fs::path dataDir;
    try {
        dataDir = pb::ResolveDataDir(options.dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pinbloom: %s\n", e.what());
        return 2;
    }
    // The log is for whoever looks into a problem later; a folder it cannot go to costs the
    // player nothing, so the game plays on and logs to the terminal only.
    try {
        pb::log::Init((pb::EnsureSubdir(dataDir, "logs") / "pinbloom.log").string());
    } catch (const std::exception& e) {
        pb::log::Warning("{}; the log goes to the terminal only", e.what());
    }
    if (!options.lang.empty()) pb::SetLanguageOverride(options.lang);

    if (!options.renderSounds.empty()) return game::RunRenderSounds(options.renderSounds);
    if (options.printSave) return game::PrintSave(dataDir);
    if (options.plotCurve.size() == 2) return game::RunCurvePlot(options.plotCurve[0], options.plotCurve[1]);
    if (options.resetSave) return game::ResetSave(dataDir);

    pb::log::Info("Pinbloom starting (data {}, language {}{})", dataDir.string(), pb::SystemLanguage(),
                  options.headless ? ", headless" : "");
#ifdef __EMSCRIPTEN__
    if (!options.headless && !options.checkLevels && options.autoplay == 0) {
        // The page drives the frames, so the host outlives main(): it lives as long as the page.
        auto* host = new Host(*new AppOptions(options), dataDir);
        if (!host->Setup(argv0)) return 1;
        web::RunInBrowser(host->world(), [host] { return host->RunFrame(); }, [host](bool on) { host->PageVisible(on); });
    }
#endif
    Host host(options, dataDir);
    if (!host.Setup(argv0)) return 1;
    CatchStopSignals();

    std::optional<game::ScreenShots> shots;
    if (!options.shotsDir.empty()) {
        shots.emplace(host.world(), options.shotsDir);
        game::GardenBot::SetThinkingTime(2.5f); // long enough for the garden's hints to show
    }
    // A run that takes pictures plays in steps of game time, not wall time, so a slow
    // software-rendered window replays the same game as a headless run.
    auto frame = [&host, &shots] {
        const bool more = host.RunFrame(shots ? host.world().clock().fixedDeltaTime : 0.0f);
        if (shots) shots->AfterFrame();
        return more;
    };
    int code = 0;
    if (options.checkContent)
        code = game::RunContentCheck(host.world(), host.contentRoot());
    else if (options.checkLevels) {
        game::LevelCheckOptions check;
        check.levels = options.checkLevelNumbers;
        check.jitter = options.jitter;
        check.tries = options.tries;
        check.shotAt = options.shotAt;
        check.shotFile = options.screenshot;
        check.byHints = options.byHints;
        if (options.seedGiven) check.seed = options.seed;
        code = game::RunLevelCheck(host.world(), check, [&host, &shots](float seconds) {
            const bool more = host.RunFrame(seconds);
            if (shots) shots->AfterFrame();
            return more;
        });
    } else if (!options.solveWorker.empty())
        code = game::RunSolverWorker(host.world(), options.solveWorker, frame);
    else if (options.solveLevel > 0)
        code = game::RunLevelSolver(host.world(), options.solveLevel, options.solveWrite, options.solveSamples,
                                    SelfPath(argv0), frame, options.solveWorkers);
    else if (!options.levelSheet.empty())
        code = game::RunLevelSheet(host.world(), options.levelSheet, frame);
    else if (options.gardenPace > 0)
        code = game::RunGardenPace(host.world(), options.gardenPace, frame, options.dailyEvery);
    else if (options.autoplay > 0) {
        game::AutoplayOptions autoplay;
        autoplay.humanPace = options.humanPace;
        if (options.seedGiven) autoplay.seed = options.seed;
        code = game::RunAutoplay(host.world(), options.autoplay, frame, autoplay);
        if (shots) {
            shots->PictureShop(frame);
            shots->PictureSettingsCorner(frame);
        }
    }
    else
        while (host.RunFrame()) {
        }
    if (!host.Shutdown() && code == 0) code = 1;
    pb::log::Info("Pinbloom finished");
    return code;
}
