/*
 * Loads levels through the game's own flow, plays moves on them by injected touches and turns the
 * end state into a result. A caller reads the moves with RecordedOf, waits in Settle, asks for the
 * level with RequestLevel, runs PlayLevel and then clears a rating request with DismissRating.
 * PlayLevel drives a MovePlayer once per frame on a clock that stands still while an overlay
 * covers the level. A runFrame that returns false means the app is quitting, and the waits and
 * plays stop there. LoadLevelForPlay and PlayMoves wrap the same sequence for tools that try many
 * plays.
 */
#include "game/tools/LevelReplay.h"

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"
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
#include "game/flow/EndOfGame.h"
#include "game/flow/LoseState.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlaingState.h"
#include "game/flow/WinState.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/screens/ConsentDialogUI.h"
#include "game/screens/RateUsForm.h"
#include "game/services/AdOverlay.h"
#include "game/services/KitServices.h"
#include "game/tools/HintPlayer.h"
#include "game/tools/HumanPace.h"
#include "game/tools/LevelPlay.h"
#include "game/tools/ToolOutput.h"
#include "kits/ads/AdKit.h"
#include "kits/consent/ConsentKit.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <fmt/format.h>

namespace game::replay {

// Shared between the checks, which fill it, and PlayLevel, which takes the shots. Before each
// replay next must go back to 0, or the shots already taken are skipped.
ShotPlan gShots;

namespace {

// Takes the shots whose time has come. Only the entry at next is looked at, so the times must be
// in ascending order; several that fall due in one frame are taken together. For file shots/a.png,
// level 3, tag t2 and time 1.5 the name is shots/a_L3_t2_1.5.png, so times equal to one decimal
// share a file.
void TakeDueShots(pb::World& world, float now) {
    auto* render = world.GetSystem<pb::RenderSystem>();
    while (render && gShots.next < gShots.at.size() && now >= gShots.at[gShots.next]) {
        const std::filesystem::path f(gShots.file);
        const std::filesystem::path out = f.parent_path() / fmt::format("{}_L{}{}{}_{:.1f}{}", f.stem().string(), gShots.level,
                                                                       gShots.tag.empty() ? "" : "_", gShots.tag,
                                                                       gShots.at[gShots.next], f.extension().string());
        if (render->Screenshot(out.string())) pb::log::Info("Screenshot written to {}", out.string());
        // Moves on even when the screenshot failed, otherwise the loop would try the same entry
        // without end.
        ++gShots.next;
    }
}

float FrameSeconds(pb::World& world) { return world.clock().fixedDeltaTime; }

int SceneNumberOf(int level) {
    GameC* game = GameC::Instance();
    const LevelManager* levels = game ? game->LevelManager.Get() : nullptr;
    return LevelManager::SceneNumber(level, levels ? levels->MaxLevels : 1);
}

/// Where the balls a level waits on are, so a stalled level says which corner holds them.
std::string WhereBallsAre(const BallGameScene& scene) {
    constexpr std::size_t kShown = 4;
    std::string text;
    std::size_t shown = 0;
    for (const pb::Handle<Ball>& handle : scene.ActiveBalls) {
        const Ball* ball = handle.Get();
        if (!ball) continue;
        // Checked only for a live ball, so the dots appear when there really is a fifth one; dead
        // handles neither print nor count.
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

// Leaves the result's own values in place when the scene or its pot is gone, so a play that lost
// its scene can still be reported.
void ReadScene(LevelResult& r) {
    GameC* game = GameC::Instance();
    const BallGameScene* scene = game ? game->BallGameScene.Get() : nullptr;
    if (!scene) return;
    r.stars = scene->Stars();
    r.rate = scene->WinRate();
    r.total = scene->maxBalls;
    if (const Box* pot = scene->Box.Get()) r.pot = pot->Count;
}

} // namespace

void Print(const std::string& line) { PrintReport(line); }

// Cuts the quotient and adds one, so a wait of 0 s still gets one frame; with a step of 1/64 s, 1
// s gives 65 frames.
int Frames(pb::World& world, float seconds) { return static_cast<int>(seconds / FrameSeconds(world)) + 1; }

// Reads the level's solution and, where present, its mistake and jitter limit from the scene file.
// A data error ends up in the error text instead of leaving the function; the moves may then be
// partly filled, so callers must check error before they use them.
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
            // CheckByHand takes a value below 0 to mean that no limit is recorded, so a recorded
            // limit may not be negative.
            if (r.jitterLimit < 0) limit.Fail("is below 0");
        }
    } catch (const pb::DataError& e) {
        r.error = e.what();
    }
    return r;
}

/// The button under `root` bound to `type.method` (the way a level designer wires it).
pb::Button* BoundButton(pb::GameObject& root, const std::string& type, const std::string& method) {
    std::vector<pb::Button*> buttons;
    root.GetComponentsInChildren(buttons);
    // The first match in component order wins; null means that no button under root has this
    // binding.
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
    // The point is taken once, so press and release land on the same spot even if the element
    // moves in the frame between them.
    const glm::vec2 at = rect->hitScreenRect().center();
    input->InjectTouch(finger, pb::TouchPhase::Began, at);
    if (!runFrame()) return false;
    input->InjectTouch(finger, pb::TouchPhase::Ended, at);
    return runFrame();
}

// The first colon must stay right after the level number: CheckOnce inserts its word there,
// turning "level 3: LOSE" into "level 3 mistake: LOSE".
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

// Deals with an ad or consent dialog and returns true while the moves must wait. It expects one
// call per frame: a tap on the dialog begins in one call and ends in the next, with releaseFinger_
// holding the finger in between and -1 meaning none.
bool Overlays::Handle(int freeFinger) {
    auto* input = world_.GetSystem<pb::InputSystem>();
    // The release comes before all other checks, because the press may already have closed the
    // dialog and the finger must still be lifted.
    if (releaseFinger_ >= 0) {
        if (input) input->InjectTouch(releaseFinger_, pb::TouchPhase::Ended, releaseAt_);
        releaseFinger_ = -1;
        return true;
    }
    KitServices* kits = world_.GetSystem<KitServices>();
    if (!kits) return false;
    if (kits->ads().Screen().showing) {
        // Counts calls, not seconds: the ad is closed in the first call after its count passes the
        // frames in kAdSeconds.
        if (++adFrames_ > Frames(world_, kAdSeconds)) kits->ads().CloseCurrent();
        return true;
    }
    // Just closed: its shield still takes taps for a moment, as it would a player's.
    if (AdOverlay::BlockingIn(world_)) return true;
    // Reset only once neither an ad nor its shield is up, so the next ad gets its full time.
    adFrames_ = 0;
    if (!kits->consent().IsShowing()) return false;
    auto* dialog = world_.FindComponent<ConsentDialogUI>();
    pb::Button* button = dialog ? BoundButton(dialog->gameObject(), "ConsentDialogUI", "Press") : nullptr;
    auto* rect = button ? button->GetComponent<pb::UiRect>() : nullptr;
    // The dialog is drawn from the frame after it comes up.
    if (!input || !rect || !button->gameObject().activeInHierarchy() || rect->rect().width <= 0) return true;
    // With every finger in use the dialog stays unanswered, but true still holds the moves back.
    if (freeFinger < 0) return true;
    // answered_ keeps later presses from printing the line again.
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

/// Plays `steps` on the level being loaded or played now, from the playing state to its verdict.
LevelResult PlayLevel(pb::World& world, const std::vector<SolutionStep>& steps, const AppFrame& runFrame,
                      Overlays* overlays, Pacing& pacing, float settleSeconds, bool byHints) {
    // The result keeps its initial kind until play ends, so the early returns below only add a
    // note saying why the level was not played.
    LevelResult r;
    // Frame count on entry. A scene shown before it belongs to the previous level and must not
    // count as the one asked for.
    const uint64_t asked = world.clock().frameCount();
    // An advertisement or a dialog over a level already shown (the interstitial after a win
    // loads the next level under it) holds the moves back as it would hold the player's.
    double blockedAfterShown = 0;
    for (const double since = world.clock().time();;) {
        // Handled before the state is checked, so an overlay that is up when PlaingState begins
        // still delays the moves.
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
        // The test against 0 matters when asked is itself 0: a scene whose shownFrame is still 0
        // would otherwise pass as shown.
        const bool levelShown = shown && shown->shownFrame >= asked && shown->shownFrame > 0;
        const double before = world.clock().time();
        // Next is drawn only for frames after the level is shown; drawing during the load would
        // make the sequence depend on how long loading takes.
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
    // The scene can go away during any frame, so from here on it is reached through the handle and
    // not through the raw pointer.
    const pb::Handle<BallGameScene> sceneHandle(scene);
    // The moves count on the world's clock from the moment the level was shown; time spent
    // behind an overlay does not count.
    double origin = scene->shownAt + blockedAfterShown;
    // On the moves' clock: if the last move ends at 8 s and the settle time is 5 s, the play is
    // given up after 13 s.
    const float limit = player.EndTime() + settleSeconds;
    const uint64_t shownFrame = scene->shownFrame;
    for (;;) {
        // Frames since the level was shown, however long the flow took to start play.
        r.frames = static_cast<int>(world.clock().frameCount() - shownFrame);
        // Tested before the time limit, so a verdict reached in the very last frame still counts.
        if (State::CurrentIs<WinState>() || State::CurrentIs<LoseState>()) break;
        const float now = static_cast<float>(world.clock().time() - origin);
        if (now > limit) break;
        BallGameScene* s = sceneHandle.Get();
        const pb::Camera* camera = s ? s->SceneCamera.Get() : nullptr;
        // Neither a win nor a loss, yet no longer in play. The fingers are lifted so that none
        // stays down for the next level; the camera may be null here.
        if (!s || !State::CurrentIs<PlaingState>()) {
            player.LiftAll(*input, camera);
            r.note = "play ended without a verdict";
            return r;
        }
        const bool blocked = overlays && overlays->Handle(player.FreeFinger());
        if (!blocked && camera) player.Tick(*input, *camera, now);
        // Uses the same clock as the moves, so a shot at 1.5 s shows the same moment of play
        // however long the level was covered.
        TakeDueShots(world, now);
        const double before = world.clock().time();
        if (!runFrame(pacing.Next())) {
            r.kind = LevelResult::Kind::Quit;
            return r;
        }
        // Pushes the origin on by the length of the frame, so now stands still and neither the
        // moves nor the limit run on while the level is covered or has no camera.
        if (blocked || !camera) origin += world.clock().time() - before;
    }
    // A level can end under a finger still holding a control: it lifts, as a player's would.
    if (const BallGameScene* s = sceneHandle.Get()) player.LiftAll(*input, s->SceneCamera.Get());
    // Read after the loop for each outcome, so a level without a verdict still reports its stars
    // and pot.
    ReadScene(r);
    r.note = player.error();
    if (State::CurrentIs<WinState>()) {
        r.kind = LevelResult::Kind::Win;
    } else if (State::CurrentIs<LoseState>()) {
        r.kind = LevelResult::Kind::Lose;
    } else {
        r.kind = LevelResult::Kind::NoResult;
        const BallGameScene* s = sceneHandle.Get();
        // The note may already hold the player's error, hence the "; " between the two; with the
        // scene gone it reports 0 balls and no positions.
        r.note += fmt::format("{}{} ball(s) still in play{}{}", r.note.empty() ? "" : "; ", s ? s->ActiveBalls.size() : 0,
                              s && !s->started ? ", play never started (the start pin stayed shut)" : "",
                              s ? WhereBallsAre(*s) : std::string());
    }
    return r;
}

/// Plays the recorded solution of the level being loaded or played now (the autoplay's way);
/// with a random source, as a reading human hand plays it.
LevelResult PlayLevel(pb::World& world, int level, const std::function<bool()>& runFrame, Overlays* overlays,
                      pb::Random* human) {
    const Recorded recorded = RecordedOf(world, level);
    // Unreadable moves end the call before any frame runs, leaving the requested level as it is.
    if (!recorded.error.empty()) {
        LevelResult r;
        r.note = recorded.error;
        return r;
    }
    Pacing own;
    // The wrapper drops the frame length that PlayLevel passes, so this way of playing runs on the
    // caller's own frames.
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
    // The tap counts only if the form is really gone after its two frames; otherwise, and when
    // throughUi is false, Close is called directly, which runs no frame here.
    if (later && TapUi(world, later->gameObject(), 0, runFrame) && !rate->IsShown()) return;
    rate->Close();
}

/// Waits for the level flow to stand still (a level loaded and played, or none asked for yet).
bool Settle(pb::World& world, const std::function<bool()>& runFrame) {
    // False means only that the app is quitting. When the time runs out the answer is still true,
    // so true does not prove that the flow came to rest.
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
    // Must come first, because both the restart and the new game below load the level set here.
    game.SetLevel(level);
    if (!State::Current()) return;
    // A restart needs a level to end; with no level scene a new game is started instead.
    if (game.BallGameScene.base())
        StartEndOfGame(EndParam::Restart);
    else
        game.StartNewGame();
}

// Numbers 1 to MaxLevels. Without a level manager the list is empty, which RunLevelCheck reports
// as a failure.
std::vector<int> AllLevels() {
    GameC* game = GameC::Instance();
    const LevelManager* levels = game ? game->LevelManager.Get() : nullptr;
    std::vector<int> all;
    for (int n = 1; n <= (levels ? levels->MaxLevels : 0); ++n) all.push_back(n);
    return all;
}

} // namespace game::replay

namespace game {

using namespace replay;

// Null covers three cases: no game, the app quitting, or the level not in play within
// kStartSeconds. The pointer belongs to the game and is good only while that scene lives.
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

// One complete try for the solver. Consent is answered automatically because PlayLevel gets no
// Overlays here, so nothing would press a dialog's button.
PlayOutcome PlayMoves(pb::World& world, int level, const std::vector<SolutionStep>& steps,
                      const std::function<bool()>& runFrame) {
    // Starts as NotStarted, which is also the answer when there is no game.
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
    // Read before PlayLevel waits for the level, so simulated includes that wait.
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
    // Closed directly and without running a frame, after simulated is taken, so it does not affect
    // the measured time.
    DismissRating(world, runFrame, false);
    return out;
}

} // namespace game
