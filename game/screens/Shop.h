#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/TemplateRef.h"
#include "game/core/GameScene.h"
#include "game/flow/Picture.h"
#include "game/garden/GardenPorts.h"

#include <memory>
#include <vector>

namespace pb {
class Button;
class GameObject;
class ScrollRect;
class UiRect;
class UiText;
} // namespace pb

namespace game {

class ShopPanel;
struct ShopPanels;

/// The flower shop: four tabs (one per flower type), each a scrolling list of rows, one per
/// growth stage. Tabs are built as the shop level opens them; rows unlock as merges grow
/// that flower on the stand.
class Shop : public GameScene, public IFlowerShop {
  public:
    static constexpr int kTabs = 4;

    pb::Handle<pb::ScrollRect> scrollRect;
    std::vector<pb::Handle<pb::UiRect>> contents;
    std::vector<pb::TemplateRef> contentPanel;
    std::vector<std::shared_ptr<const ShopPanels>> shopPanels;
    pb::Handle<pb::UiText> flowerName;
    std::vector<pb::Handle<pb::Button>> buttonOn;
    std::vector<pb::Handle<pb::Button>> buttonOff;
    pb::Handle<pb::UiText> textOpenStage;
    Picture green;
    Picture gray;
    /// One list per open tab, in tab order; rows in stage order.
    std::vector<std::vector<pb::Handle<ShopPanel>>> panels;

    void Init() override;
    void StopScene() override { GameScene::StopScene(); }
    void OnDestroy() override;

    void FirstTab() { ShowTab(0); }
    void SecondTab() { ShowTab(1); }
    void ThirdTab() { ShowTab(2); }
    void FourTab() { ShowTab(3); }
    void ShowTab(int k);
    /// The tab shown now.
    int CurrentTab() const { return currentTab_; }

    void Check() override;
    void OpenNewStage(int stage) override;
    void OpenNewFlower(int type);

    int TabCount() const override { return static_cast<int>(panels.size()); }
    int RowCount(int tab) const override;
    IShopRow* Row(int tab, int row) override;
    ShopPanel* Panel(int tab, int row) const;

  private:
    std::vector<pb::Handle<ShopPanel>> BuildTab(int i);

    int currentTab_ = 0;
    pb::ListenerId openFlowerListener_ = 0;
};

} // namespace game
