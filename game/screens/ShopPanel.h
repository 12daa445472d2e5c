#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/garden/GardenPorts.h"

#include <string>

namespace pb {
class Button;
class UiImage;
class UiText;
} // namespace pb

namespace game {

/// One row of the flower shop: a flower type at one stage, its rate, its price and the buy
/// button. Every purchase raises the price by 1.1 (first panel) or 1.2.
class ShopPanel : public pb::Component, public IShopRow {
  public:
    static constexpr float kFirstPanelFactor = 1.1f;
    static constexpr float kFactor = 1.2f;

    /// The lock overlay: while it shows, the row cannot be bought.
    pb::Handle<pb::Button> locked;
    pb::Handle<pb::Button> buyButton;
    pb::Handle<pb::UiImage> FlowerSprite;
    pb::Handle<pb::UiText> EarningsSpeed;
    pb::Handle<pb::UiText> Cost;
    /// Notified at the end of every buy attempt.
    pb::Event<> Buy;
    int lineNumber = 0;
    int earning = 0;
    float currentCost = 0;
    /// The row's price before any purchase.
    float baseCost = 0;
    int curentStage = 0;
    bool firstPanel = false;
    int type = 0;
    bool isOpen = false;

    void SetStartParams(const std::string& sprite, int earing, float cost, int lineNumber, bool firstPanel,
                        int stageShop, int type);
    /// The buy button; `type` is the row's tab.
    void BuyButton(int type) override;
    bool Opened() override;
    void OpenNewFlower();
    void CostConvert();
    std::string ToString() const;
    bool LockShown() const;

    /// The price after `purchases` purchases, multiplied step by step in 32-bit floats.
    static float PriceAfter(float baseCost, int purchases, bool firstPanel);

    bool FirstPanel() const override { return firstPanel; }
    float CurrentCost() const override { return currentCost; }
    int Earning() const override { return earning; }
    int Type() const override { return type; }
    std::string Sprite() const override;
    std::string CostText() const override;

  private:
    int* SavedCount() const;
};

} // namespace game
