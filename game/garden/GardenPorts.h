#pragma once
#include "engine/core/Event.h"

#include <string>

namespace pb {
class UiImage;
}

namespace game {

// The garden talks to screens that live in other parts of the game (the garden screen, the
// merge panel, the shop, the progress bar, the tutorial screens). Those classes implement
// these small interfaces; the stand reaches them through the controller and the form holder
// and asks each for its interface, so a scene without one of them still plays.

/// What the stand asks of the garden screen (MetaForm).
class IGardenScreen {
  public:
    virtual ~IGardenScreen() = default;
    /// The picture on the fast-buy button, tinted gray or white by the stand; null when none.
    virtual pb::UiImage* FastBuyImage() = 0;
    /// Shows the fast-buy button (its object), or hides it.
    virtual void SetFastBuyVisible(bool visible) = 0;
    /// The flower and price the fast-buy button offers.
    virtual void FastButton(const std::string& sprite, const std::string& cost) = 0;
    /// Shows the new-shop-level panel with the level number the player sees.
    virtual void ShowNewLevel(const std::string& numberLevel) = 0;
    virtual void OpenWateringPanel() = 0;
    /// A pointing hand of the screen (the buy hint, the tutorial's hand) is up: the stand's
    /// own hints wait, so the player is shown one way at a time.
    virtual bool PointingHandShown() const { return false; }
};

/// The merge panel (MargePanel): names the flower type just grown.
class IMargePanel {
  public:
    virtual ~IMargePanel() = default;
    virtual void SetFlowerName(const std::string& name) = 0;
};

/// One row of the flower shop (ShopPanel), as the fast-buy button sees it.
class IShopRow {
  public:
    virtual ~IShopRow() = default;
    /// Unlocked for buying (the row also remembers the answer).
    virtual bool Opened() = 0;
    virtual bool FirstPanel() const = 0;
    virtual float CurrentCost() const = 0;
    virtual int Earning() const = 0;
    virtual int Type() const = 0;
    virtual std::string Sprite() const = 0;
    /// The price as the row's label shows it.
    virtual std::string CostText() const = 0;
    virtual void BuyButton(int type) = 0;
};

/// The flower shop (Shop): its rows per open tab, in tab and row order.
class IFlowerShop {
  public:
    virtual ~IFlowerShop() = default;
    virtual int TabCount() const = 0;
    virtual int RowCount(int tab) const = 0;
    virtual IShopRow* Row(int tab, int row) = 0;
    /// Re-tints every buy button for the current coins.
    virtual void Check() = 0;
    /// Builds the rows of a further tab.
    virtual void OpenNewStage(int stage) = 0;
};

/// The shop-level progress bar inside the stage demo form (StageDemoForm).
class IStageProgress {
  public:
    virtual ~IStageProgress() = default;
    /// Adds merge points (the bar's Value setter).
    virtual void AddValue(float points) = 0;
    /// Notified at each rise of the shop level.
    virtual pb::Event<>& NewStageShop() = 0;
};

/// The tutorial-screen controller (Tutorial), as far as a first merge advances it.
class IGardenTutorial {
  public:
    virtual ~IGardenTutorial() = default;
    virtual bool TutorialRunning() const = 0;
    /// Moves the garden tutorial on to its given stage.
    virtual void AdvanceTo(int stage) = 0;
};

} // namespace game
