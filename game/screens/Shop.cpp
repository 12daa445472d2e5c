/*
 * Builds the flower shop's tabs from the catalogue and the saved record, switches between them and
 * colours the buy buttons by what the player can afford. Init builds one row list for each open
 * tab and OpenNewStage appends another later, so an index into panels is a tab number only while
 * tabs open in order. Each row reports buy attempts back to Check, and the stand's OpenNewFlower
 * event unlocks the row that the record names for that flower type.
 */
#include "game/screens/Shop.h"
#include "engine/core/Translate.h"

#include "engine/core/Log.h"
#include "engine/data/Templates.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/ShopPanels.h"
#include "game/screens/ShopPanel.h"
#include "game/core/GameServices.h"

namespace game {

namespace {

struct TabText {
    const char* title;
    const char* lockMessage;
};

// Indexed by tab number, so the order must match that of contents, shopPanels and the record's
// PanelsStage.
constexpr TabText kTabTexts[Shop::kTabs] = {
    {pb::N_("-CHAMOMILE-"), ""},
    {pb::N_("-CHRYSANTHEMUM-"), pb::N_("This flower will unlock on level 2")},
    {pb::N_("-ROSE-"), pb::N_("This flower will unlock on level 6")},
    {pb::N_("-CALLA-"), pb::N_("This flower will unlock on level 9")},
};

// Gives null for an index outside the list as well as for a handle with nothing behind it, so
// callers need a single null check.
template <typename T> T* At(const std::vector<pb::Handle<T>>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get() : nullptr;
}

void SetShown(pb::Button* b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}

} // namespace

void Shop::Init() {
    GameScene::Init();
    const SaveLoadData* record = Record();
    // Without a record only tab 0 is built. The loop below also caps the saved count at kTabs: a
    // record holding 6 still builds tabs 0 to 3.
    const int open = record ? record->shopStagesOpen : 1;
    panels.clear();
    for (int i = 0; i < open && i < kTabs; ++i)
        panels.push_back(BuildTab(i));
    GameC* game = GameC::Instance();
    if (FlowerStand* stand = game ? game->FlowerStand.Get() : nullptr) {
        // Dropping the previous listener first keeps a repeated Init from handling each event
        // twice.
        stand->OpenNewFlower.Unsubscribe(openFlowerListener_);
        openFlowerListener_ = stand->OpenNewFlower.Subscribe([this](int type) { OpenNewFlower(type); }, this);
    }
}

// The subscribed lambda captures this, so it must not stay with the stand once the shop is gone.
void Shop::OnDestroy() {
    GameC* game = GameC::Instance();
    if (FlowerStand* stand = game ? game->FlowerStand.Get() : nullptr)
        stand->OpenNewFlower.Unsubscribe(openFlowerListener_);
}

// A tab that cannot be built yields an empty list. Callers push it all the same, which keeps the
// tabs after it at their own index.
std::vector<pb::Handle<ShopPanel>> Shop::BuildTab(int i) {
    std::vector<pb::Handle<ShopPanel>> rows;
    const size_t tab = static_cast<size_t>(i);
    const ShopPanels* catalogue = tab < shopPanels.size() ? shopPanels[tab].get() : nullptr;
    pb::UiRect* content = At(contents, i);
    if (!catalogue || !content || tab >= contentPanel.size()) {
        pb::log::Error("Shop: tab {} has no catalogue, row container or row template", i);
        return rows;
    }
    const SaveLoadData* record = Record();
    // Each row gets this same saved stage beside its own index; 0 stands in when the record is
    // absent or has no entry for the tab.
    const int stageShop = record && tab < record->PanelsStage.size() ? record->PanelsStage[tab] : 0;
    for (size_t r = 0; r < catalogue->Panel.size(); ++r) {
        pb::GameObject* copy =
            pb::Instantiate(world(), contentPanel[tab], &content->gameObject(), glm::vec3(0.0f));
        ShopPanel* row = copy ? copy->GetComponent<ShopPanel>() : nullptr;
        if (!row) {
            pb::log::Error("Shop: the row template of tab {} holds no ShopPanel", i);
            // All rows of a tab are copies of one template, so the remaining copies would lack the
            // component too.
            break;
        }
        row->Buy.Subscribe([this] { Check(); }, this);
        rows.emplace_back(row);
        const ShopPanelData& data = catalogue->Panel[r];
        row->SetStartParams(data.FlowerSprite, data.EarningsSpeed, data.Cost, static_cast<int>(r),
                            data.FirstPanel, stageShop, i);
    }
    return rows;
}

// Expects stage to equal panels.size(), because the list goes on the end: with tabs 0 and 1 built,
// stage 2 lands at index 2, where Panel and Check look for it.
void Shop::OpenNewStage(int stage) {
    pb::log::Debug("OpenNewStage");
    panels.push_back(BuildTab(stage));
}

// An index out of range leaves the current tab as it is. A locked tab can still be selected; it
// then shows its lock message.
void Shop::ShowTab(int k) {
    if (k < 0 || k >= kTabs) return;
    currentTab_ = k;
    for (int i = 0; i < static_cast<int>(contents.size()); ++i)
        if (pb::UiRect* c = At(contents, i)) c->gameObject().SetActive(i == k);
    if (pb::ScrollRect* scroll = scrollRect.Get()) scroll->SetContent(At(contents, k));
    if (pb::UiText* title = flowerName.Get()) title->text = kTabTexts[k].title;
    for (int i = 0; i < kTabs; ++i) {
        SetShown(At(buttonOn, i), i == k);
        SetShown(At(buttonOff, i), i != k);
    }
    const SaveLoadData* record = Record();
    // shopStagesOpen is a count, not an index: with 2 open, tabs 0 and 1 pass and tab 2 shows its
    // message. Tab 0 is open even without a record.
    const bool open = k == 0 || (record && record->shopStagesOpen > k);
    if (pb::UiText* lock = textOpenStage.Get()) {
        lock->text = open ? "" : kTabTexts[k].lockMessage;
        lock->gameObject().SetActive(!open);
    }
}

// Recolours the whole shop, not just the row that was bought, since one balance decides the colour
// of them all. Without a game the balance counts as 0.
void Shop::Check() {
    GameC* game = GameC::Instance();
    const float coins = game ? static_cast<float>(game->Coins()) : 0.0f;
    for (size_t i = 0; i < panels.size(); ++i) {
        // Bounded by the catalogue here and by the built list in the loop, as BuildTab may have
        // stopped early.
        const size_t rows = i < shopPanels.size() && shopPanels[i] ? shopPanels[i]->Panel.size() : 0;
        for (size_t r = 0; r < rows && r < panels[i].size(); ++r) {
            ShopPanel* row = panels[i][r].Get();
            pb::UiImage* image =
                row && row->buyButton ? row->buyButton->gameObject().GetComponent<pb::UiImage>() : nullptr;
            if (!image) continue;
            // A row under its lock keeps the green picture whatever it costs. The comparison is
            // strict: with 100 coins a price of 100 stays green and 110 turns gray.
            const bool tooDear = row->currentCost > coins && !row->LockShown();
            (tooDear ? gray : green).ApplyTo(*image);
        }
    }
}

// The row comes from the record as it stands when the event arrives, so the new stage has to be
// stored by then. With PanelsStage[1] at 3, type 1 opens row 3 of tab 1.
void Shop::OpenNewFlower(int type) {
    pb::log::Debug("OPEN NEW FLOWER");
    const SaveLoadData* record = Record();
    if (!record || type < 0 || static_cast<size_t>(type) >= panels.size()) return;
    if (static_cast<size_t>(type) >= record->PanelsStage.size()) return;
    const int row = record->PanelsStage[static_cast<size_t>(type)];
    if (ShopPanel* panel = Panel(type, row)) panel->OpenNewFlower();
}

int Shop::RowCount(int tab) const {
    return tab >= 0 && static_cast<size_t>(tab) < panels.size()
               ? static_cast<int>(panels[static_cast<size_t>(tab)].size())
               : 0;
}

// Null covers a tab not built yet, a row out of range and a row that no longer exists.
ShopPanel* Shop::Panel(int tab, int row) const {
    if (tab < 0 || static_cast<size_t>(tab) >= panels.size()) return nullptr;
    return At(panels[static_cast<size_t>(tab)], row);
}

IShopRow* Shop::Row(int tab, int row) {
    return Panel(tab, row);
}

} // namespace game
