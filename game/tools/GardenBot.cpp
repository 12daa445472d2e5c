/*
 * Plays the garden and the chest room by injecting touches and stepping frames, then reads the
 * game's state to learn what came of them. Helpers find the live objects, wait, and turn buttons
 * and world positions into taps and drags; the public steps build on these, and PlayGarden and
 * PlayChestRoom chain the steps into whole visits. A delivered tap proves little by itself, so
 * buying, merging, trashing and leaving are judged by coins, flower counts, a live handle or the
 * current state. Taps and drags share one thinking time.
 */
#include "game/tools/GardenBot.h"

#include "engine/anim/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/flow/ChestRoomState.h"
#include "game/flow/MenuUI.h"
#include "game/flow/MetaGameState.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/FlowerStand.h"
#include "game/screens/ChestRoomForm.h"
#include "game/screens/DaylyForm.h"
#include "game/screens/WelcomeBackForm.h"
#include "game/screens/MetaForm.h"
#include "game/screens/Skins.h"
#include "game/services/AdOverlay.h"
#include "game/services/KitServices.h"
#include "game/tools/ToolOutput.h"
#include "kits/ads/AdKit.h"

#include <bitset>
#include <fmt/format.h>
#include <vector>

namespace game::GardenBot {

namespace {

// Waits are counted in frames of 1/60 s, not by the clock: a limit of 6 s is 360 calls of
// runFrame, however fast they go.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSettleSeconds = 20;
constexpr float kMergeSeconds = 8;
constexpr float kBoxSeconds = 6;
/// A little longer than one payout round of the flowers.
constexpr float kPayoutSeconds = 11;
constexpr float kAdSeconds = 12;

// Adding 0.5 rounds to the nearest frame, so 0.35 s gives 21 even if the float division lands just
// below it.
int Frames(float seconds) {
    return static_cast<int>(seconds / kFrame + 0.5f);
}

float thinkingSeconds = 0;

// Null when there is no game or no stand; the public steps check for that and give up.
FlowerStand* Stand() {
    GameC* game = GameC::Instance();
    return game ? game->FlowerStand.Get() : nullptr;
}

MetaForm* Screen() {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    return menu ? menu->MetaForm.Get() : nullptr;
}

ChestRoomForm* Room() {
    GameC* game = GameC::Instance();
    return game ? game->ChestRoom.Get() : nullptr;
}

bool Shown(const pb::GameObject* o) {
    return o && o->activeInHierarchy();
}

// The condition is tested before each frame and once after the last, so one that already holds
// costs no frame. False means that time ran out or that the app wants to quit.
bool Wait(const RunFrame& runFrame, float seconds, const std::function<bool()>& done) {
    for (int i = 0; i < Frames(seconds); ++i) {
        if (done()) return true;
        if (!runFrame()) return false;
    }
    return done();
}

// With 0 seconds no frame runs, so the default thinking time costs nothing.
void Idle(const RunFrame& runFrame, float seconds) {
    Wait(runFrame, seconds, [] { return false; });
}

/// Watches a full-screen ad to its end (closing it the way a player would once it lets them).
bool WaitForAds(pb::World& world, const RunFrame& runFrame) {
    KitServices* kits = world.GetSystem<KitServices>();
    if (!kits) return true;
    pb::kits::AdKit& ads = kits->ads();
    // The ad gets up to 720 frames to end by itself and is closed only after that.
    for (int i = 0; i < Frames(kAdSeconds) && ads.Screen().showing; ++i)
        if (!runFrame()) return false;
    if (ads.Screen().showing) ads.CloseCurrent();
    // A tap just after an ad lands on its shield; wait as a player's eye would.
    for (int i = 0; i < Frames(1) && AdOverlay::BlockingIn(world); ++i)
        if (!runFrame()) return false;
    return runFrame();
}

// True means that the touch went in and the app still runs, not that anything was hit.
bool TapScreen(pb::World& world, glm::vec2 at, const RunFrame& runFrame) {
    auto* input = world.GetSystem<pb::InputSystem>();
    if (!input || !WaitForAds(world, runFrame)) return false;
    Idle(runFrame, thinkingSeconds);
    // Press and release each get a frame of their own, so the game sees the finger down before it
    // lifts.
    input->InjectTouch(0, pb::TouchPhase::Began, at);
    if (!runFrame()) return false;
    input->InjectTouch(0, pb::TouchPhase::Ended, at);
    return runFrame();
}

/// A tap on a button a player can see and press.
bool Tap(pb::World& world, pb::Button* button, const RunFrame& runFrame) {
    // A null, disabled or hidden button is refused before any frame runs, so the result of Bound
    // can be passed in unchecked.
    if (!button || !button->interactable || !Shown(&button->gameObject())) return false;
    auto* rect = button->gameObject().GetComponent<pb::UiRect>();
    if (!rect) return false;
    // The layout is brought up to date first, because the tap goes to the centre of the rectangle
    // read below.
    if (auto* ui = world.GetSystem<pb::UiSystem>()) ui->Layout();
    return TapScreen(world, rect->hitScreenRect().center(), runFrame);
}

/// The first button under `root` bound to `type`.`method`.
pb::Button* Bound(pb::GameObject* root, const std::string& type, const std::string& method) {
    if (!root) return nullptr;
    // The object itself is tried before its children, depth first. Hidden objects are searched
    // too; Tap is what turns a hidden button down.
    if (auto* b = root->GetComponent<pb::Button>())
        for (const pb::MethodBinding& binding : b->bindings)
            if (binding.type == type && binding.method == method) return b;
    for (const auto& child : root->children())
        if (pb::Button* b = Bound(child.get(), type, method)) return b;
    return nullptr;
}

glm::vec2 ScreenOf(pb::World& world, const glm::vec3& p) {
    pb::Camera* camera = pb::Camera::Main(world);
    const glm::vec3 s = camera ? camera->WorldToScreen(p) : glm::vec3(0.0f);
    return {s.x, s.y};
}

/// Resting flowers on the open places, by place.
std::vector<Flower*> Resting(FlowerStand& stand) {
    // The index is the place number, with null for an empty place or a flower that is moving or
    // merging, so it can be handed straight to Place.
    std::vector<Flower*> out(static_cast<size_t>(stand.openShelf), nullptr);
    for (int i = 0; i < stand.openShelf; ++i)
        if (PlaceOnFlowerStand* place = stand.Place(i))
            if (Flower* f = place->Flower(); f && f->Type() >= 0 && f->onPlace && !f->marge)
                out[static_cast<size_t>(i)] = f;
    return out;
}

// Adds to the list without clearing it, so callers start with an empty one.
void Boxes(pb::GameObject& g, std::vector<FlowerBox*>& out) {
    if (auto* box = g.GetComponent<FlowerBox>(); box && g.activeInHierarchy()) out.push_back(box);
    for (const auto& child : g.children())
        Boxes(*child, out);
}

/// Nothing on the stand is moving, merging or waiting in a box, and the garden screen is back.
bool Quiet(FlowerStand& stand) {
    if (!stand.veskOnPlace || stand.currentMerge) return false;
    MetaForm* screen = Screen();
    if (!screen || !screen->IsShown()) return false;
    // A box counts whether it has landed or not, so one left unopened keeps this false until the
    // caller's wait runs out.
    std::vector<FlowerBox*> boxes;
    Boxes(stand.gameObject(), boxes);
    if (!boxes.empty()) return false;
    for (int i = 0; i < stand.openShelf; ++i)
        if (PlaceOnFlowerStand* place = stand.Place(i))
            if (const Flower* f = place->Flower(); f && (!f->onPlace || f->marge)) return false;
    return true;
}

// A box without an animator counts as not closed, so OpenBoxes does not tap it.
bool Closed(const FlowerBox& box) {
    const pb::Animator* a = box.animator.Get();
    return a && a->IsInState("Idle");
}

/// Taps every landed gift box, in the middle of its body, until none is left.
void OpenBoxes(pb::World& world, FlowerStand& stand, const RunFrame& runFrame) {
    constexpr float kBodyHeight = 0.8f;
    // The limit counts turns, not time. A turn without a shut box costs one frame and a turn with
    // a tap costs several, so the whole can last longer than 6 s.
    for (int i = 0; i < Frames(kBoxSeconds); ++i) {
        std::vector<FlowerBox*> boxes;
        Boxes(stand.gameObject(), boxes);
        if (boxes.empty()) return;
        FlowerBox* shut = nullptr;
        // If several boxes are ready, the last one found is tapped. The list is rebuilt on the
        // next turn, since the tap changes it.
        for (FlowerBox* box : boxes)
            if (box->onPlace && Closed(*box)) shut = box;
        if (!shut) {
            if (!runFrame()) return;
            continue;
        }
        // A panel lying over the stand could take the tap meant for the box.
        ClosePanels(world, runFrame);
        if (!TapScreen(world, ScreenOf(world, shut->transform().position() + glm::vec3(0, kBodyHeight, 0)),
                       runFrame))
            return;
    }
}

bool Drag(pb::World& world, glm::vec3 from, glm::vec3 to, const RunFrame& runFrame) {
    auto* input = world.GetSystem<pb::InputSystem>();
    if (!input) return false;
    Idle(runFrame, thinkingSeconds);
    // Both points are projected after the pause, so they fit the camera as it stands when the
    // finger goes down.
    const glm::vec2 a = ScreenOf(world, from), b = ScreenOf(world, to);
    input->InjectTouch(0, pb::TouchPhase::Began, a);
    // Two frames pass so that the press can be taken up before the finger starts to move.
    if (!runFrame() || !runFrame()) return false;
    constexpr int kSteps = 8;
    // Each move gets its own frame: a drag of 80 px advances 10 px at a time, and the eighth step
    // lands on b.
    for (int i = 1; i <= kSteps; ++i) {
        input->InjectTouch(0, pb::TouchPhase::Moved, a + (b - a) * (float(i) / float(kSteps)));
        if (!runFrame()) return false;
    }
    input->InjectTouch(0, pb::TouchPhase::Ended, b);
    return runFrame() && runFrame();
}

int Keys() {
    GameC* game = GameC::Instance();
    return game ? game->SaveLoadSystem().Data().currentActiveKeys : 0;
}

int SkinsWon() {
    GameC* game = GameC::Instance();
    // Skins holds one bit per skin, so binary 1011 counts as 3.
    return game ? static_cast<int>(
                      std::bitset<32>(static_cast<uint32_t>(game->SaveLoadSystem().Data().Skins)).count())
                : 0;
}

} // namespace

int FlowerCount(const FlowerStand& stand) {
    int n = 0;
    // This goes over all places, not just the open ones, and includes flowers that are moving or
    // merging, which Resting leaves out.
    for (int i = 0; i < FlowerStand::kPlaces; ++i)
        if (PlaceOnFlowerStand* place = stand.Place(i))
            if (const Flower* f = place->Flower(); f && f->Type() >= 0) ++n;
    return n;
}

// A negative time is taken as 0.
void SetThinkingTime(float seconds) { thinkingSeconds = seconds > 0 ? seconds : 0; }

bool InGarden() {
    return State::CurrentIs<MetaGameState>();
}
bool InChestRoom() {
    return State::CurrentIs<ChestRoomState>();
}

bool Settle(pb::World&, const RunFrame& runFrame) {
    FlowerStand* stand = Stand();
    if (!stand) return false;
    // Gives up after 1200 frames. A gift box on the stand holds the wait back, and nothing here
    // opens one.
    return Wait(runFrame, kSettleSeconds, [stand] { return Quiet(*stand); });
}

int CollectWelcomeBack(pb::World& world, const RunFrame& runFrame) {
    MetaForm* screen = Screen();
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    if (WelcomeBackForm* welcome = menu ? menu->WelcomeBack.Get() : nullptr; welcome && welcome->IsShown())
        Tap(world, Bound(&welcome->gameObject(), "WelcomeBackForm", "Continue"), runFrame);
    if (!screen || !game || !Shown(screen->DalyForm.Get())) return 0;
    // Read after the welcome tap, so the result covers only what comes in while Collect is tapped.
    const int before = game->Coins();
    Tap(world, Bound(screen->DalyForm.Get(), "MetaForm", "Collect"), runFrame);
    return game->Coins() - before;
}

bool ClaimDailyReward(pb::World& world, const RunFrame& runFrame) {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    DaylyForm* daily = menu ? menu->DaylyForm.Get() : nullptr;
    if (!daily || !daily->IsShown()) return false;
    Tap(world, daily->claimButton.Get(), runFrame);
    // The card gets up to 180 frames to close; if it still shows after that, the claim counts as
    // failed.
    Wait(runFrame, 3, [daily] { return !daily->IsShown(); });
    return !daily->IsShown();
}

void ClosePanels(pb::World& world, const RunFrame& runFrame) {
    MetaForm* screen = Screen();
    if (!screen) return;
    // Each of the three steps first checks that its panel shows, so with none open the call runs
    // no frame and can be repeated freely. Panels can come up while frames run, which is why the
    // other steps call it again before they act.
    ClaimDailyReward(world, runFrame);
    if (Shown(screen->WateringForm.Get()))
        Tap(world, Bound(screen->WateringForm.Get(), "MetaForm", "CloseWateringPanel"), runFrame);
    if (Shown(screen->NewLevelPanel.Get()))
        Tap(world, Bound(screen->NewLevelPanel.Get(), "MetaForm", "CloseNewLevel"), runFrame);
}

int FastBuyWhilePossible(pb::World& world, const RunFrame& runFrame, int most) {
    FlowerStand* stand = Stand();
    MetaForm* screen = Screen();
    GameC* game = GameC::Instance();
    if (!stand || !screen || !game) return 0;
    int bought = 0;
    while (bought < most) {
        ClosePanels(world, runFrame);
        stand->CheckFastButton();
        if (!stand->CanBuy() || !stand->CheckFreePlace()) break;
        const int before = game->Coins();
        if (!Tap(world, screen->FastBuy.Get(), runFrame)) break;
        // Only a fall in coins counts as a purchase, from 200 to 150 for example. Otherwise the
        // loop ends instead of tapping the same button again.
        if (game->Coins() >= before) break;
        ++bought;
        // The new box is opened and the stand given time to settle before the next turn looks for
        // a free place.
        OpenBoxes(world, *stand, runFrame);
        Wait(runFrame, kBoxSeconds, [stand] { return Quiet(*stand); });
    }
    return bought;
}

int MergeEqualFlowers(pb::World& world, const RunFrame& runFrame, int most) {
    FlowerStand* stand = Stand();
    if (!stand) return 0;
    int merges = 0;
    while (merges < most) {
        ClosePanels(world, runFrame);
        // Taken afresh on every turn, because a merge removes a flower and would leave an old list
        // with stale pointers.
        const std::vector<Flower*> resting = Resting(*stand);
        int from = -1, to = -1;
        // Takes the first pair with the same type and stage, below that type's merge limit. With
        // stages 2, 3, 2 of one type on places 0, 1 and 2, from becomes 0 and to becomes 2. The
        // outer loop stops as soon as from is set.
        for (size_t i = 0; i < resting.size() && from < 0; ++i)
            for (size_t j = i + 1; j < resting.size() && resting[i]; ++j) {
                const Flower* a = resting[i];
                const Flower* b = resting[j];
                if (b && a->Type() == b->Type() && a->Stage() == b->Stage() &&
                    a->Stage() < FlowerStand::MergeLimit(a->Type())) {
                    from = static_cast<int>(i);
                    to = static_cast<int>(j);
                    break;
                }
            }
        if (from < 0) break;
        const int before = FlowerCount(*stand);
        // A finger takes a flower by its pot, not by the shelf under it.
        const glm::vec3 lift(0, 1, 0);
        const glm::vec3 start = resting[static_cast<size_t>(from)]->transform().position() + lift;
        const glm::vec3 target = stand->Place(to)->transform().position() + lift;
        if (!Drag(world, start, target, runFrame)) break;
        Wait(runFrame, kMergeSeconds, [stand] { return Quiet(*stand); });
        ClosePanels(world, runFrame);
        // A merge makes one flower out of two, so the count has to fall, say from 5 to 4. If it
        // did not, the next turn would find the same pair again, so the loop ends.
        if (FlowerCount(*stand) >= before) break;
        ++merges;
    }
    return merges;
}

bool TrashWhenJammed(pb::World& world, const RunFrame& runFrame, Visit* visit) {
    FlowerStand* stand = Stand();
    if (!stand) return false;
    ClosePanels(world, runFrame);
    if (!stand->Jammed()) return false;
    // A player keeps the flower that the next one to come would pair with: the oldest waiting
    // flower drops into the freed place, else the next purchase takes it.
    std::optional<LastFlower> next = stand->FastBuyOffer();
    // Read from the front, skipping handles whose flower is gone. The first live one replaces the
    // shop's offer.
    for (const auto& h : stand->waitingFlowers)
        if (const Flower* w = h.Get()) {
            next = LastFlower{w->Type(), w->Stage(), w->Earning()};
            break;
        }
    // A negative place, or a place without a flower, ends the step with nothing thrown away.
    const int place = stand->CheapestPlace(next);
    Flower* f = place >= 0 ? stand->Place(place)->Flower() : nullptr;
    if (!f) return false;
    // Copied before the drag, because the flower cannot be asked once the basket has taken it.
    const int type = f->Type(), stage = f->Stage();
    const int64_t worth = FlowerStand::Worth(type, stage);
    // Unlike the raw pointer, the handle can still be tested after the drag to see whether the
    // flower exists.
    const pb::Handle<Flower> thrown(f);
    // Said before it happens: a game killed right after the drop has told what it threw away.
    const std::string line = fmt::format("autoplay trash: type={} stage={} worth={}", type, stage, worth);
    PrintReport(line);
    const glm::vec3 lift(0, 1, 0);
    const glm::vec3 start = f->transform().position() + lift;
    if (!Drag(world, start, stand->TrashPoint(f->transform().position()) + lift, runFrame)) return false;
    Wait(runFrame, kMergeSeconds, [stand] { return Quiet(*stand); });
    // A flower that still exists was not taken, so the visit's totals stay unchanged.
    if (thrown) return false;
    if (visit) {
        ++visit->trashed;
        visit->trashedWorth += worth;
    }
    return true;
}

bool PressPlay(pb::World& world, const RunFrame& runFrame) {
    FlowerStand* stand = Stand();
    MetaForm* screen = Screen();
    if (!stand || !screen) return false;
    // The result is ignored: if the carrier is still away after 20 s, play is tapped all the same
    // and the state below decides.
    Wait(runFrame, kSettleSeconds, [stand] { return stand->veskOnPlace; });
    ClosePanels(world, runFrame);
    Tap(world, Bound(&screen->gameObject(), "MetaForm", "Play"), runFrame);
    return !InGarden();
}

Visit PlayGarden(pb::World& world, const RunFrame& runFrame) {
    Visit v;
    if (!InGarden()) {
        v.problem = "not in the garden";
        return v;
    }
    // A timeout is no reason to stop: a shut gift box keeps Settle waiting its full time, and the
    // loop below opens it.
    Settle(world, runFrame);
    v.collected = CollectWelcomeBack(world, runFrame);
    ClosePanels(world, runFrame);
    // Like a player, it stays for a round of payouts when nothing is affordable yet.
    bool waited = false;
    // A round that buys, merges or trashes goes straight on to the next. The first round that does
    // none of these waits 11 s; a later one ends the loop, since waited is not reset. So the
    // sequence buy, nothing, buy, nothing stops in the fourth round.
    for (int round = 0; round < 8; ++round) {
        // A gift box left shut (a purchase whose box landed after the bot stopped looking) is
        // opened first: it holds its place until it is.
        if (FlowerStand* stand = Stand()) OpenBoxes(world, *stand, runFrame);
        const int b = FastBuyWhilePossible(world, runFrame);
        const int m = MergeEqualFlowers(world, runFrame);
        v.bought += b;
        v.merges += m;
        if (b > 0 || m > 0) continue;
        if (TrashWhenJammed(world, runFrame, &v)) continue;
        if (waited) break;
        Idle(runFrame, kPayoutSeconds);
        waited = true;
    }
    if (!PressPlay(world, runFrame)) {
        FlowerStand* stand = Stand();
        MetaForm* screen = Screen();
        pb::Button* play = screen ? Bound(&screen->gameObject(), "MetaForm", "Play") : nullptr;
        // The first cause that fits is reported, so a carrier still away is named even when the
        // button is locked as well.
        v.problem = stand && !stand->veskOnPlace ? "the carrier never came home"
                    : play && !play->interactable
                        ? "the play button stays locked (the garden tutorial found no merge)"
                        : "play did not start the next level";
    }
    return v;
}

int OpenChests(pb::World& world, const RunFrame& runFrame, Visit* visit) {
    ChestRoomForm* room = Room();
    GameC* game = GameC::Instance();
    if (!room || !game) return 0;
    // Let the room draw its bonus and lay its chests out.
    Idle(runFrame, 0.2f);
    int opened = 0;
    // Both figures are taken before the first tap, so the differences below cover the whole round
    // of chests.
    const int skinsBefore = SkinsWon();
    const int coinsBefore = game->Coins();
    for (auto& handle : room->chests) {
        // Keys are read again before each chest, so once they run out the remaining chests stay
        // shut.
        if (Keys() <= 0) break;
        pb::Button* chest = handle.Get();
        if (!chest || !chest->interactable) continue;
        // This counts taps that went in. The pause of 21 frames keeps them apart.
        if (Tap(world, chest, runFrame)) ++opened;
        Idle(runFrame, 0.35f);
    }
    // The exits grow in from nothing: a tap lands once they are full size.
    auto grown = [](const pb::GameObject* o) { return Shown(o) && o->transform().localScale().x >= 1.0f; };
    // Running out of the 8 s is not an error here; LeaveChestRoom makes its own attempt at an
    // exit.
    Wait(runFrame, 8,
         [room, grown] { return grown(room->noThanks.Get()) || grown(&room->continueBtn->gameObject()); });
    // The figures are added, not assigned, so one Visit can gather several calls.
    if (visit) {
        visit->chests += opened;
        visit->coinsWon += game->Coins() - coinsBefore;
        visit->skinsWon += SkinsWon() - skinsBefore;
    }
    return opened;
}

bool LeaveChestRoom(pb::World& world, const RunFrame& runFrame) {
    ChestRoomForm* room = Room();
    if (!room) return false;
    pb::Button* exit = nullptr;
    // Continue comes first when it shows. With neither exit the pointer stays null, Tap refuses
    // it, and the state check reports the failure.
    if (room->continueBtn && Shown(&room->continueBtn->gameObject()))
        exit = room->continueBtn.Get();
    else if (pb::GameObject* noThanks = room->noThanks.Get())
        exit = noThanks->GetComponent<pb::Button>();
    Tap(world, exit, runFrame);
    return !InChestRoom();
}

Visit PlayChestRoom(pb::World& world, const RunFrame& runFrame) {
    Visit v;
    if (!InChestRoom()) {
        v.problem = "not in the chest room";
        return v;
    }
    OpenChests(world, runFrame, &v);
    // Opening no chest is not a problem in itself; only failing to leave is reported.
    if (!LeaveChestRoom(world, runFrame)) v.problem = "the chest room offered no exit";
    return v;
}

std::string Describe(const Visit& v, bool chestRoom) {
    GameC* game = GameC::Instance();
    const SaveLoadData* record = game ? &game->SaveLoadSystem().Data() : nullptr;
    FlowerStand* stand = Stand();
    // ShopStage counts from 0 and is printed from 1, so a stored 2 reads "shop stage=3". Without a
    // game the line shows no coins and stage 1.
    const std::string state =
        fmt::format("coins={} flowers={} shop stage={}", game ? game->Coins() : 0,
                    stand ? FlowerCount(*stand) : 0, record ? record->ShopStage + 1 : 1);
    const std::string problem = v.problem.empty() ? "" : "  (" + v.problem + ")";
    if (chestRoom)
        return fmt::format("chest room: {} (opened {}, won {} coins, {} skin(s)){}", state, v.chests,
                           v.coinsWon, v.skinsWon, problem);
    // Trash is mentioned only when there was some, as in "merged 3, trashed 1".
    const std::string trash = v.trashed ? fmt::format(", trashed {}", v.trashed) : "";
    return fmt::format("garden: {} (collected {}, bought {}, merged {}{}){}", state, v.collected, v.bought,
                       v.merges, trash, problem);
}

} // namespace game::GardenBot
