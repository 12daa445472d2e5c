/*
 * Puts balls, water, lava and bombs against a level's hazards and checks what becomes of them. The
 * fixture builds the hazards and enters the pieces in the scene's lists; Play then initialises the
 * scene and drops the balls, so objects it must know of are added first. Time runs by stepping the
 * world, and some contacts, blasts and routines are triggered directly to isolate one effect.
 * Handles stand in for pointers where an object may be destroyed, since a handle reads false once
 * its object has gone.
 */
#include "engine/bind/EngineTypes.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameBackManager.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/Field.h"
#include "game/levels/hazards/ArchimedForce.h"
#include "game/levels/hazards/BallSeporate.h"
#include "game/levels/hazards/Bamper.h"
#include "game/levels/hazards/Bomb.h"
#include "game/levels/hazards/Funnel.h"
#include "game/levels/hazards/Lava.h"
#include "game/levels/hazards/Podsos.h"
#include "game/levels/hazards/Spike.h"
#include "game/levels/hazards/Teleport.h"
#include "game/levels/hazards/Water.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

// A level world whose balls fall under the levels' gravity, with helpers that build hazards
// the way the templates do (the component on the object of its own collider).
class HazardTest : public ::testing::Test {
protected:
    LevelTestWorld w;

    void SetUp() override { w.physics->SetGravity(glm::vec3(0, -20, 0)); }

    pb::GameObject* Object(const char* name, glm::vec3 at, int layer = 0) {
        pb::GameObject* g = w.world->CreateObject(name, w.root);
        g->transform().SetPosition(at);
        g->SetLayer(layer);
        return g;
    }
    // A trigger reports what overlaps it without stopping it; Solid below differs only in that its
    // collider blocks.
    template <typename T>
    T* Trigger(glm::vec3 at, glm::vec3 size) {
        pb::GameObject* g = Object("Trigger", at);
        g->AddComponent<pb::BoxCollider>(size)->SetTrigger(true);
        return g->AddComponent<T>();
    }
    template <typename T>
    T* Solid(glm::vec3 at, glm::vec3 size) {
        pb::GameObject* g = Object("Solid", at);
        g->AddComponent<pb::BoxCollider>(size);
        return g->AddComponent<T>();
    }
    // Makes one piece of water or lava. A fixed piece stays frozen in place; otherwise it is free
    // to fall but held in the board's plane. It is listed in the scene at once, because the lists
    // are what tell the scene which liquids the level holds.
    template <typename T>
    T* Piece(glm::vec3 at, bool fixed = false) {
        // Every type other than Water is put on the lava layer, so T must be Water or Lava.
        pb::GameObject* g = Object("Piece", at, std::is_same_v<T, Water> ? 4 : 13);
        auto* rb = g->AddComponent<pb::Rigidbody>();
        rb->SetConstraints(fixed ? pb::RigidbodyConstraints::FreezeAll : pb::RigidbodyConstraints::FreezePositionZ);
        g->AddComponent<pb::SphereCollider>(0.11f);
        T* piece = g->AddComponent<T>();
        if constexpr (std::is_same_v<T, Water>) w.scene->Waters.emplace_back(piece);
        else w.scene->Lava.emplace_back(piece);
        return piece;
    }
    // The fuse is set to one second, which the timings in the bomb tests rely on. The body has
    // neither mesh nor material, as only its renderer is needed.
    Bomb* AddBomb(glm::vec3 at) {
        pb::GameObject* g = Object("Bomb", at, w.physics->layers().NameToLayer("Bomb"));
        g->AddComponent<pb::Rigidbody>()->SetConstraints(pb::RigidbodyConstraints::FreezePositionZ);
        g->AddComponent<pb::SphereCollider>(0.35f);
        auto* bomb = g->AddComponent<Bomb>();
        bomb->detonateTime = 1;
        bomb->bodyRenderer = pb::AddMesh(*w.world->CreateObject("Body", g), nullptr, nullptr);
        w.scene->Controls.emplace_back(bomb);
        return bomb;
    }
    // Initialises the scene (which hides it), shows it and drops its balls, so they are in play.
    void Play() {
        // DropBalls is called at once, so tests need not wait for the timed drop that StartScene
        // brings. Balls added afterwards have to be initialised and released by hand.
        w.scene->Init();
        w.scene->SetVisible(true);
        w.scene->DropBalls();
    }
    static bool InPlay(const BallGameScene& s, const Ball* b) {
        for (const auto& h : s.ActiveBalls)
            if (h.Get() == b) return true;
        return false;
    }
};

} // namespace

// ---- bombs ----------------------------------------------------------------------------------

TEST_F(HazardTest, ABombOnItsSeatStaysArmedAndABallSetsItOff) {
    // The floor's top is at -0.35, so a bomb of radius 0.35 rests with its centre at 0. Starting
    // at 0.05, it falls just 0.05 before it is seated.
    w.AddWall({0, -0.5f, 0}, {6, 0.3f, 1});
    Bomb* bomb = AddBomb({0, 0.05f, 0});
    Play();
    w.StepSeconds(1.0f);
    EXPECT_FALSE(bomb->Burning()) << "the settle onto its own seat is no reason to go off";

    pb::Handle<Ball> first(w.AddBall({0, 0.9f, 0}));
    pb::Handle<Ball> second(w.AddBall({0.1f, 2.5f, 0}));
    first->Init();
    second->Init();
    first->Release();
    w.StepSeconds(0.3f);
    ASSERT_TRUE(bomb->Burning());
    second->Release(); // lands on the bomb while the fuse burns
    // At 0.8 s after the first release the one-second fuse cannot have ended yet, so the bomb is
    // seen swollen but whole. The next second takes it well past the blast.
    w.StepSeconds(0.5f);
    EXPECT_GT(bomb->transform().localScale().x, 1.0f) << "the fuse swells the bomb";
    w.StepSeconds(1.0f);

    EXPECT_TRUE(bomb->Exploded());
    EXPECT_FALSE(bomb->Visible());
    EXPECT_EQ(w.Effects(EffectsCollection::FireExplosion), 1);
    EXPECT_EQ(w.Plays(SoundCollection::ball_explosion), 1);
    EXPECT_EQ(w.Plays(SoundCollection::nakalBombi), 1);
    EXPECT_FALSE(first) << "a ball on the bomb is in its blast";
    EXPECT_FALSE(second);
    EXPECT_TRUE(w.scene->ActiveBalls.empty());
}

// A new contact while the fuse burns lights it again: the hiss and the swell start over, and
// the blast still comes when the first fuse ends, once.
TEST_F(HazardTest, ANewContactDuringTheFuseRestartsItsSwellAndHissButTheFirstFuseBlows) {
    w.AddWall({0, -0.5f, 0}, {6, 0.3f, 1});
    Bomb* bomb = AddBomb({0, 0.05f, 0});
    Ball* ball = w.AddBall({6, 6, 0}, true); // far off: only its contacts are told by hand
    Play();
    // Lets the bomb settle first, so its own landing is out of the way before the first contact.
    w.StepSeconds(0.5f);
    pb::ContactInfo touch;
    touch.other = ball->GetComponent<pb::Collider>();
    bomb->OnContactBegin(touch);
    ASSERT_TRUE(bomb->Burning());
    w.StepSeconds(0.6f);
    const float swollen = bomb->transform().localScale().x;
    EXPECT_GT(swollen, 1.05f);
    bomb->OnContactBegin(touch);
    EXPECT_EQ(w.Plays(SoundCollection::nakalBombi), 2) << "the hiss again";
    w.Step(1);
    EXPECT_LT(bomb->transform().localScale().x, 1.01f) << "the swell starts over";
    EXPECT_FALSE(bomb->Exploded());
    // About 1.07 s after the first contact but only 0.47 s after the second. An explosion by now
    // shows that the first fuse was kept.
    w.StepSeconds(0.45f);
    EXPECT_TRUE(bomb->Exploded()) << "one second after the first contact";
    // A second fuse would have run out within this time, so the counts also show that there is no
    // second blast.
    w.StepSeconds(1.0f);
    EXPECT_EQ(w.Effects(EffectsCollection::FireExplosion), 1);
    EXPECT_EQ(w.Plays(SoundCollection::ball_explosion), 1);
    EXPECT_EQ(w.Plays(SoundCollection::nakalBombi), 2);
    EXPECT_FALSE(bomb->Visible());
}

TEST_F(HazardTest, ABombThatFallsFurtherThanItsActivateDistanceGoesOffOnTheFloor) {
    w.AddWall({0, -3, 0}, {6, 0.3f, 1});
    // The floor's top is at -2.85, so the bomb falls 2.5 units, against 0.05 when it is laid on
    // its seat. Under a gravity of 20 that takes 0.5 s, which leaves it about half way through its
    // fuse when checked.
    Bomb* bomb = AddBomb({0, 0, 0});
    Play();
    w.StepSeconds(1.0f);
    EXPECT_TRUE(bomb->Burning());
}

TEST_F(HazardTest, TheBlastDestroysWhatItSeesPushesWhatIsHiddenOrFartherAndLeavesTheRest) {
    w.physics->SetGravity(glm::vec3(0));
    // With the bomb at the origin, a distance is just a coordinate. Balls stand 2, 5 and 8 units
    // away: destroyed, pushed and left alone. Lava goes at 2.5 units and stays at 4. The ball on
    // the far side of the shield is also 2 units away, but it is only pushed.
    Bomb* bomb = AddBomb({0, 0, 0});
    bomb->detonateForce = 1;
    Ball* seen = w.AddBall({2, 0, 0});
    Ball* hidden = w.AddBall({-2, 0, 0});
    Ball* far = w.AddBall({0, 8, 0});
    Ball* pushed = w.AddBall({0, -5, 0});
    Ball* resting = w.AddBall({0, 2, 0}, true);
    Lava* lava = Piece<Lava>({0, -2.5f, 0}, true);
    Lava* farLava = Piece<Lava>({4, 0, 0}, true);
    // Half way to the hidden ball and 2 units tall, so it crosses the straight line from the bomb.
    // The Obstacle layer marks it as something that blocks the blast.
    pb::GameObject* shield = Object("Shield", {-1, 0, 0}, w.physics->layers().NameToLayer("Obstacle"));
    shield->AddComponent<pb::BoxCollider>(glm::vec3(0.2f, 2, 1));
    const pb::Handle<Ball> hSeen(seen), hHidden(hidden), hFar(far), hPushed(pushed), hResting(resting);
    const pb::Handle<Lava> hLava(lava), hFarLava(farLava);
    Play();
    w.Step();

    bomb->DestroyBalls();
    w.Step();

    EXPECT_FALSE(hSeen) << "2 units away with a clear line";
    ASSERT_TRUE(hHidden) << "behind an obstacle";
    EXPECT_NEAR(hHidden->rb->velocity().x, -1.0f, 0.05f) << "pushed away with the blast's force";
    ASSERT_TRUE(hPushed);
    EXPECT_NEAR(hPushed->rb->velocity().y, -1.0f, 0.05f) << "out of reach of the blast, inside its push";
    ASSERT_TRUE(hFar);
    EXPECT_NEAR(glm::length(hFar->rb->velocity()), 0.0f, 1e-4f) << "8 units away";
    EXPECT_TRUE(hResting) << "a resting ball is not in play";
    EXPECT_FALSE(hLava) << "lava 2.5 units away with a clear line";
    EXPECT_TRUE(hFarLava);
    EXPECT_EQ(w.scene->Lava.size(), 1u);
    EXPECT_EQ(w.Plays(SoundCollection::ball_destroy), 1);
}

TEST_F(HazardTest, ABombWithoutFuseTimeBlowsAtOnceAndABallOnItsCentreIsDestroyedWithoutADirection) {
    w.physics->SetGravity(glm::vec3(0));
    Bomb* bomb = AddBomb({0, 0, 0});
    bomb->detonateTime = 0;
    // The ball lies exactly on the bomb, so the offset between them is zero and cannot be
    // normalised into a direction.
    const pb::Handle<Ball> centre(w.AddBall({0, 0, 0}));
    centre->gameObject().GetComponent<pb::SphereCollider>()->SetEnabled(false); // overlaps the bomb
    Play();
    w.Step();
    bomb->StartRoutine(bomb->DoDetonate());
    w.Step(2);
    EXPECT_TRUE(bomb->Exploded());
    EXPECT_FALSE(centre);
}

// ---- things that destroy on touch ----------------------------------------------------------

TEST(Hazards, SpikesAndLavaDestroyABallWithTheirCauseAndTheBallNeverCounts) {
    struct Case {
        const char* name;
        bool spike;
        int destroySounds;
    } cases[] = {{"spike", true, 1}, {"lava", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelTestWorld fresh;
        fresh.physics->SetGravity(glm::vec3(0, -20, 0));
        fresh.AddPot({0, -20, 0});
        if (c.spike) {
            pb::GameObject* g = fresh.world->CreateObject("Spike", fresh.root);
            g->transform().SetPosition({0, -1, 0});
            g->AddComponent<pb::BoxCollider>(glm::vec3(2, 0.3f, 1));
            g->AddComponent<Spike>();
        } else {
            fresh.AddWall({0, -1.3f, 0}, {2, 0.3f, 1});
            pb::GameObject* g = fresh.world->CreateObject("Lava", fresh.root);
            g->SetLayer(13);
            g->transform().SetPosition({0, -1, 0});
            g->AddComponent<pb::Rigidbody>()->SetConstraints(pb::RigidbodyConstraints::FreezeAll);
            g->AddComponent<pb::SphereCollider>(0.2f);
            fresh.scene->Lava.emplace_back(g->AddComponent<Lava>());
        }
        const pb::Handle<Ball> ball(fresh.AddBall({0, 0, 0}));
        fresh.scene->Init();
        fresh.scene->SetVisible(true);
        fresh.scene->DropBalls();
        // Unlike Play, this also starts the balls, because the scene gives no verdict before play
        // has started.
        fresh.scene->StartBalls();
        fresh.StepSeconds(0.6f);
        EXPECT_FALSE(ball);
        EXPECT_TRUE(fresh.scene->ActiveBalls.empty());
        EXPECT_EQ(fresh.Plays(SoundCollection::ball_destroy), c.destroySounds);
        EXPECT_EQ(fresh.Effects(EffectsCollection::SmokePuffs), 1);
        EXPECT_EQ(fresh.scene->CheckWin(), WinConditions::Lose);
    }
}

// ---- water and lava -------------------------------------------------------------------------

TEST_F(HazardTest, WaterPutsOutLavaOnePieceForOnePieceInOnePuffAndTheListsFollow) {
    w.AddWall({0, -1.3f, 0}, {6, 0.3f, 1});
    Lava* lava = Piece<Lava>({0, -1, 0});
    // The two drops start 0.24 apart, wider than their 0.22 diameter, and fall evenly on either
    // side of the lava, so both can reach it at nearly the same moment. If one piece of lava could
    // be spent twice, both would go.
    Water* left = Piece<Water>({-0.12f, 0.5f, 0});
    Water* right = Piece<Water>({0.12f, 0.5f, 0});
    Water* away = Piece<Water>({2.5f, -1, 0});
    const pb::Handle<Lava> hLava(lava);
    const pb::Handle<Water> hLeft(left), hRight(right), hAway(away);
    Play();
    w.StepSeconds(1.0f);

    EXPECT_FALSE(hLava);
    // Which of the two goes is left open, so the survivors are added up.
    EXPECT_EQ(int(bool(hLeft)) + int(bool(hRight)), 1) << "one lava piece puts out exactly one water piece";
    EXPECT_TRUE(hAway);
    EXPECT_EQ(w.Effects(EffectsCollection::SmokePuffGround), 1);
    EXPECT_TRUE(w.scene->Lava.empty());
    EXPECT_EQ(w.scene->Waters.size(), 2u);
    for (const auto& h : w.scene->Waters) EXPECT_TRUE(h);
}

TEST_F(HazardTest, CohesionHoldsAPieceBackTowardsTheMeetingPointForAQuarterSecondAndStopsWhenItGoes) {
    w.physics->SetGravity(glm::vec3(0));
    Water* piece = Piece<Water>({1, 0, 0}, true);
    Water* gone = Piece<Water>({-3, 0, 0}, true);
    Play();
    piece->WaterMagnet(glm::vec3(0));
    gone->WaterMagnet(glm::vec3(-2, 0, 0));
    // Removed while its pull is running: the routine must end without touching the piece again.
    gone->Remove();
    // Far longer than the quarter second, so a pull that did not stop would show: 60 moves would
    // leave the piece near 0.55 instead of 0.85.
    w.StepSeconds(1.0f);
    // 1% of the way per frame over the quarter second (16 moves at 1/60 s: the first at once).
    EXPECT_NEAR(piece->transform().position().x, std::pow(0.99f, 16.0f), 0.011f);
    EXPECT_EQ(w.scene->Waters.size(), 1u);
}

// ---- movers ----------------------------------------------------------------------------------

TEST_F(HazardTest, ATeleportDrawsABallInAndThrowsItOutAlongTheExitHeadingAtTenKeepingItsLook) {
    w.physics->SetGravity(glm::vec3(0));
    Teleport* tp = Trigger<Teleport>({0, 0, 0}, {1, 1.2f, 1});
    pb::GameObject* exit = Object("Exit", {3, 2, 0});
    // Turned by -30 degrees, the exit's up is (0.5, 0.87), which shows that the throw follows the
    // exit and not the world's up.
    exit->transform().SetEulerAngles({0, 0, -30});
    tp->exit = exit;
    Ball* ball = w.AddBall({0.2f, 0.5f, 0});
    Play();
    // The look is set after the drop and recorded before the first step, so any change has to come
    // from the teleport.
    ball->SetRandomColor(true);
    const auto colour = ball->rn->sharedMaterial();
    const auto skin = ball->sr->sharedMaterial();
    const bool skinned = ball->sr->gameObject().activeSelf();

    glm::vec3 velocity(0);
    // Stops within 0.6 units of the exit, so the speed kept is that of the throw; 120 frames, two
    // seconds, is the limit if the ball does not arrive.
    for (int i = 0; i < 120 && glm::distance(ball->transform().position(), exit->transform().position()) > 0.6f; ++i) {
        w.Step();
        velocity = ball->rb->velocity();
    }
    const glm::vec3 heading = exit->transform().up();
    EXPECT_NEAR(glm::length(velocity), Teleport::kExitSpeed, 0.05f);
    EXPECT_NEAR(glm::dot(glm::normalize(velocity), heading), 1.0f, 1e-3f);
    EXPECT_EQ(ball->rn->sharedMaterial(), colour);
    EXPECT_EQ(ball->sr->sharedMaterial(), skin);
    EXPECT_EQ(ball->sr->gameObject().activeSelf(), skinned);
}

// The pull starts in a trigger hook: its first step is taken there, the next one a frame later,
// so a ball never moves two steps in the frame it entered.
TEST_F(HazardTest, ATeleportPullsABallOneStepAFrameFromTheFrameItEnters) {
    w.physics->SetGravity(glm::vec3(0));
    Teleport* tp = Trigger<Teleport>({0, 0, 0}, {1, 1.2f, 1});
    tp->exit = Object("Exit", {3, 2, 0});
    Ball* ball = w.AddBall({0.2f, 0.5f, 0});
    Play();
    const float step = Teleport::kPull * LevelTestWorld::kDt;
    glm::vec3 last = ball->transform().position();
    int pulls = 0;
    for (int i = 0; i < 30; ++i) {
        w.Step();
        const glm::vec3 now = ball->transform().position();
        const float moved = glm::distance(now, last);
        if (moved > 1.0f) break; // out of the exit
        EXPECT_LE(moved, step + 1e-4f) << "frame " << i;
        // Counts only frames with a real pull. More than five show that the ball was drawn in
        // gradually and not moved at once.
        pulls += moved > step * 0.5f;
        last = now;
    }
    EXPECT_GT(pulls, 5);
}

TEST_F(HazardTest, BallsDestroyedWhileATeleportOrAPipeHoldsThemEndTheirRoutinesQuietly) {
    w.physics->SetGravity(glm::vec3(0));
    // Taller than in the tests above, so a ball at 0.9 is inside but still has some way to go when
    // it is destroyed.
    Teleport* tp = Trigger<Teleport>({0, 0, 0}, {1, 2.2f, 1});
    pb::GameObject* exit = Object("Exit", {3, 2, 0});
    tp->exit = exit;
    Podsos* pipe = Trigger<Podsos>({-3, 0, 0}, {2, 1, 1});
    pipe->finishPodsos = Object("End", {-2, 0, 0});
    const pb::Handle<Ball> drawn(w.AddBall({0, 0.9f, 0}));
    const pb::Handle<Ball> sucked(w.AddBall({-3.5f, 0, 0}));
    Play();
    w.Step(3);
    drawn->DestroyBall(DestroySource::None);
    sucked->DestroyBall(DestroySource::None);
    // The routines would go on for several frames, so each has to notice that its ball is gone.
    w.StepSeconds(1.0f);
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(sucked);
    EXPECT_TRUE(w.scene->ActiveBalls.empty());
}

TEST_F(HazardTest, ASuctionPipeDrawsABallToItsEndAtOneUnitASecondThenLetsItGo) {
    w.physics->SetGravity(glm::vec3(0));
    Podsos* pipe = Trigger<Podsos>({0, 0, 0}, {3, 1, 1});
    // The ball has 2.6 units to go from -1: at one unit a second it is at 0 after 1 s and has
    // arrived before 3 s.
    pipe->finishPodsos = Object("End", {1.6f, 0, 0});
    Ball* ball = w.AddBall({-1, 0, 0});
    Play();
    w.StepSeconds(1.0f);
    EXPECT_NEAR(ball->transform().position().x, 0.0f, 0.05f);
    w.StepSeconds(2.0f);
    EXPECT_NEAR(ball->transform().position().x, 1.6f, 0.02f);
    ball->ChangeVilosity({0, -2, 0});
    w.StepSeconds(0.5f);
    EXPECT_NEAR(ball->transform().position().x, 1.6f, 0.02f) << "a ball that arrived is no longer held";
    EXPECT_LT(ball->transform().position().y, -0.5f);
}

TEST_F(HazardTest, ABumperKicksAlongItsHeadAndABuoyancyVolumeLiftsEveryStepOnlyInside) {
    w.physics->SetGravity(glm::vec3(0));
    Bamper* bumper = Trigger<Bamper>({0, 0, 0}, {1, 1, 1});
    pb::GameObject* head = Object("Head", {0, 0, 0});
    // A turn of 45 degrees points the head's up to the upper left, so a force of 6 gives about
    // -4.24 across and 4.24 up.
    head->transform().SetEulerAngles({0, 0, 45});
    bumper->bamper = head;
    bumper->force = 6;
    ArchimedForce* lift = Trigger<ArchimedForce>({5, 0, 0}, {2, 2, 1});
    lift->Force = glm::vec3(0, 0.5f, 0);
    Ball* kicked = w.AddBall({0, 0, 0});
    Ball* floating = w.AddBall({5, 0, 0});
    Ball* outside = w.AddBall({8, 0, 0});
    Play();
    w.Step(10);
    EXPECT_NEAR(kicked->rb->velocity().x, -6 * std::sin(glm::radians(45.0f)), 0.05f);
    EXPECT_NEAR(kicked->rb->velocity().y, 6 * std::cos(glm::radians(45.0f)), 0.05f);
    // One impulse for every step after the one that found it inside.
    EXPECT_NEAR(floating->rb->velocity().y, 0.5f * 9, 0.6f);
    EXPECT_GT(floating->rb->velocity().y, 0.5f * 7);
    EXPECT_NEAR(glm::length(outside->rb->velocity()), 0.0f, 1e-4f);
}

// ---- modifiers --------------------------------------------------------------------------------

TEST_F(HazardTest, AFunnelMakesEveryBallExtraSmallAndNeverShrinksItTwice) {
    w.physics->SetGravity(glm::vec3(0));
    Trigger<Funnel>({0, 0, 0}, {6, 0.6f, 1});
    const BallSize sizes[] = {BallSize::Normal, BallSize::Medium, BallSize::Small, BallSize::Big};
    std::vector<Ball*> balls;
    // Spaced 1.6 apart from -2.4 to 2.4, so all four are over the funnel, which reaches from -3 to
    // 3.
    for (int i = 0; i < 4; ++i) balls.push_back(w.AddBall({-2.4f + 1.6f * float(i), 1.5f, 0}, false, sizes[i]));
    Play();
    for (Ball* b : balls) b->ChangeVilosity({0, -4, 0});
    // 4 units in a second takes them from 1.5 to about -2.5, past the funnel's 0.3 on either side
    // of zero; the next second brings them back.
    w.StepSeconds(1.0f); // through the funnel and out below it
    for (Ball* b : balls) b->ChangeVilosity({0, 4, 0});
    w.StepSeconds(1.0f); // and back up through it
    const float extraSmall = Ball::BallsScheme->BallSizes[int(BallSize::ExtraSmall)];
    for (Ball* b : balls) {
        EXPECT_EQ(b->BallSize, BallSize::ExtraSmall);
        EXPECT_FLOAT_EQ(b->transform().localScale().x, extraSmall);
    }
    // Four balls, two passes each: the sound comes on every pass, though only the first changes
    // the size.
    EXPECT_EQ(w.Plays(SoundCollection::izmelchitel), 8);
}

TEST_F(HazardTest, ASplitterBreaksOnlyABigBallAndTheLevelTotalStaysTrue) {
    pb::RegisterEngineTypes();
    // Resolved through the world's own loader, so the file is written where the splitter's
    // template reference will look for it.
    const auto file = pb::SceneLoader::For(*w.world).paths().Resolve("templates/split_ball.json");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the template is loaded.
    std::ofstream(file) << R"({"object":{"name":"Ball","components":[{"type":"Rigidbody","constraints":["FreezeAll"]},)"
                           R"({"type":"SphereCollider","radius":0.25},{"type":"Ball"}]}})";
    auto* splitter = Solid<BallSeporate>({0, -1, 0}, {6, 0.3f, 1});
    splitter->ballTemplate = pb::TemplateRef("templates/split_ball.json");
    Ball* big = w.AddBall({-1.5f, 0.2f, 0}, false, BallSize::Big);
    Ball* medium = w.AddBall({1.5f, 0, 0}, false, BallSize::Medium);
    w.AddBall({2.5f, 0, 0});
    Play();
    ASSERT_EQ(w.scene->maxBalls, 17);
    splitter->Init();
    w.StepSeconds(0.5f);

    // The big ball stays as a medium one, and 14 new pieces join it. Those 15 match what it
    // counted for, so the total of 17 holds without a recount.
    EXPECT_EQ(big->BallSize, BallSize::Medium);
    EXPECT_EQ(medium->BallSize, BallSize::Medium);
    EXPECT_EQ(w.Plays(SoundCollection::razbivatel), 1);
    EXPECT_EQ(int(w.scene->ActiveBalls.size()), w.scene->maxBalls) << "every ball the total counts is in play";
    int made = 0;
    for (const auto& h : w.scene->ActiveBalls) {
        const Ball* b = h.Get();
        ASSERT_NE(b, nullptr);
        if (b == big || b == medium || b->transform().parent()->gameObject().name() != "Basket") continue;
        ++made;
        EXPECT_NE(b->BallSize, BallSize::Big);
        EXPECT_NE(b->BallSize, BallSize::ExtraSmall);
    }
    EXPECT_EQ(made, 14);
}

// ---- the backdrop -------------------------------------------------------------------------------

TEST_F(HazardTest, TheBackdropShowsTheWaterAndLavaCamerasAndPicturesExactlyWhenTheLevelHoldsThem) {
    pb::GameObject* back = w.world->CreateObject("Backdrop");
    auto* manager = back->AddComponent<GameBackManager>();
    auto extra = [&](const char* name) {
        pb::GameObject* g = w.world->CreateObject(name, &w.camera->gameObject());
        return g->AddComponent<pb::Camera>();
    };
    manager->WaterCamera = extra("WaterCamera");
    manager->LavaCamera = extra("LavaCamera");
    manager->waterBg = w.world->CreateObject("WaterBg", back);
    manager->lavaBg = w.world->CreateObject("LavaBg", back);
    w.controller->GameBackManager = manager;

    struct Case {
        bool water, lava;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "water " << c.water << ", lava " << c.lava);
        // Only the lists are emptied, not the world: pieces from earlier cases still exist, so
        // what shows depends on the lists alone.
        w.scene->Waters.clear();
        w.scene->Lava.clear();
        if (c.water) Piece<Water>({-2, 0, 0}, true);
        if (c.lava) Piece<Lava>({2, 0, 0}, true);
        w.scene->Init();
        EXPECT_EQ(manager->WaterCamera->gameObject().activeSelf(), c.water);
        EXPECT_EQ(manager->waterBg->activeSelf(), c.water);
        EXPECT_EQ(manager->LavaCamera->gameObject().activeSelf(), c.lava);
        EXPECT_EQ(manager->lavaBg->activeSelf(), c.lava);
    }
    w.camera->fieldOfView = 40;
    manager->WaterCamera->gameObject().SetActive(true);
    // Copies the level camera's field of view to the water camera; called by hand, since no frame
    // is stepped here.
    manager->LateUpdate();
    EXPECT_FLOAT_EQ(manager->WaterCamera->fieldOfView, 40.0f) << "the water is seen through the level camera's lens";
}

// ---- the pot and the field ----------------------------------------------------------------------

TEST_F(HazardTest, ThePotCountsNoWaterLavaOrBombAndTheFieldTakesThemOutOfTheLevel) {
    Box* pot = w.AddPot({0, -3, 0});
    pb::GameObject* fieldObject = Object("Field", {0, -6, 0});
    fieldObject->AddComponent<pb::BoxCollider>(glm::vec3(20, 1, 1))->SetTrigger(true);
    Field* field = fieldObject->AddComponent<Field>();
    field->Rect = glm::vec2(2, 20);
    w.scene->Field = field;
    // Water and lava start 0.8 apart, so they do not touch and put each other out before the pot.
    const pb::Handle<Water> water(Piece<Water>({-0.4f, 0, 0}));
    const pb::Handle<Lava> lava(Piece<Lava>({0.4f, 0, 0}));
    Bomb* bomb = AddBomb({0, 1, 0});
    const pb::Handle<Ball> ball(w.AddBall({0, 2, 0}));
    Play();
    w.StepSeconds(1.5f);

    EXPECT_EQ(pot->Count, 1) << "only the ball counts";
    // The field destroys the ball after it has passed the pot, and the pot's count keeps it.
    EXPECT_FALSE(ball);
    EXPECT_FALSE(water);
    EXPECT_FALSE(lava);
    EXPECT_TRUE(w.scene->Waters.empty());
    EXPECT_TRUE(w.scene->Lava.empty());
    // The bomb is only hidden, not destroyed, so the plain pointer can still be used here.
    EXPECT_FALSE(bomb->Visible()) << "a bomb that left the board is put away";
    EXPECT_EQ(w.Effects(EffectsCollection::FireExplosion), 0);
}
