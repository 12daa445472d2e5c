/*
 * Checks the pot, its flower and the level key. Most tests call OnTriggerEnter directly, so that
 * each contact happens exactly when and as often as the test says; only the pull test lets physics
 * move the balls. The fixture supplies a world with a pot and a flower table, while the flower and
 * key tests build a world of their own.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/Key.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "game/levels/PotFlowerMeshes.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

// The table has 119 equal entries, indices 0 to 118. It is attached before any Init, as the pot
// picks its flower there.
class PotTest : public ::testing::Test {
protected:
    LevelTestWorld w;
    Box* pot = nullptr;

    void SetUp() override {
        pot = w.AddPot({0, -6, 0});
        auto table = std::make_shared<LevelNumbersFlowers>();
        table->Levels.resize(119, LevelNumberFlower{1, 2, 5, 3});
        pot->levelNumbersFlowers = table;
    }
    // The object must carry a collider, as the result is dereferenced unchecked.
    pb::Collider& VolumeOf(pb::GameObject& g) { return *g.GetComponent<pb::Collider>(); }
};

} // namespace

// The 20 places are empty handles; only their number matters to the count. The ball brings 15 down
// to 14, then the same crate enters 16 times: Count reaches 17, and the flower shows 0 rather than
// -2.
TEST_F(PotTest, TheCounterOfBallsStillNeededStopsAtZeroWhileEveryBodyIsCounted) {
    w.scene->Balls.resize(20); // 20 places: 15 to win
    w.scene->Init();
    w.scene->StartScene();
    FlowerCore* flower = pot->currentFlower.Get();
    ASSERT_NE(flower, nullptr);
    EXPECT_EQ(flower->CountToFinish(), 15);

    Ball* first = w.AddBall({0, -5, 0});
    pot->OnTriggerEnter(VolumeOf(first->gameObject()));
    EXPECT_EQ(flower->CountToFinish(), 14);
    EXPECT_FALSE(first->IsAlive());
    EXPECT_EQ(w.Plays(SoundCollection::ball_down_to_pot), 1);
    EXPECT_EQ(w.Effects(EffectsCollection::FairyDust), 1);

    pb::GameObject* crate = w.AddWall({3, -5, 0}, {0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 16; ++i) pot->OnTriggerEnter(VolumeOf(*crate));
    EXPECT_EQ(pot->Count, 17);
    EXPECT_EQ(flower->CountToFinish(), 0);
}

// Level 118 is the last index in the table and 119 the first beyond it, which pins down the edge.
// As the entries are all alike, this tells table from fallback, not one entry from another.
TEST_F(PotTest, ThePotShowsTheFlowerOfItsLevelAndTheFallbackBeyondTheTable) {
    struct Case {
        int level, type, stage, earning;
    };
    for (Case c : {Case{7, 1, 2, 5}, Case{118, 1, 2, 5}, Case{119, 3, 3, 25}, Case{240, 3, 3, 25}}) {
        w.controller->SetLevel(c.level);
        pot->Init();
        FlowerCore& flower = *pot->currentFlower;
        EXPECT_EQ(flower.Type(), c.type) << c.level;
        EXPECT_EQ(flower.Stage(), c.stage) << c.level;
        EXPECT_EQ(flower.Earing(), c.earning) << c.level;
    }
}

// Both balls start at y = -4.5, the middle of the aura, and without gravity, so only the pull can
// move them. The left one must be locked in x within two steps, still at -1; the right one starts
// at 2 and is locked only once it is within 0.3 of the middle. The scene is never initialised
// here, so pot and balls are initialised by hand.
TEST_F(PotTest, ThePullFreezesABallOnTheLeftAtOnceAndDrawsOneOnTheRightToTheMiddle) {
    pot->Init();
    Ball* left = w.AddBall({-1, -4.5f, 0});
    Ball* right = w.AddBall({2, -4.5f, 0});
    for (Ball* b : {left, right}) {
        b->Init();
        b->rb->SetUseGravity(false);
        b->Release();
    }
    w.Step(2);
    EXPECT_EQ(left->rb->constraints(), pb::RigidbodyConstraints::FreezePositionX);
    EXPECT_FLOAT_EQ(left->transform().position().x, -1.0f);
    EXPECT_NE(right->rb->constraints(), pb::RigidbodyConstraints::FreezePositionX);
    w.StepSeconds(1.5f);
    EXPECT_EQ(right->rb->constraints(), pb::RigidbodyConstraints::FreezePositionX);
    EXPECT_LT(std::abs(right->transform().position().x), 0.3f);
}

// Stage 3 first shows mesh 2. After setFlower the old mesh stays at 1.7 s and the new one is there
// by 1.8 s, which brackets the moment of the swap. Stage 0 has no stage below it, hence the null
// mesh.
TEST(PotFlower, ShowsTheStageBelowUntilTheWinCompletesIt) {
    LevelTestWorld w;
    pb::GameObject* g = w.world->CreateObject("Flower", w.root);
    auto* flower = g->AddComponent<FlowerCore>();
    flower->rose = potflowers::Stages(2);
    flower->flowerFilter = g->AddComponent<pb::MeshFilter>();
    flower->Init(2, 3, 40);
    EXPECT_EQ(flower->flowerFilter->mesh, potflowers::Stages(2)[2]);
    flower->setFlower(2, 3, 40);
    w.StepSeconds(1.7f);
    EXPECT_EQ(flower->flowerFilter->mesh, potflowers::Stages(2)[2]);
    w.StepSeconds(0.1f);
    EXPECT_EQ(flower->flowerFilter->mesh, potflowers::Stages(2)[3]);
    EXPECT_EQ(w.Effects(EffectsCollection::HitLeaves), 1);

    flower->Init(2, 0, 1);
    EXPECT_EQ(flower->flowerFilter->mesh, nullptr); // an empty pot until the win
}

TEST(LevelKey, ATakenKeyStaysHiddenAndAFreshOneIsCollectedByABallOnly) {
    LevelTestWorld w;
    auto addKey = [&] {
        pb::GameObject* g = w.world->CreateObject("Key", w.root);
        g->AddComponent<pb::BoxCollider>(glm::vec3(0.9f, 1.1f, 1.2f))->SetTrigger(true);
        return g->AddComponent<Key>();
    };
    w.controller->SetLevel(4);
    // The record is set before each Init, which decides visibility: on level 4, a recorded 4 hides
    // the key and a recorded 3 leaves it to be collected.
    w.Record().LevelKey = 4;
    Key* taken = addKey();
    taken->Init();
    EXPECT_FALSE(taken->Visible());

    w.Record().LevelKey = 3;
    Key* key = addKey();
    key->Init();
    key->SetInteractable(true);
    EXPECT_TRUE(key->Visible());
    std::vector<Key*> collected;
    // The handler holds a reference to the local list while the event is static, so it must be
    // unsubscribed before the test returns. The checks in between are EXPECTs, which carry on
    // after a failure; an ASSERT would return early and skip that.
    auto id = Key::OnCollect.Subscribe([&](Key& k) { collected.push_back(&k); });
    pb::GameObject* wall = w.AddWall({0, 0, 0}, {1, 1, 1});
    key->OnTriggerEnter(*wall->GetComponent<pb::Collider>());
    EXPECT_TRUE(collected.empty());
    Ball* ball = w.AddBall({3, 0, 0});
    key->OnTriggerEnter(*ball->gameObject().GetComponent<pb::Collider>());
    EXPECT_EQ(collected, std::vector<Key*>{key});
    EXPECT_FALSE(key->Interactable());
    EXPECT_EQ(w.Plays(SoundCollection::keyPickUp), 1);
    // Unlike the pot, the key does not use up the ball that touches it.
    EXPECT_TRUE(ball->IsAlive());
    Key::OnCollect.Unsubscribe(id);
}
