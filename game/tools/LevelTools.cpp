#include "game/tools/LevelTools.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/DataValue.h"
#include "engine/data/DataError.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameC.h"
#include "game/core/LevelManager.h"
#include "game/flow/ChestRoomState.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/LoseState.h"
#include "game/flow/MenuUI.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/PlaingState.h"
#include "game/flow/WinState.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/screens/ConsentDialogUI.h"
#include "game/tools/GardenBot.h"
#include "game/screens/RateUsForm.h"
#include "game/screens/WinForm.h"
#include "game/services/AdOverlay.h"
#include "game/services/KitServices.h"
#include "game/tools/ContactSheet.h"
#include "game/tools/HintPlayer.h"
#include "game/tools/HumanPace.h"
#include "game/tools/LevelPlay.h"
#include "game/tools/SolutionPlayer.h"
#include "kits/ads/AdKit.h"
#include "kits/consent/ConsentKit.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>

namespace game {

namespace {

/// Seconds a level may take to reach the playing state once it is asked for.
constexpr float kStartSeconds = 20;
/// Seconds of play allowed after the last recorded move before the level counts as stuck.
constexpr float kSettleSeconds = 40;
/// Seconds an advertisement may stay up before the bot closes it itself.
constexpr float kAdSeconds = 30;
/// Seconds a tried play may run after its last move: long enough for every ball to land, short
/// enough that the solver's stalled tries (balls resting on a closed pin) end soon.
constexpr float kSolverSettleSeconds = 12;
/// Seconds of play drawn before a level's picture is taken for the contact sheet.
constexpr float kSheetSettleSeconds = 0.3f;

/// The pictures the plain check takes of a level's replay (LevelCheckOptions::shotAt).
struct ShotPlan {
    std::vector<float> at;
    std::string file;
    int level = 0;
    size_t next = 0;
};
ShotPlan gShots;

void TakeDueShots(pb::World& world, float now) {
    auto* render = world.GetSystem<pb::RenderSystem>();
    while (render && gShots.next < gShots.at.size() && now >= gShots.at[gShots.next]) {
        const std::filesystem::path f(gShots.file);
        const std::filesystem::path out = f.parent_path() / fmt::format("{}_L{}_{:.1f}{}", f.stem().string(), gShots.level,
                                                                       gShots.at[gShots.next], f.extension().string());
        if (render->Screenshot(out.string())) pb::log::Info("Screenshot written to {}", out.string());
        ++gShots.next;
    }
}

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    pb::log::Info("{}", line);
}

float FrameSeconds(pb::World& world) { return world.clock().fixedDeltaTime; }

int Frames(pb::World& world, float seconds) { return static_cast<int>(seconds / FrameSeconds(world)) + 1; }

int SceneNumberOf(int level) {
    GameC* game = GameC::Instance();
    const LevelManager* levels = game ? game->LevelManager.Get() : nullptr;
    return LevelManager::SceneNumber(level, levels ? levels->MaxLevels : 1);
}

/// What the file of the scene a level number plays records for the checker.
struct Recorded {
    std::vector<SolutionStep> solution;
    /// A play that must lose; empty when the file records none.
    std::vector<SolutionStep> mistake;
    /// The largest time jitter the level's moves stand (its "jitter"); unset: any asked for.
    float jitterLimit = -1;
    std::string error;
};

Recorded RecordedOf(pb::World& world, int level) {
    Recorded r;
    const std::string relative = pb::SceneLoader::ScenePath("Level_" + std::to_string(SceneNumberOf(level)));
    try {
        const std::string file = pb::SceneLoader::For(world).paths().Resolve(relative).string();
        r.solution = ReadSolution(file, relative);
        const pb::DataDocument doc = pb::DataDocument::Load(file, relative);
        if (doc.root().Has("mistake")) r.mistake = ReadSolution(file, relative, "mistake");
        if (doc.root().Has("jitter")) {
            const pb::DataValue limit = doc.root().Get("jitter");
            r.jitterLimit = limit.AsFloat();
            if (r.jitterLimit < 0) limit.Fail("is below 0");
        }
    } catch (const pb::DataError& e) {
        r.error = e.what();
    }
    return r;
}

/// Frame lengths of a device whose rate wanders: each try a base rate between 30 and 120 Hz,
/// every frame within a quarter of it, never outside 30 to 120 Hz. Without a random source:
/// the app's own frames.
class Pacing {
public:
    Pacing() = default;
    explicit Pacing(pb::Random random) : random_(random), on_(true) {
        period_ = 1.0f / random_.Range(kSlowest, kFastest);
    }
    float Next() {
        if (!on_) return 0;
        return std::clamp(period_ * random_.Range(0.8f, 1.25f), 1.0f / kFastest, 1.0f / kSlowest);
    }

private:
    static constexpr float kSlowest = 30, kFastest = 120;
    pb::Random random_;
    bool on_ = false;
    float period_ = 0;
};

/// The button under `root` bound to `type.method` (the way a level designer wires it).
pb::Button* BoundButton(pb::GameObject& root, const std::string& type, const std::string& method) {
    std::vector<pb::Button*> buttons;
    root.GetComponentsInChildren(buttons);
    for (pb::Button* b : buttons)
        for (const pb::MethodBinding& binding : b->bindings)
            if (binding.type == type && binding.method == method) return b;
    return nullptr;
}

/// Presses and releases a finger on a UI element, over two frames, like a player's tap.
bool TapUi(pb::World& world, pb::GameObject& element, int finger, const std::function<bool()>& runFrame) {
    auto* input = world.GetSystem<pb::InputSystem>();
    auto* rect = element.GetComponent<pb::UiRect>();
    if (!input || !rect) return false;
    const glm::vec2 at = rect->hitScreenRect().center();
    input->InjectTouch(finger, pb::TouchPhase::Began, at);
    if (!runFrame()) return false;
    input->InjectTouch(finger, pb::TouchPhase::Ended, at);
    return runFrame();
}

struct LevelResult {
    enum class Kind { Win, Lose, NotStarted, NoResult, Quit } kind = Kind::NotStarted;
    int stars = 0;
    float rate = 0;
    int pot = 0;
    int total = 0;
    int frames = 0;
    std::string note;
};

/// Where the balls a level waits on are, so a stalled level says which corner holds them.
std::string WhereBallsAre(const BallGameScene& scene) {
    constexpr std::size_t kShown = 4;
    std::string text;
    std::size_t shown = 0;
    for (const pb::Handle<Ball>& handle : scene.ActiveBalls) {
        const Ball* ball = handle.Get();
        if (!ball) continue;
        if (shown == kShown) {
            text += ", ...";
            break;
        }
        const glm::vec3 p = ball->transform().position();
        const pb::Rigidbody* body = ball->rb.Get();
        text += fmt::format("{}({:.2f}, {:.2f}){}", shown == 0 ? " at " : ", ", p.x, p.y,
                            body && body->IsSleeping() ? " asleep" : "");
        ++shown;
    }
    return text;
}

std::string Line(int level, const LevelResult& r) {
    switch (r.kind) {
    case LevelResult::Kind::Win:
    case LevelResult::Kind::Lose:
        return fmt::format("level {}: {} stars={} rate={:.2f} pot={}/{} frames={}{}", level,
                           r.kind == LevelResult::Kind::Win ? "WIN" : "LOSE", r.stars, r.rate, r.pot, r.total, r.frames,
                           r.note.empty() ? "" : "  (" + r.note + ")");
    case LevelResult::Kind::NoResult:
        return fmt::format("level {}: NO RESULT after {} frames pot={}/{}  ({})", level, r.frames, r.pot, r.total, r.note);
    case LevelResult::Kind::NotStarted:
        return fmt::format("level {}: NOT PLAYED  ({})", level, r.note);
    case LevelResult::Kind::Quit:
        break;
    }
    return fmt::format("level {}: the app quit", level);
}

void ReadScene(LevelResult& r) {
    GameC* game = GameC::Instance();
    const BallGameScene* scene = game ? game->BallGameScene.Get() : nullptr;
    if (!scene) return;
    r.stars = scene->Stars();
    r.rate = scene->WinRate();
    r.total = scene->maxBalls;
    if (const Box* pot = scene->Box.Get()) r.pot = pot->Count;
}

/// Whatever stands between the player and the level: the consent kit's dialogs (tapped through
/// our dialog's button) and advertisements (watched to their end). Works one frame at a time.
class Overlays {
public:
    explicit Overlays(pb::World& world) : world_(world) {}

    /// True while something is up; injects the touches that answer it.
    bool Handle(int freeFinger) {
        auto* input = world_.GetSystem<pb::InputSystem>();
        if (releaseFinger_ >= 0) {
            if (input) input->InjectTouch(releaseFinger_, pb::TouchPhase::Ended, releaseAt_);
            releaseFinger_ = -1;
            return true;
        }
        KitServices* kits = world_.GetSystem<KitServices>();
        if (!kits) return false;
        if (kits->ads().Screen().showing) {
            if (++adFrames_ > Frames(world_, kAdSeconds)) kits->ads().CloseCurrent();
            return true;
        }
        // Just closed: its shield still takes taps for a moment, as it would a player's.
        if (AdOverlay::BlockingIn(world_)) return true;
        adFrames_ = 0;
        if (!kits->consent().IsShowing()) return false;
        auto* dialog = world_.FindComponent<ConsentDialogUI>();
        pb::Button* button = dialog ? BoundButton(dialog->gameObject(), "ConsentDialogUI", "Press") : nullptr;
        auto* rect = button ? button->GetComponent<pb::UiRect>() : nullptr;
        // The dialog is drawn from the frame after it comes up.
        if (!input || !rect || !button->gameObject().activeInHierarchy() || rect->rect().width <= 0) return true;
        if (freeFinger < 0) return true;
        if (!answered_) Print(fmt::format("autoplay: answering the {} dialog through its \"{}\" button",
                                          kits->consent().Dialog().kind == pb::kits::ConsentDialogKind::Terms
                                              ? "terms of service"
                                              : "consent",
                                          kits->consent().Dialog().button));
        answered_ = true;
        releaseAt_ = rect->hitScreenRect().center();
        releaseFinger_ = freeFinger;
        input->InjectTouch(freeFinger, pb::TouchPhase::Began, releaseAt_);
        return true;
    }

    void NewDialogs() { answered_ = false; }

private:
    pb::World& world_;
    int releaseFinger_ = -1;
    glm::vec2 releaseAt_{0.0f};
    int adFrames_ = 0;
    bool answered_ = false;
};

/// Plays `steps` on the level being loaded or played now, from the playing state to its verdict.
LevelResult PlayLevel(pb::World& world, const std::vector<SolutionStep>& steps, const AppFrame& runFrame,
                      Overlays* overlays, Pacing& pacing, float settleSeconds = kSettleSeconds, bool byHints = false) {
    LevelResult r;
    const uint64_t asked = world.clock().frameCount();
    // An advertisement or a dialog over a level already shown (the interstitial after a win
    // loads the next level under it) holds the moves back as it would hold the player's.
    double blockedAfterShown = 0;
    for (const double since = world.clock().time();;) {
        const bool blocked = overlays && overlays->Handle(0);
        if (State::CurrentIs<PlaingState>() && !blocked) break;
        if (world.clock().time() - since > kStartSeconds) {
            r.note = "the level did not reach play; see the log";
            return r;
        }
        // The varied frames start with the level: however long the flow takes to load it, its
        // frames fall the same from the moment it is shown.
        GameC* game = GameC::Instance();
        const BallGameScene* shown = game ? game->BallGameScene.Get() : nullptr;
        const bool levelShown = shown && shown->shownFrame >= asked && shown->shownFrame > 0;
        const double before = world.clock().time();
        if (!runFrame(levelShown ? pacing.Next() : 0)) {
            r.kind = LevelResult::Kind::Quit;
            return r;
        }
        if (blocked && levelShown) blockedAfterShown += world.clock().time() - before;
    }
    GameC* game = GameC::Instance();
    BallGameScene* scene = game ? game->BallGameScene.Get() : nullptr;
    auto* input = world.GetSystem<pb::InputSystem>();
    if (!scene || !input) {
        r.note = scene ? "the world has no input system" : "no level scene";
        return r;
    }
    std::unique_ptr<MovePlayer> moves;
    if (byHints)
        moves = std::make_unique<HintPlayer>(*scene, steps);
    else
        moves = std::make_unique<SolutionPlayer>(steps, scene->gameObject());
    MovePlayer& player = *moves;
    const pb::Handle<BallGameScene> sceneHandle(scene);
    // The moves count on the world's clock from the moment the level was shown; time spent
    // behind an overlay does not count.
    double origin = scene->shownAt + blockedAfterShown;
    const float limit = player.EndTime() + settleSeconds;
    const uint64_t shownFrame = scene->shownFrame;
    for (;;) {
        // Frames since the level was shown, however long the flow took to start play.
        r.frames = static_cast<int>(world.clock().frameCount() - shownFrame);
        if (State::CurrentIs<WinState>() || State::CurrentIs<LoseState>()) break;
        const float now = static_cast<float>(world.clock().time() - origin);
        if (now > limit) break;
        BallGameScene* s = sceneHandle.Get();
        const pb::Camera* camera = s ? s->SceneCamera.Get() : nullptr;
        if (!s || !State::CurrentIs<PlaingState>()) {
            player.LiftAll(*input, camera);
            r.note = "play ended without a verdict";
            return r;
        }
        const bool blocked = overlays && overlays->Handle(player.FreeFinger());
        if (!blocked && camera) player.Tick(*input, *camera, now);
        TakeDueShots(world, now);
        const double before = world.clock().time();
        if (!runFrame(pacing.Next())) {
            r.kind = LevelResult::Kind::Quit;
            return r;
        }
        if (blocked || !camera) origin += world.clock().time() - before;
    }
    // A level can end under a finger still holding a control: it lifts, as a player's would.
    if (const BallGameScene* s = sceneHandle.Get()) player.LiftAll(*input, s->SceneCamera.Get());
    ReadScene(r);
    r.note = player.error();
    if (State::CurrentIs<WinState>()) {
        r.kind = LevelResult::Kind::Win;
    } else if (State::CurrentIs<LoseState>()) {
        r.kind = LevelResult::Kind::Lose;
    } else {
        r.kind = LevelResult::Kind::NoResult;
        const BallGameScene* s = sceneHandle.Get();
        r.note += fmt::format("{}{} ball(s) still in play{}{}", r.note.empty() ? "" : "; ", s ? s->ActiveBalls.size() : 0,
                              s && !s->started ? ", play never started (the start pin stayed shut)" : "",
                              s ? WhereBallsAre(*s) : std::string());
    }
    return r;
}

/// Plays the recorded solution of the level being loaded or played now (the autoplay's way);
/// with a random source, as a reading human hand plays it.
LevelResult PlayLevel(pb::World& world, int level, const std::function<bool()>& runFrame, Overlays* overlays,
                      pb::Random* human = nullptr) {
    const Recorded recorded = RecordedOf(world, level);
    if (!recorded.error.empty()) {
        LevelResult r;
        r.note = recorded.error;
        return r;
    }
    Pacing own;
    return PlayLevel(world, human ? HumanSteps(recorded.solution, *human) : recorded.solution,
                     [&runFrame](float) { return runFrame(); }, overlays, own);
}

/// Closes a rating request the way a player dismisses it, so it hides nothing of the next level.
void DismissRating(pb::World& world, const std::function<bool()>& runFrame, bool throughUi) {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    RateUsForm* rate = menu ? menu->RateUs.Get() : nullptr;
    if (!rate || !rate->IsShown()) return;
    pb::Button* later = throughUi ? BoundButton(rate->gameObject(), "RateUsForm", "Close") : nullptr;
    if (later && TapUi(world, later->gameObject(), 0, runFrame) && !rate->IsShown()) return;
    rate->Close();
}

/// Waits for the level flow to stand still (a level loaded and played, or none asked for yet).
bool Settle(pb::World& world, const std::function<bool()>& runFrame) {
    for (int i = 0; i < Frames(world, kStartSeconds); ++i) {
        if (!State::Current() || State::CurrentIs<PlaingState>() || State::CurrentIs<WinState>() ||
            State::CurrentIs<LoseState>())
            return true;
        if (!runFrame()) return false;
    }
    return true;
}

/// Asks for `level`: before the first frame the start-up loads it; afterwards the level in
/// play is ended with a restart, which loads the level now set.
void RequestLevel(GameC& game, int level) {
    game.SetLevel(level);
    if (!State::Current()) return;
    if (game.BallGameScene.base())
        StartEndOfGame(EndParam::Restart);
    else
        game.StartNewGame();
}

std::vector<int> AllLevels() {
    GameC* game = GameC::Instance();
    const LevelManager* levels = game ? game->LevelManager.Get() : nullptr;
    std::vector<int> all;
    for (int n = 1; n <= (levels ? levels->MaxLevels : 0); ++n) all.push_back(n);
    return all;
}

} // namespace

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
            RequestLevel(game, level);
            const LevelResult r = PlayLevel(world, steps, runFrame, nullptr, pacing);
            if (r.kind == LevelResult::Kind::Quit) return quit = true, false;
            const bool win = r.kind == LevelResult::Kind::Win;
            if (mistake) {
                lost += r.kind == LevelResult::Kind::Lose;
                if (r.kind != LevelResult::Kind::Lose) misses.push_back(fmt::format("mistake try {}: {}", t + 1, Line(level, r)));
            } else {
                fewest = t == 0 ? r.frames : std::min(fewest, r.frames);
                most = std::max(most, r.frames);
                won += win;
                if (win) ++stars[static_cast<size_t>(std::clamp(r.stars, 0, 3))];
                else misses.push_back(fmt::format("try {}: {}", t + 1, Line(level, r)));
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
        gShots = ShotPlan{byHand || options.shotFile.empty() ? std::vector<float>{} : options.shotAt, options.shotFile, level};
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

namespace {

/// What a player met on the way, for the summary: minutes of game time, and after which level.
class PaceLog {
public:
    explicit PaceLog(pb::World& world) : world_(world), start_(world.clock().time()) {}

    /// Looks once a frame for an interstitial or a rating request coming up.
    void Observe() {
        GameC* game = GameC::Instance();
        KitServices* kits = world_.GetSystem<KitServices>();
        if (!game || !kits) return;
        const pb::kits::AdScreenState& ad = kits->ads().Screen();
        const bool interstitial = ad.showing && !ad.rewarded;
        if (interstitial && !interstitialUp_) interstitials_.push_back({Minutes(), game->Level() - 1});
        interstitialUp_ = interstitial;
        game::MenuUI* menu = game->MenuUI();
        const RateUsForm* rate = menu ? menu->RateUs.Get() : nullptr;
        const bool asking = rate && rate->IsShown();
        if (asking && !ratingUp_) ratings_.push_back({Minutes(), game->Level() - 1});
        ratingUp_ = asking;
    }

    std::string Summary() const {
        double closest = -1;
        for (size_t i = 1; i < interstitials_.size(); ++i) {
            const double gap = interstitials_[i].minute - interstitials_[i - 1].minute;
            closest = closest < 0 ? gap : std::min(closest, gap);
        }
        return fmt::format("autoplay pace: {:.1f} game minute(s); {} interstitial(s){}{}; {} rating request(s){}",
                           Minutes(), interstitials_.size(), List(interstitials_),
                           closest < 0 ? "" : fmt::format(", {:.1f} min apart at the closest", closest),
                           ratings_.size(), List(ratings_));
    }

private:
    struct Mark {
        double minute;
        int afterLevel;
    };
    double Minutes() const { return (world_.clock().time() - start_) / 60.0; }
    static std::string List(const std::vector<Mark>& marks) {
        std::string text;
        for (const Mark& m : marks)
            text += fmt::format("{} after level {} at {:.1f} min", text.empty() ? ":" : ",", m.afterLevel, m.minute);
        return text;
    }

    pb::World& world_;
    double start_;
    std::vector<Mark> interstitials_, ratings_;
    bool interstitialUp_ = false, ratingUp_ = false;
};

/// Idles `seconds` of frames, as a player looks at the screen.
bool Look(pb::World& world, float seconds, const std::function<bool()>& runFrame) {
    for (int i = 0; i < Frames(world, seconds); ++i)
        if (!runFrame()) return false;
    return true;
}

/// Watches the win card: its stars land, the player takes in what the level earned, reads a
/// rating request that came with them and says "Not now". False: the app quits.
bool WatchWinCard(pb::World& world, bool human, const std::function<bool()>& runFrame) {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    auto* win = menu ? dynamic_cast<WinForm*>(menu->WinForm.Get()) : nullptr;
    if (!human) {
        if (!Look(world, WinForm::kStarsBackDelay + WinForm::kStarsDelay + 1.2f, runFrame)) return false;
        DismissRating(world, runFrame, true);
        return true;
    }
    for (int i = 0; i < Frames(world, kStartSeconds) && win && win->IsShown() && !win->StarsLanded(); ++i)
        if (!runFrame()) return false;
    if (!Look(world, HumanPace::kAfterStars, runFrame)) return false;
    const RateUsForm* rate = menu ? menu->RateUs.Get() : nullptr;
    if (rate && rate->IsShown() && !Look(world, HumanPace::kReadRating, runFrame)) return false;
    DismissRating(world, runFrame, true);
    return true;
}

} // namespace

int RunAutoplay(pb::World& world, int levels, const std::function<bool()>& playerFrame, const AutoplayOptions& options) {
    GameC* game = GameC::Instance();
    KitServices* kits = world.GetSystem<KitServices>();
    if (!game || !kits) {
        Print("autoplay: the game is not set up (no GameC or kits)");
        return 1;
    }
    PaceLog pace(world);
    const std::function<bool()> runFrame = [&playerFrame, &pace] {
        const bool more = playerFrame();
        pace.Observe();
        return more;
    };
    const bool human = options.humanPace;
    pb::Random reading(options.seed, 0x7061636564ull); // its own sequence: the levels' reading times
    if (human) GardenBot::SetThinkingTime(HumanPace::kGardenThinking);
    // The bot answers the dialogs itself, through the dialog's own button.
    kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::Off);
    Overlays overlays(world);
    Print(fmt::format("autoplay: {} level(s) from level {}{}", levels, game->Level(), human ? " at a human pace" : ""));
    struct {
        int won = 0, gardens = 0, chestRooms = 0;
    } tally;
    // Between packs: the chest room when three keys are held, the garden when a pack ends.
    auto betweenPacks = [&]() -> bool {
        for (int visits = 0; visits < 4 && (GardenBot::InChestRoom() || GardenBot::InGarden()); ++visits) {
            const bool chest = GardenBot::InChestRoom();
            const GardenBot::Visit v =
                chest ? GardenBot::PlayChestRoom(world, runFrame) : GardenBot::PlayGarden(world, runFrame);
            Print("autoplay " + GardenBot::Describe(v, chest));
            if (!v.problem.empty()) return false;
            ++(chest ? tally.chestRooms : tally.gardens);
        }
        return true;
    };
    // A game that ended at the end of a pack starts again there, in the garden or the chest room.
    if (!runFrame()) return 0;
    if (!betweenPacks()) return 1;
    for (int played = 0; played < levels; ++played) {
        const int level = game->Level();
        overlays.NewDialogs();
        const LevelResult r = PlayLevel(world, level, runFrame, &overlays, human ? &reading : nullptr);
        if (r.kind == LevelResult::Kind::Quit) return 0;
        Print("autoplay " + Line(level, r));
        if (r.kind != LevelResult::Kind::Win) return 1;
        if (!WatchWinCard(world, human, runFrame)) return 0;
        game::MenuUI* menu = game->MenuUI();
        UIForm* win = menu ? menu->WinForm.Get() : nullptr;
        pb::Button* next = win ? BoundButton(win->gameObject(), "WinForm", "Continue") : nullptr;
        if (!next || !TapUi(world, next->gameObject(), 0, runFrame)) {
            Print("autoplay: the win screen has no Continue button to tap");
            return 1;
        }
        if (!betweenPacks()) return 1;
        ++tally.won;
    }
    const SaveLoadData& d = game->SaveLoadSystem().Data();
    int flowers = 0;
    for (const ShopSaver& f : d.Flowers) flowers += f.earning > 0;
    Print(fmt::format("autoplay summary: {} level(s) won, {} garden visit(s), {} chest room(s); coins={} "
                      "flowers={} shop stage={} skins={:#x} next level={}",
                      tally.won, tally.gardens, tally.chestRooms, game->Coins(), flowers, d.ShopStage + 1, d.Skins,
                      game->Level()));
    Print(pace.Summary());
    return 0;
}

int RunLevelSheet(pb::World& world, const std::string& file, const std::function<bool()>& runFrame) {
    GameC* game = GameC::Instance();
    auto* render = world.GetSystem<pb::RenderSystem>();
    if (!game) {
        Print("level-sheet: the game is not set up (no GameC)");
        return 1;
    }
    pb::Image probe;
    // A frame must have been drawn before one can be read back.
    if (!runFrame() || !render || !render->backend().ReadPixels(probe)) {
        Print("level-sheet: nothing is drawn headless; run it in a window or with SDL_VIDEODRIVER=offscreen");
        return 1;
    }
    if (KitServices* kits = world.GetSystem<KitServices>()) kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::AcceptAll);
    const SaveLoadData saved = game->SaveLoadSystem().Data();
    const std::vector<int> levels = AllLevels();
    // Eight to a row, each a sixth of a 1080-wide portrait frame.
    constexpr int kColumns = 8, kCellWidth = 180, kCellHeight = 320;
    ContactSheet sheet(kCellWidth, kCellHeight, kColumns);
    int missing = 0;
    for (int level : levels) {
        if (!Settle(world, runFrame)) break;
        RequestLevel(*game, level);
        bool playing = false;
        for (int i = 0; i < Frames(world, kStartSeconds) && !playing; ++i) {
            if (!runFrame()) return 1;
            playing = State::CurrentIs<PlaingState>();
        }
        // The start frame as the player first sees it: the board framed and its first frame drawn.
        for (int i = 0; i < Frames(world, kSheetSettleSeconds); ++i)
            if (!runFrame()) return 1;
        pb::Image frame;
        if (!playing || !render->backend().ReadPixels(frame)) {
            Print(fmt::format("level-sheet: level {} did not reach play; its cell stays empty", level));
            ++missing;
        }
        sheet.Add(frame);
    }
    game->SaveLoadSystem().Data() = saved;
    game->SetCoins(saved.Coins);
    game->SetLevel(saved.Level);
    const pb::Image picture = sheet.Compose();
    if (picture.empty() || !picture.WritePng(file)) {
        Print(fmt::format("level-sheet: no picture written to {}", file));
        return 1;
    }
    Print(fmt::format("level-sheet: {} level(s) in {} ({}x{})", sheet.count(), file, picture.width, picture.height));
    return missing > 0 ? 1 : 0;
}

BallGameScene* LoadLevelForPlay(pb::World& world, int level, const std::function<bool()>& runFrame) {
    GameC* game = GameC::Instance();
    if (!game) return nullptr;
    if (KitServices* kits = world.GetSystem<KitServices>()) kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::AcceptAll);
    if (!Settle(world, runFrame)) return nullptr;
    RequestLevel(*game, level);
    for (int i = 0; i < Frames(world, kStartSeconds); ++i) {
        if (State::CurrentIs<PlaingState>() && game->BallGameScene.Get()) return game->BallGameScene.Get();
        if (!runFrame()) return nullptr;
    }
    return nullptr;
}

PlayOutcome PlayMoves(pb::World& world, int level, const std::vector<SolutionStep>& steps,
                      const std::function<bool()>& runFrame) {
    PlayOutcome out;
    GameC* game = GameC::Instance();
    if (!game) return out;
    if (KitServices* kits = world.GetSystem<KitServices>()) kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::AcceptAll);
    if (!Settle(world, runFrame)) {
        out.kind = PlayOutcome::Kind::Quit;
        return out;
    }
    RequestLevel(*game, level);
    Pacing own;
    const double start = world.clock().time();
    const LevelResult r =
        PlayLevel(world, steps, [&runFrame](float) { return runFrame(); }, nullptr, own, kSolverSettleSeconds);
    out.simulated = world.clock().time() - start;
    out.stars = r.stars;
    out.note = r.note;
    switch (r.kind) {
    case LevelResult::Kind::Win: out.kind = PlayOutcome::Kind::Win; break;
    case LevelResult::Kind::Lose: out.kind = PlayOutcome::Kind::Lose; break;
    case LevelResult::Kind::NoResult: out.kind = PlayOutcome::Kind::NoResult; break;
    case LevelResult::Kind::Quit: out.kind = PlayOutcome::Kind::Quit; break;
    case LevelResult::Kind::NotStarted: out.kind = PlayOutcome::Kind::NotStarted; break;
    }
    DismissRating(world, runFrame, false);
    return out;
}

} // namespace game
