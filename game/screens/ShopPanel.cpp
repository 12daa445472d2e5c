/*
 * Runs one row of the shop. SetStartParams fills the row and works out its price from the saved
 * purchase count; BuyButton takes the coins, raises the count, saves and spawns the flower on the
 * stand. The price itself is not saved: it is derived again from baseCost and curentStage whenever
 * the count changes. The lock overlay decides whether the row counts as open.
 */
#include "game/screens/ShopPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/core/Saturate.h"
#include "game/core/SoundIds.h"
#include "game/garden/FlowerStand.h"
#include "game/screens/CompactNumber.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace game {

namespace {

void SetShown(const pb::Handle<pb::Button>& b, bool shown) {
    if (pb::Button* button = b.Get()) button->gameObject().SetActive(shown);
}

} // namespace

float ShopPanel::PriceAfter(float baseCost, int purchases, bool firstPanel) {
    // In closed form: a saved count near the int limit must not cost a loop of that length.
    // Past the float range the price is infinite, which no balance reaches.
    const double factor = firstPanel ? kFirstPanelFactor : kFactor;
    // A base of 100 after two purchases costs about 144 at factor 1.2 and about 121 at 1.1. A
    // negative count is taken as zero and gives the base price.
    return float(double(baseCost) * std::pow(factor, double(std::max(purchases, 0))));
}

// Finds this row's purchase count through type and lineNumber, or null when there is no game or an
// index is out of range. Both tables are indexed by type itself, so type 4 reads entry 4 of the
// second one. The pointer leads into a vector of the record: use it at once and don't keep it.
int* ShopPanel::SavedCount() const {
    GameC* game = GameC::Instance();
    if (!game || type < 0 || lineNumber < 0) return nullptr;
    SaveLoadData& record = game->SaveLoadSystem().Data();
    std::vector<ShopPanelsData>& tabs = type <= 3 ? record.ShopPanelsDataa : record.ShopPanelsDataTwo;
    if (static_cast<size_t>(type) >= tabs.size()) return nullptr;
    std::vector<int>& counts = tabs[static_cast<size_t>(type)].panel;
    if (static_cast<size_t>(lineNumber) >= counts.size()) return nullptr;
    return &counts[static_cast<size_t>(lineNumber)];
}

void ShopPanel::SetStartParams(const std::string& sprite, int earing, float cost, int line, bool first,
                               int stageShop, int tab) {
    if (pb::UiImage* picture = FlowerSprite.Get()) picture->sprite = sprite;
    if (pb::UiText* rate = EarningsSpeed.Get()) rate->text = fmt::format("{}/s", earing);
    type = tab;
    earning = earing;
    currentCost = cost;
    baseCost = cost;
    firstPanel = first;
    lineNumber = line;
    // SavedCount looks the row up by type and lineNumber, so both must be assigned before this
    // call.
    const int* saved = SavedCount();
    curentStage = saved ? *saved : 0;
    if (firstPanel || lineNumber <= stageShop) {
        SetShown(buyButton, true);
        SetShown(locked, false);
    }
    currentCost = PriceAfter(cost, curentStage, firstPanel);
    CostConvert();
}

// Buys one flower if the tab is at most 3 and the stand has a free place. Buy is notified on each
// way out, including a refusal, so a listener can't take it as proof of a purchase.
void ShopPanel::BuyButton(int tab) {
    GameC* game = GameC::Instance();
    FlowerStand* stand = game ? game->FlowerStand.Get() : nullptr;
    const bool free = stand && stand->CheckFreePlace();
    if (tab <= 3 && free) {
        if (game::SoundManager* sounds = game->SoundManager.Get()) sounds->Play(SoundCollection::box_down);
        // The fraction counts here but is cut when the coins are taken: at a price of 12.1 a
        // balance of 12 is refused, while one of 13 pays 12.
        if (currentCost > static_cast<float>(game->Coins())) {
            CostConvert();
            Buy.Notify();
            return;
        }
        // The check above keeps the price within the balance, so it fits 64 bits.
        game->AddCoins(-static_cast<int64_t>(currentCost));
        curentStage = SaturatingAdd(curentStage, 1);
        currentCost = PriceAfter(baseCost, curentStage, firstPanel);
        // The count has to be in the record before Save, or a reload would price the row one
        // purchase too low.
        if (int* saved = SavedCount()) *saved = curentStage;
        game->SaveLoadSystem().Save();
        stand->Spawn(tab, lineNumber, earning, false);
        CostConvert();
    }
    Buy.Notify();
}

// A row without a lock object counts as unlocked.
bool ShopPanel::LockShown() const {
    const pb::Button* lock = locked.Get();
    return lock && lock->gameObject().activeSelf();
}

// isOpen is a copy of the overlay's state, refreshed by this call; the overlay itself is what
// decides.
bool ShopPanel::Opened() {
    isOpen = !LockShown();
    return isOpen;
}

void ShopPanel::OpenNewFlower() {
    SetShown(buyButton, true);
    SetShown(locked, false);
    Opened();
}

// When Price gives no text, the label keeps what it showed before.
void ShopPanel::CostConvert() {
    pb::UiText* label = Cost.Get();
    if (!label) return;
    if (std::optional<std::string> text = CompactNumber::Price(currentCost)) label->text = *text;
}

std::string ShopPanel::ToString() const {
    return fmt::format("{}", earning);
}

std::string ShopPanel::Sprite() const {
    const pb::UiImage* picture = FlowerSprite.Get();
    return picture ? picture->sprite : std::string();
}

std::string ShopPanel::CostText() const {
    const pb::UiText* label = Cost.Get();
    return label ? label->text : std::string();
}

} // namespace game
