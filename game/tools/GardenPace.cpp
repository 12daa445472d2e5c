#include "game/tools/GardenPace.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/flow/EndOfGame.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/flow/MenuUI.h"
#include "game/screens/MetaForm.h"
#include "game/tools/GardenBot.h"
#include "game/tools/LevelTools.h"
#include "game/tools/ToolOutput.h"

#include <cstdio>
#include <fmt/format.h>

namespace game {

namespace {

/// The first pack: levels 1 to 3, then the garden's first visit with its tutorial.
constexpr int kFirstPack = 3;
/// Seconds the player looks at the stand between two rounds of buying and merging.
constexpr float kLookSeconds = 1;

// Gives -1 for an empty stand, below type 0, so the first flower of type 0 later counts as new.
int HighestType(const FlowerStand& stand) {
    int highest = -1;
    for (int i = 0; i < FlowerStand::kPlaces; ++i)
        if (PlaceOnFlowerStand* place = stand.Place(i))
            if (const Flower* f = place->Flower(); f && f->Type() > highest) highest = f->Type();
    return highest;
}

/// The local clock of a player who comes back day after day: it runs with garden time from
/// the moment it is installed and jumps a day when told, so the measurement never depends on
/// the machine's clock or on how fast the frames run.
class DayAfterDay final : public pb::DateTimeSource {
  public:
    explicit DayAfterDay(const pb::World& world)
        : world_(world), base_(world.dateTimeSource()), start_(base_->UtcTicksNow()),
          startTime_(world.clock().time()) {}
    int64_t UtcTicksNow() const override {
        return start_ + int64_t((world_.clock().time() - startTime_) * double(pb::TimeSpan::TicksPerSecond)) +
               days_ * pb::TimeSpan::TicksPerDay;
    }
    int64_t LocalOffsetTicks(int64_t utc) const override { return base_->LocalOffsetTicks(utc); }
    void NextDay() { ++days_; }

  private:
    const pb::World& world_;
    /// Kept alive: the kits read the clock they were given at start-up.
    std::shared_ptr<pb::DateTimeSource> base_;
    int64_t start_;
    double startTime_;
    int64_t days_ = 0;
};

/// The player arrives in the garden again (as after a level): the screen shows its cards.
void ArriveAgain() {
    GameC* game = GameC::Instance();
    MenuUI* menu = game ? game->MenuUI() : nullptr;
    if (MetaForm* screen = menu ? menu->MetaForm.Get() : nullptr) screen->Show();
}

} // namespace

std::vector<PaceMark> MeasureGardenPace(pb::World& world, double minutes, const std::function<bool()>& runFrame,
                                        double dailyEvery) {
    std::vector<PaceMark> marks;
    GameC* game = GameC::Instance();
    if (!game) return marks;
    if (RunAutoplay(world, kFirstPack, runFrame) != 0) return marks;
    // The bot pressed play after the first visit: the player goes home instead.
    for (int i = 0; i < 600 && !GardenBot::InGarden(); ++i) {
        if (game->BallGameScene.base() && i == 60) StartEndOfGame(EndParam::Home);
        if (!runFrame()) return marks;
    }
    if (!GardenBot::InGarden()) return marks;
    GardenBot::Settle(world, runFrame);
    const double start = world.clock().time();
    const auto now = [&] { return (world.clock().time() - start) / 60.0; };
    const auto mark = [&](int newType) {
        const FlowerStand* stand = game->FlowerStand.Get();
        marks.push_back({game->SaveLoadSystem().Data().ShopStage + 1, newType, now(), game->Coins(),
                         stand ? GardenBot::FlowerCount(*stand) : 0});
    };
    mark(-1);
    std::shared_ptr<DayAfterDay> days;
    double nextDay = 0;
    int claimed = 0;
    if (dailyEvery > 0) {
        days = std::make_shared<DayAfterDay>(world);
        world.SetDateTimeSource(days);
    }
    int highestType = game->FlowerStand.Get() ? HighestType(*game->FlowerStand.Get()) : 0;
    int shopLevel = marks.back().shopLevel;
    while (now() < minutes) {
        if (days && now() >= nextDay) {
            days->NextDay();
            nextDay += dailyEvery;
            ArriveAgain();
        }
        if (GardenBot::ClaimDailyReward(world, runFrame)) {
            ++claimed;
            const std::string line = fmt::format("garden-pace: daily gift {} claimed at {:.1f} min (coins {})",
                                                 claimed, now(), game->Coins());
            PrintReport(line);
        }
        GardenBot::ClosePanels(world, runFrame);
        GardenBot::FastBuyWhilePossible(world, runFrame);
        GardenBot::MergeEqualFlowers(world, runFrame);
        if (game->SaveLoadSystem().Data().ShopStage + 1 != shopLevel) {
            shopLevel = game->SaveLoadSystem().Data().ShopStage + 1;
            mark(-1);
        }
        if (const FlowerStand* stand = game->FlowerStand.Get(); stand && HighestType(*stand) > highestType) {
            highestType = HighestType(*stand);
            mark(highestType);
        }
        for (int i = 0; i < static_cast<int>(kLookSeconds * 60); ++i)
            if (!runFrame()) return marks;
    }
    return marks;
}

int RunGardenPace(pb::World& world, double minutes, const std::function<bool()>& runFrame, double dailyEvery) {
    const std::vector<PaceMark> marks = MeasureGardenPace(world, minutes, runFrame, dailyEvery);
    if (marks.empty()) {
        PrintReport("garden-pace: the garden was not reached");
        return 1;
    }
    for (const PaceMark& m : marks) {
        static const char* const kTypes[] = {"chamomile", "chrysanthemum", "rose", "calla"};
        const std::string what = m.newType >= 0 && m.newType < 4 ? fmt::format("first {}", kTypes[m.newType])
                                                                 : fmt::format("shop level {}", m.shopLevel);
        const std::string line =
            fmt::format("garden-pace: {} at {:.1f} min (coins {}, flowers {})", what, m.minutes, m.coins, m.flowers);
        PrintReport(line);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace game
