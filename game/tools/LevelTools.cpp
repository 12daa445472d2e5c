#include "game/tools/LevelTools.h"

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"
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
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/screens/ConsentDialogUI.h"
#include "game/screens/GardenBot.h"
#include "game/screens/RateUsForm.h"
#include "game/screens/WinForm.h"
#include "game/services/KitServices.h"
#include "game/tools/ContactSheet.h"
#include "game/tools/SolutionPlayer.h"
#include "kits/ads/AdKit.h"
#include "kits/consent/ConsentKit.h"

#include <cstdio>
#include <fmt/format.h>

namespace game {

namespace {

/// Seconds a level may take to reach the playing state once it is asked for.
constexpr float kStartSeconds = 20;
/// Seconds of play allowed after the last recorded move before the level counts as stuck.
constexpr float kSettleSeconds = 40;
/// Seconds an advertisement may stay up before the bot closes it itself.
constexpr float kAdSeconds = 30;
/// Seconds of play drawn before a level's picture is taken for the contact sheet.
constexpr float kSheetSettleSeconds = 0.3f;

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

/// The solution recorded in the file of the scene a level number plays.
std::vector<SolutionStep> SolutionOf(pb::World& world, int level, std::string& error) {
    const std::string relative = pb::SceneLoader::ScenePath("Level_" + std::to_string(SceneNumberOf(level)));
    try {
        return ReadSolution(pb::SceneLoader::For(world).paths().Resolve(relative).string(), relative);
    } catch (const pb::DataError& e) {
        error = e.what();
        return {};
    }
}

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

/// Plays the level being loaded or played now, from the playing state to its verdict.
LevelResult PlayLevel(pb::World& world, int level, const std::function<bool()>& runFrame, Overlays* overlays) {
    LevelResult r;
    std::string error;
    std::vector<SolutionStep> steps = SolutionOf(world, level, error);
    if (!error.empty()) {
        r.note = error;
        return r;
    }
    const int startLimit = Frames(world, kStartSeconds);
    for (int waited = 0;; ++waited) {
        const bool blocked = overlays && overlays->Handle(0);
        if (State::CurrentIs<PlaingState>() && !blocked) break;
        if (waited > startLimit) {
            r.note = "the level did not reach play; see the log";
            return r;
        }
        if (!runFrame()) {
            r.kind = LevelResult::Kind::Quit;
            return r;
        }
    }
    GameC* game = GameC::Instance();
    BallGameScene* scene = game ? game->BallGameScene.Get() : nullptr;
    auto* input = world.GetSystem<pb::InputSystem>();
    if (!scene || !input) {
        r.note = scene ? "the world has no input system" : "no level scene";
        return r;
    }
    SolutionPlayer player(std::move(steps), scene->gameObject());
    const pb::Handle<BallGameScene> sceneHandle(scene);
    const float dt = FrameSeconds(world);
    const int limit = Frames(world, player.EndTime() + kSettleSeconds);
    float elapsed = 0;
    for (r.frames = 0; r.frames < limit; ++r.frames) {
        if (State::CurrentIs<WinState>() || State::CurrentIs<LoseState>()) break;
        BallGameScene* s = sceneHandle.Get();
        const pb::Camera* camera = s ? s->SceneCamera.Get() : nullptr;
        if (!s || !State::CurrentIs<PlaingState>()) {
            r.note = "play ended without a verdict";
            return r;
        }
        const bool blocked = overlays && overlays->Handle(player.FreeFinger());
        if (!blocked && camera) {
            player.Tick(*input, *camera, elapsed, dt);
            elapsed += dt;
        }
        if (!runFrame()) {
            r.kind = LevelResult::Kind::Quit;
            return r;
        }
    }
    ReadScene(r);
    r.note = player.error();
    if (State::CurrentIs<WinState>()) {
        r.kind = LevelResult::Kind::Win;
    } else if (State::CurrentIs<LoseState>()) {
        r.kind = LevelResult::Kind::Lose;
    } else {
        r.kind = LevelResult::Kind::NoResult;
        const BallGameScene* s = sceneHandle.Get();
        r.note += fmt::format("{}{} ball(s) still in play{}", r.note.empty() ? "" : "; ", s ? s->ActiveBalls.size() : 0,
                              s && !s->started ? ", play never started (the start pin stayed shut)" : "");
    }
    return r;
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

int RunLevelCheck(pb::World& world, const std::vector<int>& levels, const std::function<bool()>& runFrame) {
    GameC* game = GameC::Instance();
    KitServices* kits = world.GetSystem<KitServices>();
    if (!game) {
        Print("check-levels: the game is not set up (no GameC)");
        return 1;
    }
    // The checker plays the levels, not the dialogs: the terms and consent are answered for it.
    if (kits) kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::AcceptAll);
    const SaveLoadData saved = game->SaveLoadSystem().Data();
    // Level numbers start at 1; a bare flag may arrive as a lone 0 from the command line.
    std::vector<int> list;
    for (int n : levels)
        if (n >= 1) list.push_back(n);
    if (list.empty()) list = AllLevels();
    int failed = 0;
    for (int level : list) {
        if (!Settle(world, runFrame)) break;
        RequestLevel(*game, level);
        const LevelResult r = PlayLevel(world, level, runFrame, nullptr);
        if (r.kind == LevelResult::Kind::Quit) break;
        Print(Line(level, r));
        if (r.kind != LevelResult::Kind::Win) ++failed;
        DismissRating(world, runFrame, false);
    }
    Print(fmt::format("check-levels: {} of {} level(s) won", list.size() - static_cast<size_t>(failed), list.size()));
    game->SaveLoadSystem().Data() = saved;
    game->SetCoins(saved.Coins);
    game->SetLevel(saved.Level);
    return failed > 0 || list.empty() ? 1 : 0;
}

int RunAutoplay(pb::World& world, int levels, const std::function<bool()>& runFrame) {
    GameC* game = GameC::Instance();
    KitServices* kits = world.GetSystem<KitServices>();
    if (!game || !kits) {
        Print("autoplay: the game is not set up (no GameC or kits)");
        return 1;
    }
    // The bot answers the dialogs itself, through the dialog's own button.
    kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::Off);
    Overlays overlays(world);
    Print(fmt::format("autoplay: {} level(s) from level {}", levels, game->Level()));
    struct {
        int won = 0, gardens = 0, chestRooms = 0;
    } tally;
    for (int played = 0; played < levels; ++played) {
        const int level = game->Level();
        overlays.NewDialogs();
        const LevelResult r = PlayLevel(world, level, runFrame, &overlays);
        if (r.kind == LevelResult::Kind::Quit) return 0;
        Print("autoplay " + Line(level, r));
        if (r.kind != LevelResult::Kind::Win) return 1;
        // Let the win screen show its stars, as a player would wait for them.
        for (int i = 0; i < Frames(world, WinForm::kStarsBackDelay + WinForm::kStarsDelay + 1.2f); ++i)
            if (!runFrame()) return 0;
        DismissRating(world, runFrame, true);
        game::MenuUI* menu = game->MenuUI();
        UIForm* win = menu ? menu->WinForm.Get() : nullptr;
        pb::Button* next = win ? BoundButton(win->gameObject(), "WinForm", "Continue") : nullptr;
        if (!next || !TapUi(world, next->gameObject(), 0, runFrame)) {
            Print("autoplay: the win screen has no Continue button to tap");
            return 1;
        }
        // Between packs: the chest room when three keys are held, the garden when a pack ends.
        for (int visits = 0; visits < 4 && (GardenBot::InChestRoom() || GardenBot::InGarden()); ++visits) {
            const bool chest = GardenBot::InChestRoom();
            const GardenBot::Visit v =
                chest ? GardenBot::PlayChestRoom(world, runFrame) : GardenBot::PlayGarden(world, runFrame);
            Print("autoplay " + GardenBot::Describe(v, chest));
            if (!v.problem.empty()) return 1;
            ++(chest ? tally.chestRooms : tally.gardens);
        }
        ++tally.won;
    }
    const SaveLoadData& d = game->SaveLoadSystem().Data();
    int flowers = 0;
    for (const ShopSaver& f : d.Flowers) flowers += f.earning > 0;
    Print(fmt::format("autoplay summary: {} level(s) won, {} garden visit(s), {} chest room(s); coins={} "
                      "flowers={} shop stage={} skins={:#x} next level={}",
                      tally.won, tally.gardens, tally.chestRooms, game->Coins(), flowers, d.ShopStage, d.Skins,
                      game->Level()));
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

} // namespace game
