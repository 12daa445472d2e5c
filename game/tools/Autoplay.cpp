// --autoplay: plays levels through the whole game, the garden and the chest room between packs.
#include "game/tools/LevelTools.h"

#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/tools/LevelReplay.h"
#include "engine/ui/Button.h"
#include "game/flow/MenuUI.h"
#include "game/screens/RateUsForm.h"
#include "game/screens/WinForm.h"
#include "game/services/KitServices.h"
#include "game/tools/GardenBot.h"
#include "game/tools/HumanPace.h"
#include "kits/ads/AdKit.h"
#include "kits/consent/ConsentKit.h"

#include <fmt/format.h>

namespace game {

using namespace replay;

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
    if (!human && !Look(world, WinForm::kStarsBackDelay + WinForm::kStarsDelay + 1.2f, runFrame)) return false;
    // A rating request comes as the stars land: it is waited for, so it is never left up.
    for (int i = 0; i < Frames(world, kStartSeconds) && win && win->IsShown() && !win->StarsLanded(); ++i)
        if (!runFrame()) return false;
    if (!human) {
        DismissRating(world, runFrame, true);
        return true;
    }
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
} // namespace game
