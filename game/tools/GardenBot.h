#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace pb {
class World;
}

namespace game {

class FlowerStand;

/// Plays the garden and the chest room like a player, through the real input path (taps on
/// the buttons, drags of the flowers): the steps the autoplay bot runs between packs of
/// levels. Every step runs frames through `runFrame` (false: the app wants to quit) and
/// gives up after a while instead of hanging.
namespace GardenBot {

using RunFrame = std::function<bool()>;

/// What one visit did.
struct Visit {
    int collected = 0;
    int bought = 0;
    int merges = 0;
    /// Flowers thrown into the basket to free a jammed stand, and what they were worth.
    int trashed = 0;
    int64_t trashedWorth = 0;
    int chests = 0;
    int coinsWon = 0;
    int skinsWon = 0;
    /// Why the visit could not be finished; empty when it was.
    std::string problem;
};

/// Seconds the bot waits before each tap or drag, the way a player looks before acting (0 by
/// default; a run that takes pictures sets it so the hints have time to show).
void SetThinkingTime(float seconds);

bool InGarden();
/// Flowers standing on the stand's places (gift boxes and empty places not counted).
int FlowerCount(const FlowerStand& stand);
bool InChestRoom();

/// Waits until the carrier is home and nothing on the stand moves.
bool Settle(pb::World& world, const RunFrame& runFrame);
/// Taps through the welcome back, then Collect on the offline-earnings panel when it shows;
/// the coins it added.
int CollectWelcomeBack(pb::World& world, const RunFrame& runFrame);
/// Taps claim on the daily reward's card when it shows; whether a day was claimed.
bool ClaimDailyReward(pb::World& world, const RunFrame& runFrame);
/// Claims the daily reward, closes the watering offer and the new-shop-level panel when they show.
void ClosePanels(pb::World& world, const RunFrame& runFrame);
/// Taps fast-buy while it offers an affordable flower and a place is free, opening each gift
/// box; the purchases made.
int FastBuyWhilePossible(pb::World& world, const RunFrame& runFrame, int most = 12);
/// Drags equal flowers onto each other until no pair is left; the merges made.
int MergeEqualFlowers(pb::World& world, const RunFrame& runFrame, int most = 40);
/// When the stand is jammed (full, no pair), drags its least valuable flower into the basket,
/// saying so first ("autoplay trash: ..."); true when a flower went.
bool TrashWhenJammed(pb::World& world, const RunFrame& runFrame, Visit* visit = nullptr);
/// Waits for the carrier and taps play; true once the next level is on its way.
bool PressPlay(pb::World& world, const RunFrame& runFrame);
/// A whole garden visit: collect, then buy and merge while either does something (freeing a
/// jammed stand through the basket), then play.
Visit PlayGarden(pb::World& world, const RunFrame& runFrame);

/// Opens a chest for every key held and waits for the room's offer or its continue button.
int OpenChests(pb::World& world, const RunFrame& runFrame, Visit* visit = nullptr);
/// Leaves by continue when every chest is open, otherwise by the no-thanks exit.
bool LeaveChestRoom(pb::World& world, const RunFrame& runFrame);
/// A whole chest-room visit: open what the keys allow, then leave.
Visit PlayChestRoom(pb::World& world, const RunFrame& runFrame);

/// One line about a visit: "garden: coins=… flowers=… shop stage=… (…)".
std::string Describe(const Visit& visit, bool chestRoom);

} // namespace GardenBot

} // namespace game
