/*
 * Puts pins, a shutter and a cart into a small test world and checks positions, open counts and
 * sounds after a set time. The pin tests hand screen points straight to Click, Hold and
 * ClickEnded; the two-finger and shutter tests inject touches into the input system and then step
 * the world so that the controls receive them. Pins need Init and then an unlock before they
 * react, and where touches are used UpdateZzeroPlane comes after the objects are built and before
 * the first touch.
 */
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/TouchController.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

// A pin of length 5 along x at the origin, opening towards +x; a pull of 1 opens it.
class PinTest : public ::testing::Test {
protected:
    LevelTestWorld w;
    Pin* pin = nullptr;
    // Raised by OnPinOpen, which comes at the end of the slide, so it is still 0 while an opening
    // rod moves.
    int opened = 0;

    void SetUp() override {
        pin = w.AddPin({0, 0, 0}, 5);
        pin->Init();
        // Init leaves a pin locked; without this unlock the touches in the tests would open
        // nothing.
        pin->SetInteractable(true);
        pin->OnPinOpen.Subscribe([this] { ++opened; });
        w.scene->UpdateZzeroPlane();
    }
    // Turns a point on the z = 0 plane into the screen position the pin's touch methods take, so
    // the tests can give pulls in world units.
    glm::vec3 At(float x, float y = 0) { return glm::vec3(w.Screen({x, y, 0}), 0); }
    float Rod() { return pin->PinBody->transform().localPosition().x; }
};

} // namespace

TEST_F(PinTest, ATapOpensThePinWhichSlidesOutTwiceItsRingDistanceAndHides) {
    pin->Click(At(0));
    pin->ClickEnded(At(0));
    EXPECT_FALSE(pin->Interactable());
    w.StepSeconds(0.2f);
    EXPECT_EQ(opened, 0);
    // 0.2 + 0.15 = 0.35 s in all, so the event has to fall between the two checks. The rod ends at
    // 2 × 5 = 10.
    w.StepSeconds(0.15f);
    EXPECT_EQ(opened, 1);
    EXPECT_FLOAT_EQ(Rod(), 10.0f);
    EXPECT_FALSE(pin->PinBody->gameObject().activeSelf());
    EXPECT_EQ(w.Plays(SoundCollection::remove_stock), 1);
}

TEST_F(PinTest, APullOfAFifthOpensDuringThePullAndTheReleaseThenDoesNothing) {
    pin->Click(At(0));
    pin->Hold(At(0.9f));
    EXPECT_NEAR(Rod(), 0.9f, 1e-3f);
    EXPECT_EQ(w.Plays(SoundCollection::remove_stock), 0);
    // 1.05 passes the opening pull of 5 / 5 = 1, so Hold itself starts the opening and plays the
    // sound; the release must not do either again.
    pin->Hold(At(1.05f));
    EXPECT_EQ(w.Plays(SoundCollection::remove_stock), 1);
    pin->ClickEnded(At(1.05f));
    w.StepSeconds(0.5f);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w.Plays(SoundCollection::remove_stock), 1);
}

TEST_F(PinTest, AShortPullSpringsBackAndThePinIsPullableAgainAfterThreeTenths) {
    pin->Click(At(0));
    pin->Hold(At(0.5f));
    pin->ClickEnded(At(0.5f));
    EXPECT_FALSE(pin->Interactable());
    pin->Click(At(0)); // locked while it springs back
    EXPECT_FALSE(pin->drag);
    w.StepSeconds(0.34f);
    EXPECT_FLOAT_EQ(Rod(), 0.0f);
    EXPECT_TRUE(pin->Interactable());
    EXPECT_EQ(opened, 0);

    // The pull counts from where the finger went down, not from the pin: 3.1 - 2 = 1.1, enough to
    // open without a release.
    pin->Click(At(2));
    pin->Hold(At(3.1f));
    w.StepSeconds(0.35f);
    EXPECT_EQ(opened, 1);
}

TEST_F(PinTest, PullingBackwardsMovesNothingSoTheReleaseCountsAsATap) {
    pin->Click(At(0));
    // -0.8 runs against the opening direction and 0.3 across it. Neither moves the rod, so maxdrag
    // stays 0 and the release opens the pin instead of springing it back.
    pin->Hold(At(-0.8f, 0.3f));
    EXPECT_FLOAT_EQ(Rod(), 0.0f);
    EXPECT_EQ(pin->maxdrag, 0.0f);
    pin->ClickEnded(At(-0.8f, 0.3f));
    w.StepSeconds(0.35f);
    EXPECT_EQ(opened, 1);
}

TEST_F(PinTest, ALockedPinIgnoresTouches) {
    pin->SetInteractable(false);
    pin->Click(At(0));
    pin->Hold(At(2));
    pin->ClickEnded(At(2));
    w.StepSeconds(0.5f);
    EXPECT_EQ(opened, 0);
    EXPECT_FLOAT_EQ(Rod(), 0.0f);
}

TEST(TwoFingers, EachOfTheFirstTwoTouchesPullsItsOwnPinAndAThirdIsIgnored) {
    LevelTestWorld w;
    w.root->AddComponent<TouchController>();
    Pin* pins[3] = {w.AddPin({0, 3, 0}, 5), w.AddPin({0, 0, 0}, 5), w.AddPin({0, -3, 0}, 5)};
    int opened[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        pins[i]->Init();
        pins[i]->SetInteractable(true);
        pins[i]->OnPinOpen.Subscribe([&opened, i] { ++opened[i]; });
    }
    w.scene->UpdateZzeroPlane();
    w.Step();
    for (int i = 0; i < 3; ++i) w.input->InjectTouch(i, pb::TouchPhase::Began, w.Screen({-1, 3.0f - 3.0f * float(i), 0}));
    w.Step();
    // Each finger travels from x = -1 to -1 + 0.25 × 6 = 0.5, a pull of 1.5 where 1 is needed. No
    // Ended is sent, so an opening here comes from the pull and not from a tap.
    for (int x = 1; x <= 6; ++x) {
        for (int i = 0; i < 3; ++i)
            w.input->InjectTouch(i, pb::TouchPhase::Moved, w.Screen({-1 + 0.25f * float(x), 3.0f - 3.0f * float(i), 0}));
        w.Step();
    }
    w.StepSeconds(0.4f);
    EXPECT_EQ(opened[0], 1);
    EXPECT_EQ(opened[1], 1);
    EXPECT_EQ(opened[2], 0);
    EXPECT_FLOAT_EQ(pins[2]->PinBody->transform().localPosition().x, 0.0f);
}

TEST(TwoFingers, AFingerKeepsItsPinWhenTheOtherLiftsFirst) {
    LevelTestWorld w;
    w.root->AddComponent<TouchController>();
    Pin* upper = w.AddPin({0, 3, 0}, 5);
    Pin* lower = w.AddPin({0, -3, 0}, 5);
    int lowerOpened = 0;
    for (Pin* p : {upper, lower}) {
        p->Init();
        p->SetInteractable(true);
    }
    lower->OnPinOpen.Subscribe([&lowerOpened] { ++lowerOpened; });
    w.scene->UpdateZzeroPlane();
    w.Step();
    w.input->InjectTouch(0, pb::TouchPhase::Began, w.Screen({-1, 3, 0}));
    w.input->InjectTouch(1, pb::TouchPhase::Began, w.Screen({-1, -3, 0}));
    w.Step();
    w.input->InjectTouch(0, pb::TouchPhase::Ended, w.Screen({-1, 3, 0}));
    w.Step(2);
    // Finger 1 is now the only touch, and still the one pulling the lower pin.
    for (int x = 1; x <= 6; ++x) {
        w.input->InjectTouch(1, pb::TouchPhase::Moved, w.Screen({-1 + 0.25f * float(x), -3, 0}));
        w.Step();
    }
    // The pull of 1.5 has already opened the pin, so this release must leave the count at 1.
    w.input->InjectTouch(1, pb::TouchPhase::Ended, w.Screen({0.5f, -3, 0}));
    w.StepSeconds(0.4f);
    EXPECT_EQ(lowerOpened, 1);
}

namespace {

// A shutter whose plate slides on y between 0 and 2, pressed through real pointer routing.
class ShutterTest : public ::testing::Test {
protected:
    LevelTestWorld w;
    Zaslon* shutter = nullptr;
    pb::GameObject* plate = nullptr;

    void SetUp() override {
        pb::GameObject* g = w.world->CreateObject("Shutter", w.root);
        g->AddComponent<pb::BoxCollider>(glm::vec3(2, 4, 1))->SetTrigger(true);
        shutter = g->AddComponent<Zaslon>();
        plate = w.world->CreateObject("Plate", g);
        pb::GameObject* up = w.world->CreateObject("Up", g);
        // The caps set the range of the plate: this one at local y 2, the lower one left at 0.
        up->transform().SetLocalPosition({0, 2, 0});
        shutter->pin = plate;
        shutter->capUp = up;
        shutter->capDown = w.world->CreateObject("Down", g);
        w.scene->UpdateZzeroPlane();
        w.Step();
        // The touch begins here and no test ends it, so the shutter stays held and PointerTo only
        // has to move the finger.
        w.input->InjectTouch(0, pb::TouchPhase::Began, w.Screen({0, 0, 0}));
        w.Step();
    }
    void PointerTo(float y, int frames) {
        w.input->InjectTouch(0, pb::TouchPhase::Moved, w.Screen({0, y, 0}));
        w.Step(frames);
    }
    float Plate() { return plate->transform().localPosition().y; }
};

} // namespace

TEST_F(ShutterTest, ThePlateHoldsStillInsideTheDeadZoneAndStepsTowardsThePointerBeyondIt) {
    PointerTo(0.2f, 10);
    EXPECT_FLOAT_EQ(Plate(), 0.0f);
    PointerTo(1.0f, 3);
    EXPECT_NEAR(Plate(), 0.3f, 1e-4f); // 0.1 a frame
    // The plate steps on while the gap is above 0.25: at 0.7 the gap to 1.0 is 0.3, so it goes to
    // 0.8, where 0.2 is left.
    w.Step(20);
    EXPECT_NEAR(Plate(), 0.8f, 1e-4f); // within 0.25 of the pointer: stops
    PointerTo(0.6f, 5);
    EXPECT_NEAR(Plate(), 0.8f, 1e-4f);
}

TEST_F(ShutterTest, ThePlateStopsAtItsStops) {
    PointerTo(6, 60);
    // The plate moves by 0.1 at a time and may pass a stop by up to one step, hence the bounds of
    // 2.1 above and -0.1 below.
    EXPECT_GE(Plate(), 2.0f - 1e-4f);
    EXPECT_LE(Plate(), 2.1f + 1e-4f);
    PointerTo(-6, 60);
    EXPECT_LE(Plate(), 0.0f + 1e-4f);
    EXPECT_GE(Plate(), -0.1f - 1e-4f);
}

TEST(Cart, LockedMidLegItFinishesTheLegAndStopsAtItsEnd) {
    LevelTestWorld w;
    pb::GameObject* g = w.world->CreateObject("Cart", w.root);
    g->transform().SetPosition({-1, 2, 0});
    auto* cart = g->AddComponent<Vagon>();
    cart->Pin = w.AddPin({-1, 2, 0}, 2);
    cart->Pin->transform().SetParent(&g->transform(), true);
    cart->Init();
    EXPECT_FALSE(cart->Pin->Interactable());
    cart->SetInteractable(true);
    EXPECT_TRUE(cart->Pin->Interactable());
    w.StepSeconds(0.75f); // one leg of 0.5 s out, half a leg back
    // A leg runs from x = -1 to 1, so half a leg back from 1 is 0.
    EXPECT_NEAR(g->transform().position().x, 0.0f, 0.1f);
    cart->SetInteractable(false);
    w.StepSeconds(0.1f);
    EXPECT_LT(g->transform().position().x, 0.0f); // still on its way back
    w.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(g->transform().position().x, -1.0f);
    EXPECT_TRUE(cart->Pin->Interactable()); // the pin keeps its own flag
}
