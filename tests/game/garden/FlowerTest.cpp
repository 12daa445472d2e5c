// A flower's payouts and its touch handling.
#include "engine/anim/ClipPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Component.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "tests/game/garden/GardenTestWorld.h"

#include <functional>
#include <gtest/gtest.h>

namespace gardentest {
namespace {

using game::Flower;

// A flower without a label object counts as not showing one, so callers need no null check of
// their own.
bool LabelShown(const Flower& f) {
    return f.SpawnText() && f.SpawnText()->gameObject().activeSelf();
}

/// Seconds of frames until `pred` holds (checked after each frame), or -1 past `limit`.
float SecondsUntil(GardenWorld& g, const std::function<bool()>& pred, float limit) {
    // A frame runs before the first check, so a condition that already holds still costs one frame
    // and returns kDt, not 0. The -1 on timeout lies outside the tolerance of the payout checks,
    // so a wait that never ends fails them.
    for (int frame = 1; frame <= int(limit / g.kDt); ++frame) {
        g.Step();
        if (pred()) return float(frame) * g.kDt;
    }
    return -1;
}

// One row of the table: the delay and boost set up, and the times they should give.
struct PayoutCase {
    float delay;
    float booster;
    float first;  // seconds to the first payout
    float period; // seconds between the later ones
};

void PrintTo(const PayoutCase& c, std::ostream* os) {
    *os << "delay " << c.delay << " booster " << c.booster;
}

class Payouts : public ::testing::TestWithParam<PayoutCase> {};

// Each SecondsUntil call consumes the frames it waits, so the measurements form a chain: every
// wait starts where the previous one ended. Reordering or dropping one shifts all the later
// figures.
TEST_P(Payouts, FirstAfterTheDrawnDelayThenEveryTenSecondsScaledByTheBoost) {
    const PayoutCase& c = GetParam();
    GardenWorld g;
    g.Open();
    if (c.booster < 1) g.stand->StartBoost();
    // Guards the table: the expected times assume exactly this factor, 0.5 while the boost runs
    // and 1 without it.
    ASSERT_EQ(g.stand->BoosterIndex, c.booster);
    Flower* f = g.Put(0, 0, 0, 3);
    // Written after Put, whose Init has already run, and before any frame, so the first frames
    // work with the case's own delay.
    f->earningSpeed = c.delay;
    const float tolerance = 2.5f * g.kDt;

    const float first = SecondsUntil(
        g, [&] { return LabelShown(*f); }, c.first + 1);
    // With a zero delay the earliest result SecondsUntil can give is one frame, hence the lower
    // bound of kDt.
    EXPECT_NEAR(first, std::max(c.first, g.kDt), tolerance);
    EXPECT_EQ(f->SpawnText()->text, "+30");
    EXPECT_EQ(g.controller->Coins(), 0) << "the coins land when the label has risen";
    EXPECT_NEAR(SecondsUntil(
                    g, [&] { return g.controller->Coins() == 30; }, 1),
                0.5f, tolerance);
    EXPECT_FALSE(LabelShown(*f));

    // The squash before the next payout starts half a period-factor early.
    pb::ClipPlayer* anim = f->spawnAnim.Get();
    ASSERT_NE(anim, nullptr);
    const float animAt = SecondsUntil(
        g, [&] { return anim->IsPlaying(); }, c.period + 1);
    // Both figures count from the moment the first 30 coins landed. For a period of 10 the next
    // label is due 9.5 seconds after that, because the label had already been up for half a
    // second.
    const float paidAt = animAt + SecondsUntil(
                                      g, [&] { return LabelShown(*f); }, c.period + 1);
    // The lead shrinks with the boost: 0.5 s at factor 1, 0.25 s at factor 0.5.
    EXPECT_NEAR(paidAt - animAt, 0.5f * c.booster, tolerance);
    EXPECT_NEAR(paidAt + 0.5f, c.period, tolerance) << "measured from the coins of the first payout";
    // The result is dropped on purpose: this wait moves the world to the second landing, so the
    // next interval is again measured from coins and takes the same 0.5 correction.
    SecondsUntil(
        g, [&] { return g.controller->Coins() == 60; }, 1);
    EXPECT_NEAR(SecondsUntil(
                    g, [&] { return LabelShown(*f); }, c.period + 1) +
                    0.5f,
                c.period, tolerance);
}

// The boost scales delay and period alike: 9 * 0.5 gives 4.5 and 10 * 0.5 gives 5. The zero delay
// covers a payout due at once.
INSTANTIATE_TEST_SUITE_P(DelayAndBoost, Payouts,
                         ::testing::Values(PayoutCase{0, 1, 0, 10}, PayoutCase{9, 1, 9, 10},
                                           PayoutCase{9, 0.5f, 4.5f, 5}, PayoutCase{3, 0.5f, 1.5f, 5}));

// Type -1 makes the placeholder. The 25 seconds span two full unboosted periods, long enough for
// an ordinary flower to have paid.
TEST(FlowerTouch, APlaceholderShowsNothingNeverPaysAndIgnoresPresses) {
    GardenWorld g;
    g.Open();
    Flower* f = g.Put(0, -1, 0, 5);
    EXPECT_EQ(f->meshFilterFlower->mesh, nullptr);
    EXPECT_EQ(f->meshFilterPot->mesh, nullptr);
    EXPECT_FALSE(f->FlowerShadow->activeSelf());
    const glm::vec3 at = f->transform().position();
    const int ups = g.Plays(game::SoundCollection::pot_up);
    pb::PointerEvent e;
    e.position = g.Screen(at);
    f->OnPointerDown(e);
    e.position += glm::vec2(300, 200);
    f->OnPointerDrag(e);
    EXPECT_EQ(f->transform().position(), at);
    EXPECT_EQ(g.Plays(game::SoundCollection::pot_up), ups + 1) << "the press still sounds";
    g.StepSeconds(25);
    EXPECT_EQ(g.controller->Coins(), 0);
    EXPECT_FALSE(LabelShown(*f));
}

// The same press, drag and release are sent with the form open and then closed. The second round
// shows that the events themselves would move the flower, so the first is not passing by accident.
TEST(FlowerTouch, TheShopFormBlocksPressDragAndReleaseAndAMergeBlocksRelease) {
    GardenWorld g;
    g.Open();
    Flower* f = g.Put(0, 0, 0, 3);
    int drops = 0;
    f->DropFlower.Subscribe([&](Flower&) { ++drops; });
    const glm::vec3 at = f->transform().position();
    pb::PointerEvent e;
    e.position = g.Screen(at);

    g.shopForm->gameObject().SetActive(true);
    f->OnPointerDown(e);
    pb::PointerEvent moved = e;
    moved.position += glm::vec2(250, 0);
    f->OnPointerDrag(moved);
    f->OnPointerUp(moved);
    EXPECT_EQ(f->transform().position(), at);
    EXPECT_EQ(drops, 0);

    g.shopForm->gameObject().SetActive(false);
    f->OnPointerDown(e);
    f->OnPointerDrag(moved);
    EXPECT_NE(f->transform().position(), at);
    EXPECT_EQ(f->transform().position().z, 8.5f) << "a held flower rides in the drag plane";
    // Set by hand to stand for a merge in progress. The refused release leaves the flower held, so
    // the same release fires DropFlower once the flag is cleared.
    f->marge = true;
    f->OnPointerUp(moved);
    EXPECT_EQ(drops, 0);
    f->marge = false;
    f->OnPointerUp(moved);
    EXPECT_EQ(drops, 1);
}

// Touches go through the input system here, not straight to the handlers, so picking the flower
// under the finger is tested too.
TEST(FlowerTouch, AFingerPicksAFlowerLiftsItLightsThePlaceInReachAndSetsItDown) {
    GardenWorld g;
    g.Open();
    Flower* f = g.Put(0, 0, 0, 3);
    const glm::vec3 from = g.PlacePosition(0) + glm::vec3(0, 1.2f, 0);
    const glm::vec3 to = g.PlacePosition(2) + glm::vec3(0, 1.2f, 0);
    const glm::vec2 a = g.Screen(from), b = g.Screen(to);
    g.input->InjectTouch(0, pb::TouchPhase::Began, a);
    g.Step(2);
    for (int i = 1; i <= 8; ++i) {
        g.input->InjectTouch(0, pb::TouchPhase::Moved, a + (b - a) * (float(i) / 8));
        g.Step();
    }
    // Extra frames with the finger at rest let the lift settle before it is checked.
    g.Step(10);
    EXPECT_GT(f->visual->transform().localPosition().y, 0.2f) << "lifted while held";
    EXPECT_TRUE(g.stand->Place(2)->Circle()->activeSelf());
    EXPECT_FALSE(g.stand->Place(1)->Circle()->activeSelf());
    EXPECT_TRUE(g.stand->Place(3)->CircleDown()->activeSelf());
    const int downs = g.Plays(game::SoundCollection::pot_down);
    g.input->InjectTouch(0, pb::TouchPhase::Ended, b);
    g.StepSeconds(1);
    EXPECT_EQ(g.At(2), f);
    EXPECT_EQ(g.At(0), nullptr);
    EXPECT_EQ(f->transform().localPosition(), g.PlacePosition(2));
    EXPECT_EQ(g.Plays(game::SoundCollection::pot_down), downs + 1);
    EXPECT_FALSE(g.stand->Place(2)->CircleDown()->activeSelf());
    // The lift is applied to the visual child, so the flower's own position can match the place
    // exactly while the visual is checked separately for having come back down.
    EXPECT_NEAR(f->visual->transform().localPosition().y, 0, 1e-3f);
}

} // namespace
} // namespace gardentest
