/*
 * Drives ClipPlayer through a whole AnimWorld and checks what its curves do to transforms, active
 * flags and registered properties, and when it starts and stops by itself. Make creates the object
 * and its player, a test adds clips, and each w.Step() advances time by 0.125 s, as the expected
 * values show. The first step after a start shows the clip at time 0, so n steps put it at (n - 1)
 * * 0.125 s.
 */
#include "AnimTestSupport.h"
#include "engine/anim/AnimPropertyRegistry.h"
#include "engine/anim/ClipPlayer.h"

#include <gtest/gtest.h>
#include <memory>

using namespace pb;
using namespace pb::test;

namespace {

// Stands in for a renderer's colour until the render module registers the real setter.
struct Tint : Component {
    glm::vec4 color{0.0f};
};

// Scale runs from 1 to 2 in half a second, so each step after the first adds 0.25 to it.
std::shared_ptr<AnimationClip> Bounce(const char* name, WrapMode mode = WrapMode::Once) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->wrapMode = mode;
    clip->AddCurve("", "scale").AddKey(0, glm::vec3(1)).AddKey(0.5f, glm::vec3(2));
    return clip;
}

class ClipPlayers : public ::testing::Test {
  protected:
    // Sets object as well, which ScaleX reads, so call it first.
    ClipPlayer* Make(const char* name = "flower") {
        object = w.world.CreateObject(name);
        return object->AddComponent<ClipPlayer>();
    }
    float ScaleX() const { return object->transform().localScale().x; }

    AnimWorld w;
    GameObject* object = nullptr;
};

} // namespace

TEST_F(ClipPlayers, PlaysTheDefaultClipWhenEnabledAndStopsAtTheEndOfAOnceClip) {
    ClipPlayer* p = Make();
    p->AddClip(Bounce("pop"));
    p->AddClip(Bounce("wiggle"));
    w.Step();
    EXPECT_TRUE(p->IsPlaying("pop"));
    EXPECT_EQ(ScaleX(), 1.0f);
    w.Step();
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
    // Five steps in all bring the clip to 0.5 s, its last key.
    for (int i = 0; i < 3; ++i)
        w.Step();
    EXPECT_EQ(ScaleX(), 2.0f);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(p->currentClipName(), "pop");
}

TEST_F(ClipPlayers, WaitsForPlayWhenNotAutomatic) {
    ClipPlayer* p = Make();
    p->playAutomatically = false;
    p->AddClip(Bounce("pop"));
    w.Step();
    EXPECT_FALSE(p->IsPlaying());
    p->Play();
    EXPECT_TRUE(p->IsPlaying("pop"));
    w.Step();
    w.Step();
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
}

TEST_F(ClipPlayers, PlayByNameRestartsStopHoldsThePose) {
    ClipPlayer* p = Make();
    p->AddClip(Bounce("pop"));
    p->AddClip(Bounce("hold", WrapMode::ClampForever));
    EXPECT_FALSE(p->Play("missing"));
    EXPECT_TRUE(p->Play("hold"));
    // Ten steps reach 1.125 s, more than twice the clip's length.
    for (int i = 0; i < 10; ++i)
        w.Step();
    EXPECT_TRUE(p->IsPlaying("hold")) << "clamp-forever clips keep playing";
    EXPECT_EQ(ScaleX(), 2.0f);

    // Playing a clip that is already playing rewinds it: two steps later the scale is 1.25, not 2.
    p->Play("hold");
    w.Step();
    w.Step();
    p->Stop();
    w.Step();
    w.Step();
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
}

TEST_F(ClipPlayers, ActiveCurvesSwitchChildrenOnAndOff) {
    ClipPlayer* p = Make("box");
    GameObject* lid = w.world.CreateObject("Lid", object);
    GameObject* bow = w.world.CreateObject("Bow", lid);
    bow->SetActive(false);
    auto clip = std::make_shared<AnimationClip>("open");
    // The seven steps below stop to look at 0, 0.25, 0.5 and 0.75 s, where the keys sit.
    clip->AddCurve("Lid/Bow", "active").AddKey(0, 0.0f).AddKey(0.25f, 1.0f).AddKey(0.5f, 0.0f);
    clip->AddCurve("Lid", "active").AddKey(0, 1.0f).AddKey(0.75f, 0.0f);
    p->AddClip(clip);
    w.Step();
    EXPECT_FALSE(bow->activeSelf());
    w.Step();
    w.Step();
    EXPECT_TRUE(bow->activeSelf()) << "an inactive child is still found and switched on";
    EXPECT_TRUE(bow->activeInHierarchy());
    w.Step();
    w.Step();
    EXPECT_FALSE(bow->activeSelf());
    w.Step();
    w.Step();
    EXPECT_FALSE(lid->activeSelf());
}

TEST_F(ClipPlayers, ADestroyedTargetIsSkippedAndAReplacementIsDriven) {
    ClipPlayer* p = Make("box");
    GameObject* lid = w.world.CreateObject("Lid", object);
    auto clip = std::make_shared<AnimationClip>("spin");
    clip->wrapMode = WrapMode::Loop;
    clip->AddCurve("Lid", "position").AddKey(0, glm::vec3(0)).AddKey(1, glm::vec3(4, 0, 0));
    clip->AddCurve("", "scale").AddKey(0, glm::vec3(1)).AddKey(1, glm::vec3(3));
    p->AddClip(clip);
    w.Step();
    w.Step();
    EXPECT_FLOAT_EQ(lid->transform().localPosition().x, 0.5f);

    // Two steps later, at 0.375 s, the scale is 1 + 2 * 0.375 = 1.75, while the lid's curve has no
    // target.
    w.world.Destroy(lid);
    w.Step();
    w.Step();
    EXPECT_FLOAT_EQ(ScaleX(), 1.75f) << "the other curves keep playing";

    // A new object at the same path is picked up in the next step, at 0.5 s, so x is 4 * 0.5 = 2.
    GameObject* again = w.world.CreateObject("Lid", object);
    w.Step();
    EXPECT_FLOAT_EQ(again->transform().localPosition().x, 2.0f);
}

TEST_F(ClipPlayers, NamedPropertiesGoThroughTheRegistry) {
    // The setter captures nothing and looks up Tint on the object it is given, so it can stay
    // registered after this test ends.
    AnimPropertyRegistry::Get().Register("Tint.color", [](GameObject& g, const glm::vec4& c) {
        if (auto* t = g.GetComponent<Tint>()) t->color = c;
    });
    ClipPlayer* p = Make();
    auto* tint = object->AddComponent<Tint>();
    auto clip = std::make_shared<AnimationClip>("fade");
    clip->AddCurve("", "Tint.color").AddKey(0, glm::vec4(1, 1, 1, 0)).AddKey(0.25f, glm::vec4(1, 0, 1, 1));
    clip->AddCurve("", "color").AddKey(0, glm::vec4(1)); // nobody drives "color" in this build
    p->AddClip(clip);
    w.Step();
    // 0.125 s is half way to the second key, so alpha and green are both 0.5.
    w.Step();
    EXPECT_FLOAT_EQ(tint->color.a, 0.5f);
    EXPECT_FLOAT_EQ(tint->color.g, 0.5f);
    w.Step();
    EXPECT_EQ(tint->color, glm::vec4(1, 0, 1, 1));
}

TEST_F(ClipPlayers, DisabledPlayersAreNotDrivenAndAutoPlayAgainWhenEnabled) {
    ClipPlayer* p = Make();
    p->AddClip(Bounce("pop"));
    w.Step();
    w.Step();
    // Disabling ends the play but leaves the pose. Enabling starts over from time 0, hence scale 1
    // rather than 1.5.
    p->SetEnabled(false);
    EXPECT_FALSE(p->IsPlaying());
    w.Step();
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
    p->SetEnabled(true);
    w.Step();
    EXPECT_EQ(ScaleX(), 1.0f);
    EXPECT_TRUE(p->IsPlaying("pop"));
}
