#include "engine/core/Language.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "game/core/State.h"
#include "game/flow/PlaingState.h"
#include "game/flow/PoliticsState.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/Pin.h"
#include "game/services/KitServices.h"
#include "game/tools/SolutionPlayer.h"
#include "kits/consent/ConsentKit.h"
#include "tests/game/FullGameWorld.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

class TouchGate : public ::testing::Test {
protected:
    void SetUp() override {
        pb::SetLanguageOverride("en");
        ASSERT_TRUE(g.Launch());
        ASSERT_TRUE(g.StepUntil([] { return State::CurrentIs<PoliticsState>(); })) << "level 1 never loaded";
        g.Step(2); // the dialog is drawn from the frame after it comes up
        input = g.world->GetSystem<pb::InputSystem>();
    }
    void TearDown() override { pb::SetLanguageOverride(""); }

    pb::kits::ConsentKit& Consent() { return g.world->GetSystem<KitServices>()->consent(); }
    glm::vec2 PinOnScreen() {
        BallGameScene* level = g.Level();
        return glm::vec2(level->SceneCamera->WorldToScreen(level->StartPin->transform().position()));
    }
    /// The level's recorded pull of its start pin, played through the input system as a finger.
    void PullStartPin() {
        BallGameScene* level = g.Level();
        SolutionPlayer player({SolutionStep{0, "pull", "#start"}}, level->gameObject());
        for (float t = 0; t < 0.6f; t += fullgame::FullGameWorld::kDt) {
            player.Tick(*input, *level->SceneCamera, t);
            g.Step();
        }
        ASSERT_TRUE(player.error().empty()) << player.error();
        g.Step(30);
    }

    fullgame::FullGameWorld g;
    pb::InputSystem* input = nullptr;
};

} // namespace

TEST_F(TouchGate, APullOnTheTermsDialogOverTheStartPinLeavesTheLevelUnstarted) {
    ASSERT_EQ(Consent().Dialog().kind, pb::kits::ConsentDialogKind::Terms);
    ASSERT_TRUE(g.world->GetSystem<pb::UiSystem>()->HitTest(PinOnScreen())) << "the dialog covers the pin";

    PullStartPin();
    EXPECT_FALSE(g.Level()->started);
    EXPECT_TRUE(g.Level()->StartPin->PinBody->gameObject().activeSelf()) << "the pin stays in";
    EXPECT_TRUE(State::CurrentIs<PoliticsState>());
    EXPECT_EQ(Consent().Dialog().kind, pb::kits::ConsentDialogKind::Terms);

    // The same pull once the terms are answered starts the level: the gesture itself is sound.
    Consent().Accept();
    g.Step(2);
    ASSERT_TRUE(State::CurrentIs<PlaingState>());
    PullStartPin();
    EXPECT_TRUE(g.Level()->started);
}

TEST_F(TouchGate, TheStartPinIsLockedUntilTheTermsAreAnswered) {
    // Even a touch that reaches the level (the dialog not drawn yet, say) cannot pull it.
    EXPECT_FALSE(g.Level()->StartPin->Interactable());
    Consent().Accept();
    g.Step();
    EXPECT_TRUE(g.Level()->StartPin->Interactable());
}
