// Drops on the stand: back to its place, merges (short and revealed), swaps, the trash.
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerModel.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/MergeNewType.h"
#include "tests/game/garden/GardenTestWorld.h"

#include <gtest/gtest.h>

namespace gardentest {
namespace {

using game::Flower;

/// Lets go of `f` at `local` (the flower's local position when released).
void DropAt(Flower& f, glm::vec3 local) {
    // The pick-up comes before the move, so the new position stands for where the drag ended, and
    // DropFigure decides from there what happens.
    f.TakeFigure(glm::vec2(0));
    f.transform().SetLocalPosition(local);
    f.DropFigure();
}

// Each type has one int of margeStage with a bit per stage already merged. Type 0, stage 1 sets
// bit 1, value 2. A set bit selects the short merge; without it the drop starts the long reveal,
// and the timings in these tests would not fit.
void KnowMerge(GardenWorld& g, int type, int stage) {
    g.Record().margeStage[size_t(type)] |= 1 << stage;
}

TEST(StandDrop, AFlowerLetGoNearItsOwnPlaceGoesBackThere) {
    GardenWorld g;
    g.Open();
    Flower* f = g.Put(1, 0, 0, 3);
    // The offset is exactly 1.0 long in x and y (0.8 and 0.6), with the flower also pulled 1.5
    // along z.
    DropAt(*f, g.PlacePosition(1) + glm::vec3(0.8f, 0.6f, -1.5f));
    g.StepSeconds(0.5f);
    EXPECT_EQ(g.At(1), f);
    EXPECT_EQ(f->PlaceOnFlowerStand(), g.stand->Place(1));
    // An exact comparison: the flower has to end on the place itself, not merely close to it.
    EXPECT_EQ(f->transform().localPosition(), g.PlacePosition(1));
    EXPECT_TRUE(f->onPlace);
}

TEST(StandDrop, AFlowerLetGoOutOfReachReturnsWhereItWasPickedUp) {
    GardenWorld g;
    g.Open();
    Flower* f = g.Put(1, 0, 0, 3);
    // About 2.9 away in x and y, against 1.0 in the test above.
    DropAt(*f, g.PlacePosition(1) + glm::vec3(1.5f, 2.5f, -1.5f));
    g.StepSeconds(0.5f);
    EXPECT_EQ(g.At(1), f);
    EXPECT_EQ(f->transform().localPosition(), g.PlacePosition(1));
}

// One drop of a flower on its equal. Each type appears twice, one stage below its limit and at it;
// the limits are 9, 11, 13 and 15 for types 0 to 3.
struct LimitCase {
    int type;
    int stage;
    bool merges;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << "type " << c.type << " stage " << c.stage;
}

class MergeLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MergeLimits, EqualFlowersMergeBelowTheLimitAndSwapAtIt) {
    const LimitCase& c = GetParam();
    GardenWorld g;
    g.Open();
    KnowMerge(g, c.type, c.stage);
    Flower* dragged = g.Put(0, c.type, c.stage, 7);
    Flower* other = g.Put(2, c.type, c.stage, 7);
    // A merge destroys this flower, and only a handle can tell that afterwards; the raw pointer is
    // used just in the swap branch, where the flower lives on.
    const pb::Handle<Flower> otherHandle(other);
    DropAt(*dragged, g.PlacePosition(2) + glm::vec3(0.4f, 0.3f, -1.5f));
    g.StepSeconds(1.5f);
    if (c.merges) {
        // In the short merge the dragged flower survives and grows, while the one it was dropped
        // on goes.
        EXPECT_EQ(g.At(2), dragged);
        EXPECT_EQ(dragged->Stage(), c.stage + 1);
        EXPECT_EQ(g.At(0), nullptr);
        EXPECT_FALSE(otherHandle);
        EXPECT_EQ(dragged->transform().localPosition(), g.PlacePosition(2));
    } else {
        EXPECT_EQ(g.At(2), dragged);
        // At the limit both flowers live on and trade places, each with its stage unchanged.
        EXPECT_EQ(g.At(0), other);
        EXPECT_EQ(dragged->Stage(), c.stage);
        EXPECT_EQ(other->transform().localPosition(), g.PlacePosition(0));
    }
}

INSTANTIATE_TEST_SUITE_P(ByType, MergeLimits,
                         ::testing::Values(LimitCase{0, 8, true}, LimitCase{0, 9, false},
                                           LimitCase{1, 10, true}, LimitCase{1, 11, false},
                                           LimitCase{2, 12, true}, LimitCase{2, 13, false},
                                           LimitCase{3, 14, true}, LimitCase{3, 15, false}));

TEST(StandMerge, TheFirstMergeOfAStageIsRevealedForThreeSecondsTheNextIsShort) {
    GardenWorld g;
    g.Open();
    // Handles, because the reveal destroys both flowers and puts a new one on the place, unlike
    // the short merge, which keeps the dragged one.
    const pb::Handle<Flower> a = g.Put(0, 3, 4, 29000);
    const pb::Handle<Flower> b = g.Put(1, 3, 4, 29000);
    DropAt(*a.Get(), g.PlacePosition(1) + glm::vec3(0.2f, 0.2f, -1.5f));

    // The reveal: two calla of stage 4 side by side, calla 5 as the result.
    EXPECT_TRUE(g.margePanel->gameObject().activeSelf());
    EXPECT_EQ(g.margePanel->flowerName, "Calla");
    EXPECT_FALSE(g.screen->gameObject().activeSelf());
    EXPECT_TRUE(g.stand->bg->activeSelf());
    ASSERT_TRUE(g.stand->currentMerge);
    auto* reveal = g.stand->currentMerge->GetComponent<game::MergeNewType>();
    ASSERT_NE(reveal, nullptr);
    const game::MeshSet& calla = game::FlowerModel::Stages(3);
    // The mesh set is indexed by stage, so two entries of 4 lead to entry 5.
    EXPECT_EQ(reveal->LeftFlower->mesh, calla[4]);
    EXPECT_EQ(reveal->RightFlower->mesh, calla[4]);
    EXPECT_EQ(reveal->ResultFlower->mesh, calla[5]);
    EXPECT_EQ(reveal->potFinal->mesh, game::FlowerModel::Pots()[3]);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // The points are booked at the drop, not when the reveal ends.
    EXPECT_EQ(g.progress->points, 5);
    Flower* grown = g.At(1);
    ASSERT_NE(grown, nullptr) << "the new flower holds the place while hidden";
    EXPECT_FALSE(grown->gameObject().activeSelf());

    // 2.9 s and then 0.2 s more put the checks on both sides of the 3 s mark.
    g.StepSeconds(2.9f);
    EXPECT_TRUE(g.margePanel->gameObject().activeSelf());
    EXPECT_FALSE(grown->gameObject().activeSelf());
    g.StepSeconds(0.2f);
    EXPECT_FALSE(g.margePanel->gameObject().activeSelf());
    EXPECT_TRUE(g.screen->gameObject().activeSelf());
    EXPECT_FALSE(g.stand->bg->activeSelf());
    EXPECT_TRUE(grown->gameObject().activeSelf());
    EXPECT_EQ(grown->Stage(), 5);
    // Not the sum of the pair, which would be 58000.
    EXPECT_EQ(grown->Earning(), 33000) << "the catalogue's earning of calla 5";
    // Bit 4 of type 3 is now set, which is what makes the second merge below short.
    EXPECT_NE(g.Record().margeStage[3] & (1 << 4), 0);
    g.StepSeconds(1.0f);
    EXPECT_FALSE(g.stand->currentMerge) << "the reveal leaves when its animation finishes";
    EXPECT_EQ(grown->transform().localPosition(), g.PlacePosition(1));

    // The same pair again: the short merge, no panel.
    Flower* c = g.Put(2, 3, 4, 29000);
    const pb::Handle<Flower> d = g.Put(3, 3, 4, 29000);
    DropAt(*c, g.PlacePosition(3) + glm::vec3(-0.2f, 0.1f, -1.5f));
    EXPECT_FALSE(g.margePanel->gameObject().activeSelf());
    EXPECT_TRUE(g.screen->gameObject().activeSelf());
    g.StepSeconds(0.8f);
    // Here the dragged flower itself is on the place, grown, and only its partner is gone.
    EXPECT_EQ(g.At(3), c);
    EXPECT_EQ(c->Stage(), 5);
    EXPECT_FALSE(d);
    // Another 5 points on top of the first 5, so both kinds of merge pay the same.
    EXPECT_EQ(g.progress->points, 10);
}

TEST(StandMerge, ClosingTheGardenMidMergeFinishesIt) {
    GardenWorld g;
    g.Open();
    KnowMerge(g, 0, 1);
    Flower* a = g.Put(0, 0, 1, 6);
    g.Put(1, 0, 1, 6);
    DropAt(*a, g.PlacePosition(1));
    // Three frames are too few for the merge to end by itself, so StopScene has to complete it.
    g.Step(3);
    g.stand->StopScene();
    g.stand->StartScene();
    g.Step();
    EXPECT_EQ(g.At(1), a);
    EXPECT_EQ(a->Stage(), 2);
    EXPECT_EQ(a->transform().localPosition(), g.PlacePosition(1));
    EXPECT_TRUE(a->onPlace);
    // A flag left set would keep the flower marked as merging after the garden opens again.
    EXPECT_FALSE(a->marge);
}

TEST(StandTrash, AFlowerLetGoWithinReachOfTheBasketIsThrownAwayFurtherOutItStays) {
    // The trash reaches to conectDistance + 1, so 0.9 falls just inside it and 1.1 just outside.
    for (const float extra : {0.9f, 1.1f}) {
        GardenWorld g;
        g.Open();
        Flower* f = g.Put(0, 0, 2, 13);
        const pb::Handle<Flower> kept(f);
        // Where the basket is seen at the released flower's depth: a point `reach` away from it.
        const pb::Camera* cam = pb::Camera::Main(*g.world);
        const glm::vec3 basket = cam->WorldToScreen(g.stand->basket->transform().position());
        const float reach = g.stand->conectDistance + extra; // + 0.9 is inside conectDistance + 1
        // (0.6, 0.8) has length 1, so this offset is exactly `reach` long.
        const glm::vec3 away(reach * 0.6f, reach * 0.8f, 0);
        glm::vec3 at(0, 0, 8.5f);
        // The target depends on the flower's depth, and the depth on where the flower is. Each
        // round projects the basket's screen point to the current depth and adds the offset again,
        // so the position settles after a few rounds.
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 target = cam->ScreenToWorld(basket.x, basket.y, cam->WorldToScreen(at).z);
            at = glm::vec3(target.x, target.y, 8.5f) + away;
        }
        // The point was worked out in world coordinates and is passed as a local one, which relies
        // on the two agreeing for flowers on this stand.
        DropAt(*f, at);
        g.StepSeconds(0.6f);
        if (extra < 1) {
            // Only the handle is read from here on, since `f` dangles once the flower has been
            // thrown away.
            EXPECT_FALSE(kept);
            EXPECT_EQ(g.At(0), nullptr);
            EXPECT_TRUE(g.stand->CheckFreePlace());
            EXPECT_EQ(g.controller->Coins(), 0) << "thrown away without payment";
        } else {
            EXPECT_TRUE(kept);
            EXPECT_EQ(g.At(0), f);
        }
    }
}

} // namespace
} // namespace gardentest
