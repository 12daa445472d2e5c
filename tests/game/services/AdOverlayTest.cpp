/*
 * Checks what the ad overlay draws: the banner strip, and the full-screen ad with its mark,
 * countdown and close button. The fixture starts the ad world, then adds the UI system and an
 * AdOverlay object whose parts are found by path. Tests change the ad state through AdsHelper or a
 * button click, then advance frames so the overlay can catch up before they look at it.
 */
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsHelper.h"
#include "kits/ads/AdKit.h"
#include "tests/game/services/AdsTestWorld.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Overlay : public game::test::AdsWorld {
  protected:
    void SetUp() override {
        // Start creates the world, so it has to run before anything is added to it.
        Start();
        ui = world->AddSystem<pb::UiSystem>();
        world->CreateObject("AdOverlay")->AddComponent<AdOverlay>();
    }
    pb::GameObject* Part(const std::string& path) const { return world->Find("AdOverlay/" + path); }
    // A part that does not exist counts as not shown. TextOf and Close dereference the part, so
    // check Shown before using them.
    bool Shown(const std::string& path) const { return Part(path) && Part(path)->activeInHierarchy(); }
    std::string TextOf(const std::string& path) const { return Part(path)->GetComponent<pb::UiText>()->text; }
    pb::Button& Close() const { return *Part("Screen/Close")->GetComponent<pb::Button>(); }

    pb::UiSystem* ui = nullptr;
};

} // namespace

TEST_F(Overlay, BannerIsAStripAtTheBottomCentreInTheKitsColour) {
    EXPECT_FALSE(Shown("Banner"));
    // Two seconds cover the fixture's 0.5 s initialisation and 1 s load.
    Advance(2);
    ASSERT_TRUE(Shown("Banner"));
    ui->Layout();
    const pb::RectF rect = Part("Banner")->GetComponent<pb::UiRect>()->rect();
    EXPECT_FLOAT_EQ(rect.center().x, 1080.0f / 2);
    EXPECT_FLOAT_EQ(rect.y, 0);
    EXPECT_GT(rect.width, rect.height * 3);
    EXPECT_EQ(Part("Banner")->GetComponent<pb::UiImage>()->color, glm::vec4(0, 1, 0, 1));
    ads->HideBanner();
    Advance(kFrame);
    EXPECT_FALSE(Shown("Banner"));
}

TEST_F(Overlay, InterstitialIsMarkedCountsDownAndClosesOnceTheKitAllows) {
    Advance(2);
    EXPECT_FALSE(Shown("Screen"));
    ads->ShowInterstitial();
    Advance(kFrame);
    ASSERT_TRUE(Shown("Screen"));
    EXPECT_EQ(TextOf("Screen/Mark"), "TEST ADVERTISEMENT");
    EXPECT_EQ(TextOf("Screen/Countdown"), "Ends in 5 s");
    EXPECT_FALSE(Close().interactable);
    Close().Click(); // too early: the kit keeps the ad up
    Advance(kFrame);
    EXPECT_TRUE(ShowingAd());

    // About 2.97 of the 5 s are left by now, which the countdown shows as 3.
    Advance(2);
    EXPECT_EQ(TextOf("Screen/Countdown"), "Ends in 3 s");
    EXPECT_TRUE(Close().interactable);
    Close().Click();
    Advance(kFrame);
    EXPECT_FALSE(ShowingAd());
    EXPECT_FALSE(Shown("Screen"));
}

TEST_F(Overlay, RewardedGrantsOnlyWhenWatchedToTheEnd) {
    Advance(2);
    std::vector<bool> granted;
    int clicks = 0;
    kit->rewarded.OnClicked.Subscribe([&](const std::string&) { ++clicks; });
    ASSERT_TRUE(ads->IsRewardedReady("Booster"));
    ads->ShowRewarded([&](bool b) { granted.push_back(b); });
    Advance(kFrame);
    ASSERT_TRUE(Shown("Screen"));
    EXPECT_EQ(TextOf("Screen/Countdown"), "Reward in 5 s");
    // The click on the ad is counted, while the click on Close must not be, so clicks ends at 1.
    Part("Screen")->GetComponent<pb::Button>()->Click(); // a tap on the ad itself
    Close().Click();
    Advance(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Shown("Screen"));
    // An early close does not call back at all, not even with false.
    EXPECT_TRUE(granted.empty());

    ASSERT_TRUE(ads->IsRewardedReady("Booster"));
    ads->ShowRewarded([&](bool b) { granted.push_back(b); });
    // Just over the 5 s an ad lasts, so this one ends by itself and grants.
    Advance(5.1f);
    EXPECT_EQ(granted, std::vector<bool>{true});
    EXPECT_FALSE(Shown("Screen"));
}
