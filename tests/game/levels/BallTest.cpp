/*
 * Checks a single ball's life: its size and look, its release from rest, the sounds it makes and
 * how it is destroyed. Size and colour are random, so those tests draw many times and look at what
 * turns up. The colour scheme, the skin index and the release and destroy events are static,
 * shared by all balls, which is why tests set or subscribe to them on the class. Contacts are
 * either simulated by stepping the world or handed to the ball directly.
 */
#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/BallGameScene.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <gtest/gtest.h>
#include <set>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

class BallTest : public ::testing::Test {
protected:
    LevelTestWorld w;
    const pb::Material* ColourOf(const Ball& b) { return b.rn->sharedMaterial().get(); }
};

struct ResizeCase {
    BallSize from, asked, expected;
};

} // namespace

TEST_F(BallTest, RandomSizeNeverTouchesABigBallAndResizeShrinksNormalBallsToExtraSmall) {
    Ball* big = w.AddBall({0, 0, 0}, false, BallSize::Big);
    big->Init();
    // The size is drawn at random, so a single call could leave the ball big by luck; twenty make
    // that unlikely.
    for (int i = 0; i < 20; ++i) big->SetRandomSize();
    EXPECT_EQ(big->BallSize, BallSize::Big);
    EXPECT_EQ(big->transform().localScale(), glm::vec3(1));

    // Only the first row does not get what it asked for: a normal ball goes straight to extra
    // small.
    for (const ResizeCase& c : {ResizeCase{BallSize::Normal, BallSize::Medium, BallSize::ExtraSmall},
                                ResizeCase{BallSize::Small, BallSize::Medium, BallSize::Medium},
                                ResizeCase{BallSize::Big, BallSize::ExtraSmall, BallSize::ExtraSmall}}) {
        Ball* b = w.AddBall({1, 0, 0});
        b->Init();
        b->SetSize(c.from);
        b->ReSize(c.asked);
        EXPECT_EQ(b->BallSize, c.expected) << int(c.from);
        // The enum's value indexes the scheme's size table, so the two must keep the same order.
        EXPECT_FLOAT_EQ(b->transform().localScale().x, Ball::BallsScheme->BallSizes[size_t(c.expected)]);
    }
}

TEST_F(BallTest, WithoutAnOwnedSkinTheBallIsColouredAndOnlyFiveColoursReachTheFirst) {
    Ball::BallSkinIndex = -1;
    Ball* b = w.AddBall({0, 0, 0});
    b->Init();
    b->SetRandomColor(true);
    EXPECT_TRUE(b->rn->gameObject().activeSelf());
    EXPECT_FALSE(b->sr->gameObject().activeSelf());

    // Swaps in a scheme with the given number of colours and collects the names seen in 300 draws,
    // enough that an available colour is hardly ever missed.
    auto drawn = [&](int colours) {
        Ball::BallsScheme = leveltest::TestScheme(colours);
        std::set<std::string> seen;
        for (int i = 0; i < 300; ++i) {
            b->SetRandomColor(false);
            seen.insert(ColourOf(*b)->name);
        }
        return seen;
    };
    EXPECT_TRUE(drawn(5).count("colour0"));
    // With a sixth colour the first is left out of the draw, and exactly the other five turn up.
    const auto six = drawn(6);
    EXPECT_FALSE(six.count("colour0"));
    EXPECT_EQ(six.size(), 5u);
}

TEST_F(BallTest, SkinIndexWrapsAroundTheSkins) {
    Ball::BallSkinIndex = 3;
    Ball* b = w.AddBall({0, 0, 0});
    b->Init();
    b->SetRandomColor(true);
    EXPECT_FALSE(b->rn->gameObject().activeSelf());
    EXPECT_TRUE(b->sr->gameObject().activeSelf());
    EXPECT_EQ(b->sr->sharedMaterial()->name, "skin1");
}

TEST_F(BallTest, ReleaseFreesOnlyZAndTellsListenersButARestingBallIgnoresIt) {
    Ball* moving = w.AddBall({0, 0, 0});
    Ball* resting = w.AddBall({2, 0, 0}, true);
    moving->Init();
    resting->Init();
    std::vector<Ball*> released;
    Ball::OnBallRelease.Subscribe([&](Ball& b) { released.push_back(&b); });
    // Released first, so a stray event from the resting ball would show at the head of the list.
    resting->Release();
    moving->Release();
    EXPECT_EQ(released, std::vector<Ball*>{moving});
    EXPECT_EQ(moving->rb->constraints(), pb::RigidbodyConstraints::FreezePositionZ);
    EXPECT_EQ(resting->rb->constraints(), pb::RigidbodyConstraints::FreezeAll);
}

TEST_F(BallTest, AFallingBallWakesARestingOneButTwoRestingBallsStayAsleep) {
    // Both rest and touch each other for half a second; contact between two resting balls must not
    // wake either.
    Ball* a = w.AddBall({0, 0, 0}, true);
    Ball* b = w.AddBall({-0.45f, 0, 0}, true); // touching a
    Ball* falling = w.AddBall({0.1f, 2, 0});
    for (Ball* ball : {a, b, falling}) ball->Init();
    std::vector<Ball*> released;
    Ball::OnBallRelease.Subscribe([&](Ball& r) { released.push_back(&r); });
    w.StepSeconds(0.5f);
    EXPECT_TRUE(a->Static);
    EXPECT_TRUE(b->Static);
    EXPECT_TRUE(released.empty());

    falling->Release();
    w.StepSeconds(1.0f);
    EXPECT_FALSE(a->Static);
    EXPECT_EQ(a->rb->constraints(), pb::RigidbodyConstraints::FreezePositionZ);
    EXPECT_EQ(w.Effects(EffectsCollection::SmokePuff1), 1);
    // The falling ball's own release comes first, then that of the ball it struck. More may
    // follow, so only a lower bound is asked.
    ASSERT_GE(released.size(), 2u);
    EXPECT_EQ(released[1], a);
}

TEST_F(BallTest, OnlyHitsOnSomethingOtherThanABallSound) {
    Ball* b = w.AddBall({0, 0, 0});
    Ball* other = w.AddBall({1, 0, 0});
    pb::GameObject* wall = w.AddWall({0, -2, 0}, {4, 1, 1});
    b->Init();
    pb::ContactInfo hitBall;
    hitBall.other = other->gameObject().GetComponent<pb::Collider>();
    pb::ContactInfo hitWall;
    hitWall.other = wall->GetComponent<pb::Collider>();

    b->OnContactBegin(hitBall);
    EXPECT_EQ(w.Plays(SoundCollection::ball_down), 0);
    b->OnContactBegin(hitWall);
    b->OnContactBegin(hitWall);
    EXPECT_EQ(w.Plays(SoundCollection::ball_down), 2);
}

TEST_F(BallTest, DestroyBallTellsListenersFirstAndPlaysTheSourcesSoundAndEffect) {
    Ball* lava = w.AddBall({0, 0, 0});
    Ball* spike = w.AddBall({1, 0, 0});
    int destroyed = 0;
    Ball::OnBallDestroy.Subscribe([&](Ball& b) {
        // Listeners still get a live ball, so they may read it before it goes.
        EXPECT_TRUE(b.IsAlive());
        ++destroyed;
    });
    pb::log::Capture log;
    lava->DestroyBall(DestroySource::Lava);
    EXPECT_EQ(w.Plays(SoundCollection::ball_destroy), 0);
    EXPECT_EQ(w.Effects(EffectsCollection::SmokePuffs), 1);
    spike->DestroyBall(DestroySource::Spike);
    EXPECT_EQ(w.Plays(SoundCollection::ball_destroy), 1);
    EXPECT_EQ(w.Effects(EffectsCollection::SmokePuffs), 2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(log.Count(pb::log::Level::Debug, "Destroy"), 2u);
    EXPECT_FALSE(lava->IsAlive());
}

TEST_F(BallTest, TheGenericDestroyIsRefusedAndDestroysNothing) {
    Ball* b = w.AddBall({0, 0, 0});
    GameElement& element = *b;
    try {
        element.DestroyElement();
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Wrong destroy metod! Use DestroyBall instead.");
    }
    // A step passes first, so that a destruction put off to the frame's end would show.
    w.Step();
    EXPECT_TRUE(b->IsAlive());
}

TEST_F(BallTest, ASplitBallsVolumeGrowsFromNothingToJustUnderAFifth) {
    Ball* b = w.AddBall({0, 0, 0});
    auto* sphere = b->gameObject().GetComponent<pb::SphereCollider>();
    b->InitNewBallClose();
    EXPECT_EQ(sphere->radius(), 0.0f);
    EXPECT_NE(b->BallSize, BallSize::Big);
    w.StepSeconds(0.1f);
    EXPECT_NEAR(sphere->radius(), 0.1f, 0.02f);
    // The radius reaches about 0.1 after 0.1 s. At that pace 0.6 s would give 0.6, so the last
    // checks show that growth stops just short of 0.2.
    w.StepSeconds(0.5f);
    EXPECT_LT(sphere->radius(), 0.2f);
    EXPECT_GT(sphere->radius(), 0.18f);
}
