// The fast-buy button, the idle hint, the gift box and the shop levels.
#include "engine/anim/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UiImage.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/FlowerStand.h"
#include "tests/game/garden/GardenTestWorld.h"

#include <gtest/gtest.h>

namespace gardentest {
namespace {

using game::Flower;

// Only the red channel is read, and a tint below 0.9 counts as gray.
bool Gray(const GardenWorld& g) {
    return g.screen->image->color.r < 0.9f;
}

// Two open tabs leave two candidates, the first panel of tab 0 and that of tab 1. Neither is
// affordable, so the button stays visible but gray and shows the later one, row1/0.
TEST(FastBuy, WithNoCoinsTheButtonIsGrayAndShowsTheLastCandidate) {
    GardenWorld g;
    g.Record().shopStagesOpen = 2;
    // The arguments read as tab, earning, price, unlocked and first panel. Sprites are named by
    // tab and position, so this row is row0/0.
    g.shop->Add(0, 3, 100, true, true);
    g.shop->Add(0, 6, 300, false);         // locked: no candidate
    g.shop->Add(1, 25, 5000, false, true); // a first panel is always one
    g.shop->Add(2, 200, 9000, true, true); // its tab is not open
    g.Open();
    EXPECT_TRUE(g.screen->fastBuyVisible);
    EXPECT_TRUE(Gray(g));
    EXPECT_FALSE(g.stand->CanBuy());
    EXPECT_EQ(g.screen->sprite, "row1/0");
}

// With 100 coins the rows earning 5, 8 and 8 are affordable. The first 8 wins although the second
// is cheaper, because a later row has to earn strictly more to replace it.
TEST(FastBuy, ShowsTheBestAffordableEarningAndBuysIt) {
    GardenWorld g;
    g.shop->Add(0, 5, 50, true);
    // The reference is held while more rows are added, so Add has to keep earlier rows at the same
    // address.
    FakeRow& best = g.shop->Add(0, 8, 80, true);
    g.shop->Add(0, 8, 60, true);     // a tie keeps the earlier
    g.shop->Add(0, 20, 10000, true); // too dear
    // Coins are set before the opening, which is when the button is first judged.
    g.controller->SetCoins(100);
    g.Open();
    EXPECT_EQ(g.screen->sprite, "row0/1");
    EXPECT_FALSE(Gray(g));
    EXPECT_TRUE(g.stand->CanBuy());
    g.stand->SpawnButton();
    // The braces make a list holding the single value 0, not an empty one: exactly one purchase
    // reached this row.
    EXPECT_EQ(best.bought, std::vector<int>{0});
}

TEST(FastBuy, AFullStandKeepsTheButtonGray) {
    GardenWorld g;
    g.shop->Add(0, 5, 50, true);
    g.controller->SetCoins(1000);
    g.Open();
    EXPECT_TRUE(g.stand->CanBuy());
    // A fresh record opens four places, so these four flowers leave none free. Money is no
    // obstacle: 1000 coins against a price of 50.
    for (int i = 0; i < 4; ++i)
        g.Put(i, 0, 0, 3);
    g.controller->SetCoins(1001); // a coin change re-checks the button
    EXPECT_TRUE(Gray(g));
    EXPECT_FALSE(g.stand->CanBuy());
}

// The ghost is a separate flower with the type and stage of the matching pair. It travels from
// place 1 to place 5 while the real flowers stay where they are.
TEST(IdleHint, AfterAQuietSpellAGhostGlidesBetweenEqualFlowersUntilThePlayerTouches) {
    GardenWorld g;
    g.Open();
    g.Put(1, 1, 3, 230);
    g.Put(5, 1, 3, 230);
    g.Put(2, 3, 11, 1); // at its hint limit: never offered
    g.Put(3, 3, 11, 1);
    // The checks at 1.4 s and 1.6 s bracket the length of the quiet spell.
    g.StepSeconds(1.4f);
    EXPECT_FALSE(g.stand->tutorFlower);
    g.StepSeconds(0.2f);
    Flower* hint = g.stand->tutorFlower.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Type(), 1);
    EXPECT_EQ(hint->Stage(), 3);
    EXPECT_TRUE(hint->Hand->activeSelf());
    // The ghost takes no part in picking: its collider is off, and so is the shadow a standing
    // flower would show.
    EXPECT_FALSE(hint->GetComponent<pb::BoxCollider>()->enabled());
    EXPECT_FALSE(hint->FlowerShadow->activeSelf());
    const float d0 = glm::distance(hint->transform().position(), g.PlacePosition(5));
    // Half a second at 3.5 units a second covers 1.75 units. Asking for more than 1.5 leaves slack
    // for frame steps.
    g.StepSeconds(0.5f);
    EXPECT_LT(glm::distance(hint->transform().position(), g.PlacePosition(5)), d0 - 1.5f)
        << "3.5 units a second";
    // The whole way takes 4.6 / 3.5, about 1.3 s. By now the ghost has been up for at least 1.5 s,
    // so it is back at place 1 exactly.
    g.StepSeconds(1.0f); // 4.6 units apart: it has arrived, jumped back and waits
    EXPECT_EQ(hint->transform().position(), g.PlacePosition(1));
    EXPECT_FALSE(hint->onPlace) << "off its place, the hint never pays";

    // The touch destroys the hint, and the handle shows that without reading a dead object.
    const pb::Handle<Flower> ghost(hint);
    // The touch need not hit a flower. Any contact with the screen counts as activity.
    g.input->InjectTouch(0, pb::TouchPhase::Began, glm::vec2(40, 40));
    g.Step(2);
    EXPECT_FALSE(ghost);
    EXPECT_TRUE(g.stand->tutor);
}

TEST(GiftBox, OpensOnlyOnItsOwnAnimatorAndLeavesTheFlowerOnItsPlace) {
    GardenWorld g;
    g.Open();
    // The two boxes take places 0 and 1 in the order they are spawned.
    g.stand->Spawn(0, 2, 13, false);
    g.stand->Spawn(1, 1, 52, false);
    std::vector<game::FlowerBox*> boxes;
    g.stand->gameObject().GetComponentsInChildren(boxes);
    ASSERT_EQ(boxes.size(), 2u);
    // The search promises no order that matters here, so each box is identified by the place it
    // belongs to.
    game::FlowerBox* first = boxes[0]->placeOnFlowerStand.Get() == g.stand->Place(0) ? boxes[0] : boxes[1];
    game::FlowerBox* second = first == boxes[0] ? boxes[1] : boxes[0];
    // An opened box goes away, so a handle that still holds proves the second one never opened.
    const pb::Handle<game::FlowerBox> other(second);

    // Tapped while still falling: it opens all the same, onto its place.
    first->OnPointerDown(pb::PointerEvent{});
    g.StepSeconds(1.2f);
    Flower* f = g.At(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Type(), 0);
    EXPECT_EQ(f->Stage(), 2);
    EXPECT_EQ(f->Earning(), 13);
    EXPECT_TRUE(f->onPlace);
    EXPECT_EQ(f->transform().position(), g.PlacePosition(0));
    ASSERT_TRUE(other) << "the other box heard the opening and stayed shut";
    // Type -1 marks the placeholder that holds a place while its box is shut.
    EXPECT_EQ(g.At(1)->Type(), -1);
    EXPECT_TRUE(other->animator->IsInState("Idle"));
}

// Covers short and long presses on landed and falling boxes. The touches go through the input
// system, so picking the right box on screen is tested along with the opening.
TEST(GiftBox, ATapOfAnyLengthOnTheBoxOpensItAndOnlyIt) {
    struct Case {
        int heldFrames;
        bool landed;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{5, true}, Case{1, false}, Case{2, false}, Case{5, false}}) {
        SCOPED_TRACE("held " + std::to_string(c.heldFrames) + " frame(s), " + (c.landed ? "landed" : "falling"));
        GardenWorld g;
        g.controller->SetLevel(4); // the tap hint shows over the landed box
        g.Open();
        // Three boxes fill places 0 to 2, giving the tapped one a neighbour on each side that
        // could be hit by mistake.
        g.stand->Spawn(0, 0, 3, false);
        g.stand->Spawn(0, 0, 3, false);
        g.stand->Spawn(0, 0, 3, false);
        if (c.landed) g.StepSeconds(1.2f);
        else g.Step(3);
        std::vector<game::FlowerBox*> boxes;
        g.stand->gameObject().GetComponentsInChildren(boxes);
        ASSERT_EQ(boxes.size(), 3u);
        game::FlowerBox* middle = nullptr;
        for (game::FlowerBox* b : boxes)
            if (b->placeOnFlowerStand.Get() == g.stand->Place(1)) middle = b;
        ASSERT_NE(middle, nullptr);
        // Where the player sees the box: the middle of its body, a little above its foot.
        const glm::vec2 at = g.Screen(middle->transform().position() + glm::vec3(0, 0.7f, 0));
        // The point is worked out once and used for press and release. A falling box can move on
        // under the finger in between, so opening must not depend on the release still being over
        // it.
        g.input->InjectTouch(0, pb::TouchPhase::Began, at);
        g.Step(c.heldFrames);
        g.input->InjectTouch(0, pb::TouchPhase::Ended, at);
        g.StepSeconds(1.5f);
        // An empty place reads as -2, so a failure tells a missing flower apart from a box that
        // stayed shut, which reads as -1.
        EXPECT_EQ(g.At(1) ? g.At(1)->Type() : -2, 0) << "the tapped box opened into its flower";
        EXPECT_EQ(g.At(0) ? g.At(0)->Type() : -2, -1) << "its neighbour stayed shut";
        EXPECT_EQ(g.At(2) ? g.At(2)->Type() : -2, -1) << "its neighbour stayed shut";
    }
}

TEST(GiftBox, OnLevelFourALandedBoxShowsTheTapHint) {
    for (const int level : {4, 5}) {
        GardenWorld g;
        g.controller->SetLevel(level);
        g.Open();
        g.stand->Spawn(0, 0, 3, false);
        auto* box = g.stand->gameObject().GetComponentInChildren<game::FlowerBox>();
        ASSERT_NE(box, nullptr);
        // The hint is hidden while the box is in the air. One second later the box has landed, and
        // only level 4 turns the hint on.
        EXPECT_FALSE(box->_tt->activeSelf());
        g.StepSeconds(1);
        EXPECT_EQ(box->_tt->activeSelf(), level == 4);
    }
}

// Each case starts in a new world one stage lower. Stages 1, 5 and 8 open tabs 1, 2 and 3, and the
// stored count becomes the tab number plus one. Stage 2 opens no tab, so the count stays at 1.
TEST(ShopLevel, AStageUpOpensTwoPlacesAndTheShopTabOfItsStage) {
    struct Case {
        int stage;
        int tab;
        int tabsOpen;
    };
    for (const Case c : {Case{1, 1, 2}, Case{2, -1, 1}, Case{5, 2, 3}, Case{8, 3, 4}}) {
        GardenWorld g;
        g.Record().ShopStage = c.stage - 1;
        g.Open();
        const int before = g.stand->openShelf;
        g.Record().ShopStage = c.stage; // the progress bar raises it, then tells the stand
        g.progress->stageUp.Notify();
        // Going from stage 4 to 5 takes the stand from 12 places to 14. Before stage 8 all 16 are
        // open already, so the minimum keeps the expectation at 16.
        EXPECT_EQ(g.stand->openShelf, std::min(before + 2, 16)) << "no further places past 16";
        // The label counts from one: stage 5 is announced as 6.
        EXPECT_EQ(g.screen->newLevel, std::to_string(c.stage + 1));
        EXPECT_EQ(g.Record().shopStagesOpen, c.tabsOpen) << "stage " << c.stage;
        EXPECT_EQ(g.shop->openedStages, c.tab < 0 ? std::vector<int>{} : std::vector<int>{c.tab});
        EXPECT_EQ(g.Plays(game::SoundCollection::level_up), 1);
    }
}

TEST(ShopLevel, AMergeTwoStagesPastTheOpenRowOpensTheNextRow) {
    GardenWorld g;
    g.Open();
    std::vector<int> opened;
    g.stand->OpenNewFlower.Subscribe([&](int type) { opened.push_back(type); });
    // Bits 0 to 7 mark the merges of those stages as known, so both merges below take the short
    // form and finish within the second they are given.
    g.Record().margeStage[1] = 0xff;
    g.Put(1, 1, 1, 52);
    // Place 1 starts at stage 1. The first pass makes it stage 2 and the second merges another
    // stage 2 into it, giving stage 3.
    for (const int stage : {1, 2}) {
        // Onto place 1, where the last merge left its flower.
        Flower* dragged = g.Put(0, 1, stage, 52);
        dragged->TakeFigure(glm::vec2(0));
        dragged->transform().SetLocalPosition(g.PlacePosition(1));
        dragged->DropFigure();
        g.StepSeconds(1);
        ASSERT_EQ(g.At(1)->Stage(), stage + 1);
    }
    // The row opened lies two below the stage reached: 3 gives row 1, while 2 gives row 0, which
    // is open from the start.
    EXPECT_EQ(g.Record().PanelsStage[1], 1) << "reaching stage 3 opens row 1, reaching 2 opened nothing";
    // The event carries the flower type and fires once over both merges.
    EXPECT_EQ(opened, std::vector<int>{1});
}

} // namespace
} // namespace gardentest
