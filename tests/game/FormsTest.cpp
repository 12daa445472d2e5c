/*
 * Checks whom a form's hiding, showing and closing notify, and which of them pass through the
 * virtual hide step. Each test builds forms as components on new objects in one world, subscribes
 * lambdas to OnShow or OnClose, and then reads the visibility and the reason the calls left
 * behind. No frame is ever run here, so every effect has to happen inside the call itself.
 */
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/flow/ButtonUIForm.h"
#include "game/flow/MenuUI.h"
#include "game/flow/StartForm.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

/// A form whose hide step plays an exit effect the silent hide must bypass.
struct FadingForm : UIForm {
    int hides = 0;
    // Counts the call and then hides through the base, so hides shows which path was taken while
    // IsShown keeps its usual meaning.
    void HideInternal() override {
        ++hides;
        UIForm::HideInternal();
    }
};

class Forms : public ::testing::Test {
  protected:
    template <typename T> T* Make(const char* name) { return world.CreateObject(name)->AddComponent<T>(); }
    pb::World world;
};

} // namespace

TEST_F(Forms, CloseExtHidesBeforeItsListenersRunAndKeepsTheReason) {
    UIForm* form = Make<UIForm>("form");
    // Starts as the opposite of the expected value, so a listener that is never called fails the
    // test too.
    bool visibleForListener = true;
    CloseAction reason = CloseAction::Default;
    form->OnClose.Subscribe([&](UIForm& f) {
        visibleForListener = f.IsShown();
        reason = f.CloseAction;
    });
    form->CloseExt(CloseAction::Yes);
    EXPECT_FALSE(visibleForListener);
    EXPECT_EQ(reason, CloseAction::Yes);
    EXPECT_EQ(form->CloseAction, CloseAction::Yes);
}

TEST_F(Forms, ShowingAVisibleFormStillResetsTheReasonAndNotifies) {
    UIForm* form = Make<UIForm>("form");
    int shows = 0;
    form->OnShow.Subscribe([&](UIForm& f) {
        ++shows;
        EXPECT_TRUE(f.IsShown());
    });
    form->CloseExt(CloseAction::No);
    form->Show();
    // Set while the form is visible: the second Show has to put Default back and notify, although
    // nothing changes on screen.
    form->CloseAction = CloseAction::Cancel;
    form->Show();
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(form->CloseAction, CloseAction::Default);
}

TEST_F(Forms, HideAndHideSilentNotifyNobody) {
    FadingForm* form = Make<FadingForm>("form");
    int notices = 0;
    form->OnClose.Subscribe([&](UIForm&) { ++notices; });
    form->OnShow.Subscribe([&](UIForm&) { ++notices; });
    form->Hide();
    EXPECT_EQ(form->hides, 1);
    // Makes the form visible again without raising OnShow, so notices stays at 0 and HideSilent
    // has something to hide.
    form->ShowInternal();
    form->HideSilent();
    EXPECT_EQ(form->hides, 1) << "the silent hide bypasses the override";
    EXPECT_FALSE(form->IsShown());
    EXPECT_EQ(notices, 0);
}

TEST_F(Forms, AutoHideOnInitSkipsTheHideOverride) {
    FadingForm* form = Make<FadingForm>("form");
    form->AutoHideOnInit = true;
    form->Init();
    EXPECT_FALSE(form->IsShown());
    EXPECT_EQ(form->hides, 0);
}

TEST_F(Forms, TheCloseButtonClosesWithTheDefaultReason) {
    ButtonUIForm* form = Make<ButtonUIForm>("win");
    form->CloseButton = world.CreateObject("close", &form->gameObject())->AddComponent<pb::Button>();
    form->Init();
    form->Init(); // a second Init must not make one click close twice
    form->Show();
    // Has to come after Show, which resets the reason. The leftover Ok would reach the listener if
    // the click did not close with Default.
    form->CloseAction = CloseAction::Ok;
    int closes = 0;
    form->OnClose.Subscribe([&](UIForm& f) {
        ++closes;
        EXPECT_EQ(f.CloseAction, CloseAction::Default);
    });
    form->CloseButton->Click();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form->IsShown());
}

TEST_F(Forms, MenuInitialisesTheFormsItHoldsAndShowsTheCoins) {
    MenuUI* menu = Make<MenuUI>("menu");
    StartForm* loading = Make<StartForm>("loading");
    loading->AutoHideOnInit = true;
    UIForm* coins = Make<UIForm>("coins");
    coins->gameObject().SetActive(false);
    UIForm* shop = Make<UIForm>("shop");
    // The same flag hides the loading form during menu Init, so a shop form that stays visible
    // shows that the menu did not initialise it.
    shop->AutoHideOnInit = true;
    menu->StartForm = loading;
    menu->CoinsForm = coins;
    menu->ShopForm = shop;
    int coinShows = 0;
    coins->OnShow.Subscribe([&](UIForm&) { ++coinShows; });

    menu->Init();
    EXPECT_FALSE(loading->IsShown());
    EXPECT_TRUE(coins->IsShown());
    EXPECT_EQ(coinShows, 1);
    EXPECT_TRUE(shop->IsShown()) << "the shop form is left as the scene made it";
}
