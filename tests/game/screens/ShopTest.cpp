/*
 * Exercises the garden shop's rows and tabs: prices, purchases, locks, tints, and the opening and
 * closing of its form. The fixture gives each test a fresh ScreenWorld, so nothing carries over
 * between tests. A test puts saved state into w.Record() and coins into w.controller, acts through
 * a row, a tab or a notification, and reads the result back from the row's widgets, the balance
 * and the record. Changes to the record come before the call that reads them, since the screen is
 * not expected to watch the record by itself.
 */
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/core/Saturate.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/ShopPanels.h"
#include "game/screens/MetaForm.h"
#include "game/screens/Shop.h"
#include "game/screens/ShopForm.h"
#include "game/screens/ShopPanel.h"
#include "tests/game/screens/ScreenTestWorld.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <gtest/gtest.h>

namespace {

using game::ShopPanel;
using screentest::ScreenWorld;

class ShopTest : public ::testing::Test {
  protected:
    // Dereferences the panel at once, so the tab must already be built. Tab 1, for example, has no
    // rows until OpenNewStage(1) has run.
    ShopPanel& Row(int tab, int row) { return *w.shop->Panel(tab, row); }
    // A row priced 100 as a player would meet it after `purchases` purchases of earlier runs.
    ShopPanel& Priced(bool firstPanel, int purchases = 0) {
        // The saved count goes in before SetStartParams, so that the row starts at the price for
        // that count. It also resets what an earlier call in the same test left behind.
        w.Record().ShopPanelsDataa[0].panel[1] = purchases;
        ShopPanel& row = Row(0, 1);
        row.SetStartParams("flowers/icon/0/1", 6, 100, 1, firstPanel, 1, 0);
        return row;
    }
    std::string Label(const ShopPanel& row) { return row.Cost->text; }
    bool Locked(const ShopPanel& row) { return row.locked->gameObject().activeSelf(); }
    // Reads the colour from the image on the buy button's own object. The tests compare it
    // exactly, so a tint has to be set outright and not blended towards.
    glm::vec4 Tint(const ShopPanel& row) {
        return row.buyButton->gameObject().GetComponent<pb::UiImage>()->color;
    }

    ScreenWorld w;
};

TEST_F(ShopTest, TheOpenTabsAreBuiltFromTheCatalogueWithTheFirstPanelsUnlocked) {
    // An assertion rather than an expectation, because the Row calls below dereference panels of
    // this tab.
    ASSERT_EQ(w.shop->TabCount(), 1) << "one tab is open on a fresh record";
    ASSERT_EQ(w.shop->RowCount(0), static_cast<int>(w.shop->shopPanels[0]->Panel.size()));
    EXPECT_FALSE(Locked(Row(0, 0)));
    EXPECT_TRUE(Row(0, 0).buyButton->gameObject().activeSelf());
    EXPECT_TRUE(Locked(Row(0, 1)));
    EXPECT_EQ(Row(0, 0).EarningsSpeed->text,
              fmt::format("{}/s", w.shop->shopPanels[0]->Panel[0].EarningsSpeed));
    EXPECT_EQ(Row(0, 0).FlowerSprite->sprite, w.shop->shopPanels[0]->Panel[0].FlowerSprite);
}

TEST_F(ShopTest, EachPurchaseRaisesThePriceByTheRowsFactor) {
    // The factor is 1.1 for a first panel and 1.2 for the others. The fourth prices are really
    // 133.1 and 172.8, which shows that the label cuts the fraction off instead of rounding.
    const struct {
        bool firstPanel;
        const char* labels[4];
    } cases[] = {
        {true, {"100", "110", "121", "133"}},
        {false, {"100", "120", "144", "172"}},
    };
    for (const auto& c : cases) {
        ShopPanel& row = Priced(c.firstPanel);
        w.controller->SetCoins(1000);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(Label(row), c.labels[n]) << (c.firstPanel ? "first panel, " : "") << n << " purchases";
            // Three purchases are made; the fourth pass only reads the label. The balance
            // therefore ends at 1000 - 331 = 669 for the first panel and 1000 - 364 = 636 for the
            // other.
            if (n < 3) row.BuyButton(0);
        }
        EXPECT_EQ(w.controller->Coins(), 1000 - 100 - (c.firstPanel ? 110 + 121 : 120 + 144))
            << "prices are truncated";
        EXPECT_EQ(w.Record().ShopPanelsDataa[0].panel[1], 3);
    }
}

TEST_F(ShopTest, PricesAfterARestartFollowTheSavedPurchases) {
    ShopPanel& row = Priced(false, 2);
    EXPECT_EQ(Label(row), "144");
    EXPECT_FLOAT_EQ(row.currentCost, ShopPanel::PriceAfter(100, 2, false));
}

TEST_F(ShopTest, ExactlyEnoughCoinsBuyAndOneLessDoesNot) {
    ShopPanel& row = Priced(false);
    int buys = 0;
    // Buy is notified for every press, refused or paid, so the count reaches 1 after the press
    // with 99 coins and 2 after the one with 100.
    row.Buy.Subscribe([&] { ++buys; });
    w.controller->SetCoins(99);
    row.BuyButton(0);
    EXPECT_EQ(w.controller->Coins(), 99);
    EXPECT_EQ(row.curentStage, 0);
    EXPECT_EQ(buys, 1);
    w.controller->SetCoins(100);
    row.BuyButton(0);
    EXPECT_EQ(w.controller->Coins(), 0);
    EXPECT_EQ(row.curentStage, 1);
    EXPECT_EQ(buys, 2);
}

TEST_F(ShopTest, AFractionOfAPriceIsNotCharged) {
    ShopPanel& row = Row(0, 0);
    // A price of 1500.7 takes 1500 coins and leaves 500; rounding it up would leave 499.
    row.SetStartParams("", 3, 1500.7f, 0, true, 0, 0);
    w.controller->SetCoins(2000);
    row.BuyButton(0);
    EXPECT_EQ(w.controller->Coins(), 500);
}

TEST_F(ShopTest, AFullStandBuysNothing) {
    for (int i = 0; i < w.stand->openShelf; ++i)
        w.PutFlower(i, 1);
    ShopPanel& row = Priced(true);
    int buys = 0;
    row.Buy.Subscribe([&] { ++buys; });
    // The balance is ten times the price, so only the full stand can be the reason for the
    // refusal.
    w.controller->SetCoins(1000);
    row.BuyButton(0);
    EXPECT_EQ(w.controller->Coins(), 1000);
    EXPECT_EQ(buys, 1);
}

TEST_F(ShopTest, CheckTintsTooDearRowsGrayButNeverALockedOne) {
    ShopPanel& open = Row(0, 0);
    ShopPanel& locked = Row(0, 1);
    ASSERT_TRUE(Locked(locked));
    // One coin less than the whole part of the price turns the row gray, and exactly the whole
    // part turns it green again, the same limit that decides a purchase.
    w.controller->SetCoins(static_cast<int>(open.currentCost) - 1);
    w.shop->Check();
    EXPECT_EQ(Tint(open), w.shop->gray.color);
    EXPECT_EQ(Tint(locked), w.shop->green.color);
    w.controller->SetCoins(static_cast<int>(open.currentCost));
    w.shop->Check();
    EXPECT_EQ(Tint(open), w.shop->green.color);
}

TEST_F(ShopTest, ShowingTheShopTintsItsRows) {
    w.controller->SetCoins(0);
    w.garden->ShowShopButton(1);
    EXPECT_TRUE(w.shopForm->IsShown());
    EXPECT_EQ(Tint(Row(0, 0)), w.shop->gray.color);
}

TEST_F(ShopTest, AMergeUnlocksTheNextRowOfItsType) {
    // The notification carries only the tab, so the row reached must be in the record first. Stage
    // 1 unlocks row 1 and leaves row 2 locked.
    w.Record().PanelsStage[0] = 1;
    w.stand->OpenNewFlower.Notify(0);
    EXPECT_FALSE(Locked(Row(0, 1)));
    EXPECT_TRUE(Row(0, 1).Opened());
    EXPECT_TRUE(Locked(Row(0, 2)));
}

TEST_F(ShopTest, AnUnlockForATabNotOpenYetWaitsForTheTab) {
    w.Record().PanelsStage[1] = 2;
    w.stand->OpenNewFlower.Notify(1);
    EXPECT_EQ(w.shop->TabCount(), 1) << "nothing built, nothing broken";
    w.shop->OpenNewStage(1);
    ASSERT_EQ(w.shop->TabCount(), 2);
    EXPECT_FALSE(Locked(Row(1, 0)));
    EXPECT_FALSE(Locked(Row(1, 2))) << "built unlocked up to the row merges reached";
    EXPECT_TRUE(Locked(Row(1, 3)));
}

TEST_F(ShopTest, ATabNotOpenYetSaysWhenItOpens) {
    w.shop->SecondTab();
    EXPECT_EQ(w.shop->flowerName->text, "-CHRYSANTHEMUM-");
    EXPECT_TRUE(w.shop->textOpenStage->gameObject().activeSelf());
    EXPECT_EQ(w.shop->textOpenStage->text, "This flower will unlock on level 2");
    EXPECT_TRUE(w.shop->contents[1]->gameObject().activeSelf());
    EXPECT_FALSE(w.shop->contents[0]->gameObject().activeSelf());
    EXPECT_TRUE(w.shop->buttonOn[1]->gameObject().activeSelf());
    EXPECT_FALSE(w.shop->buttonOff[1]->gameObject().activeSelf());
    EXPECT_FALSE(w.shop->buttonOn[0]->gameObject().activeSelf());

    // Two open stages cover tab indexes 0 and 1. The hint goes away once the second tab is
    // selected again, while the fourth tab, index 3, still shows one.
    w.Record().shopStagesOpen = 2;
    w.shop->SecondTab();
    EXPECT_FALSE(w.shop->textOpenStage->gameObject().activeSelf());
    w.shop->FourTab();
    EXPECT_EQ(w.shop->textOpenStage->text, "This flower will unlock on level 9");
}

TEST_F(ShopTest, TheShopButtonsOnlyKnowTheirTwoShops) {
    w.garden->ShowShopButton(0);
    EXPECT_FALSE(w.shopForm->IsShown());
    w.garden->ShowShopButton(1);
    int closes = 0;
    w.shopForm->OnClose.Subscribe([&](game::UIForm&) { ++closes; });
    w.shopForm->CloseShopButton(3);
    EXPECT_TRUE(w.shopForm->IsShown());
    w.shopForm->CloseShopButton(1);
    EXPECT_FALSE(w.shopForm->IsShown());
    EXPECT_TRUE(w.garden->IsShown());
    EXPECT_EQ(closes, 0) << "closing the shop is not a close anyone hears";
}

TEST_F(ShopTest, ARowBoughtThroughItsButtonIsChargedToItsTab) {
    w.garden->ShowShopButton(1);
    w.Step();
    ShopPanel& row = Row(0, 0);
    w.controller->SetCoins(static_cast<int>(row.currentCost));
    // The tap goes through the button rather than calling BuyButton, so it also proves that the
    // button is wired to its own row and tab.
    w.Tap(*row.buyButton);
    EXPECT_EQ(w.controller->Coins(), 0);
    EXPECT_EQ(w.Record().ShopPanelsDataa[0].panel[0], 1);
}

} // namespace

TEST_F(ShopTest, AHugeSavedCountPricesTheRowBeyondAnyBalanceWithoutALoop) {
    // 1.2 to the power of 1000 is about 1.5e79, far above the largest float, so the price becomes
    // infinite. The two counts at the top of the int range would keep a multiplying loop busy for
    // some two billion rounds, and the last one cannot be raised by one without overflow.
    for (const int purchases : {1000, std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
        ShopPanel& row = Priced(false, purchases);
        EXPECT_TRUE(std::isinf(row.currentCost)) << purchases;
        w.controller->SetCoins(game::kMaxCoins);
        row.BuyButton(0);
        EXPECT_EQ(w.controller->Coins(), game::kMaxCoins) << "nothing is bought at " << purchases;
        EXPECT_EQ(w.Record().ShopPanelsDataa[0].panel[1], purchases);
    }
    // The closed form agrees with buying one at a time.
    float stepwise = 100;
    // The allowed error grows with the price, as each float multiplication adds its own rounding.
    // At n = 29 the price is near 19,800 and the tolerance near 0.2.
    for (int n = 0; n < 30; ++n, stepwise *= ShopPanel::kFactor)
        EXPECT_NEAR(ShopPanel::PriceAfter(100, n, false), stepwise, stepwise * 1e-5f) << n;
}
