/*
 * Tests the level panel in two parts: what it displays for a level and its pack, and how it
 * collects keys. Key tests send Key::OnCollect by hand, then step simulated time through the drop,
 * the flight to the strip and the strip's closing, checking the icons and the saved record on the
 * way. The panel has to be shown first, since a hidden one ignores the notification.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/flow/PlanelForm.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Key.h"
#include "tests/game/flow/FlowTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using flowtest::FlowWorld;

namespace {

// A missing cell becomes -1 in each channel, so it fails the colour comparison instead of
// shortening the list.
std::vector<glm::vec4> CellColours(const PlanelForm& panel) {
    std::vector<glm::vec4> out;
    for (const auto& cell : panel.activeElements) out.push_back(cell ? cell->color : glm::vec4(-1));
    return out;
}

// Children already marked as destroyed may still be listed under the parent, so they are left out
// of the count.
size_t LiveChildren(const pb::GameObject& parent) {
    size_t n = 0;
    for (const auto& c : parent.children()) n += !c->destroyed();
    return n;
}

int ShownIcons(const PlanelForm& panel) {
    int n = 0;
    for (const auto& icon : panel.keys) n += icon && icon->activeSelf();
    return n;
}

} // namespace

// The table is indexed by level: level 2 reads a pack of 3, and its one win gives the colours won,
// current, ahead. Level 5 reads a pack of 5 with no win, so its first cell is the current one. At
// level 150 the bar has a single cell, which matches entry 0, the only 1 in this table.
TEST(LevelPanel, ShowsTheLevelAndOneBarCellPerLevelOfThePack) {
    FlowWorld w({{1, 3, 3, 3, 5, 5, 5, 5, 5}});
    w.controller->SetLevel(2);
    w.Record().PuckLevelsComplite = 1;
    w.panel->Show();
    EXPECT_EQ(w.panel->level->text, "LEVEL 2");
    const glm::vec4 won = w.panel->activeSprite.color, now = w.panel->nextLevelSprite.color,
                    ahead = w.panel->bgSprite.color;
    EXPECT_EQ(CellColours(*w.panel), (std::vector<glm::vec4>{won, now, ahead}));
    EXPECT_EQ(w.panel->bgElements.size(), 3u);

    w.controller->SetLevel(5);
    w.Record().PuckLevelsComplite = 0;
    w.panel->Show();
    w.Step();
    EXPECT_EQ(CellColours(*w.panel), (std::vector<glm::vec4>{now, ahead, ahead, ahead, ahead}));
    EXPECT_EQ(LiveChildren(*w.panel->StageActive), 5u) << "the previous bar is gone";
    EXPECT_EQ(LiveChildren(*w.panel->StageBg), 5u);

    w.controller->SetLevel(150);
    w.panel->Show();
    EXPECT_EQ(w.panel->activeElements.size(), 1u);
}

TEST(LevelPanel, OffersHomeUntilTheFirstMoveAndRestartAfterIt) {
    FlowWorld w;
    w.panel->Show();
    EXPECT_TRUE(w.panel->HomeBtn->gameObject().activeSelf());
    EXPECT_FALSE(w.panel->RestartBtn->gameObject().activeSelf());
    EXPECT_TRUE(w.panel->EndOffGame);
    w.panel->OnStartLevel();
    EXPECT_FALSE(w.panel->HomeBtn->gameObject().activeSelf());
    EXPECT_TRUE(w.panel->RestartBtn->gameObject().activeSelf());
}

namespace {

/// A level with a camera looking along +z from z = -20 and keys a ball may collect.
class KeyCollection : public ::testing::Test {
protected:
    FlowWorld w;
    BallGameScene* scene = nullptr;

    void SetUp() override {
        scene = &w.AddPlayedLevel(0, 10);
        pb::GameObject* cam = w.world->CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -20});
        scene->SceneCamera = cam->AddComponent<pb::Camera>();
        // Level 9 is the number a kept key should leave in LevelKey.
        w.controller->SetLevel(9);
    }
    Key& AddKey(glm::vec3 at) {
        pb::GameObject* g = w.world->CreateObject("Key", &scene->gameObject());
        g->transform().SetPosition(at);
        auto* volume = g->AddComponent<pb::BoxCollider>(glm::vec3(0.5f));
        // The collider is a trigger, and its enabled flag is what the tests read to see whether
        // the key was taken.
        volume->SetTrigger(true);
        return *g->AddComponent<Key>();
    }
};

} // namespace

TEST_F(KeyCollection, ACollectedKeyFliesIntoTheStripAndIsKept) {
    w.Record().currentActiveKeys = 1;
    w.panel->Show();
    EXPECT_EQ(ShownIcons(*w.panel), 1);
    EXPECT_FALSE(w.panel->keysPanel->activeSelf());
    Key& key = AddKey({1, 2, 0});
    // A handle is kept because the key object is destroyed during the test; the handle then turns
    // false, while the reference `key` must no longer be used.
    const pb::Handle<pb::GameObject> keyObject(&key.gameObject());
    Key::OnCollect.Notify(key);
    EXPECT_TRUE(w.panel->keysPanel->activeSelf());
    EXPECT_FALSE(key.GetComponent<pb::BoxCollider>()->enabled()) << "a key is collected once";
    // The key starts at y = 2, so a drop of 3 units puts it at -1 after one second. It reaches the
    // strip by 2.1 seconds, and the strip has closed by 4.3.
    w.StepSeconds(1.0f);
    ASSERT_TRUE(keyObject);
    EXPECT_NEAR(keyObject->transform().position().y, -1.0f, 0.05f) << "it drops 3 units first";
    w.StepSeconds(1.1f);
    EXPECT_FALSE(keyObject) << "it is gone once it reaches the strip";
    EXPECT_EQ(ShownIcons(*w.panel), 2);
    w.StepSeconds(2.2f);
    EXPECT_EQ(w.panel->activeKeys, 2);
    EXPECT_FALSE(w.panel->keysPanel->activeSelf()) << "the strip shrinks away again";

    // Reading the record after a restart shows that both the count and the level of the key were
    // saved, not just held in memory.
    w.Restart();
    EXPECT_EQ(w.Record().currentActiveKeys, 2);
    EXPECT_EQ(w.Record().LevelKey, 9);
}

TEST_F(KeyCollection, TwoKeysOfOneLevelEachAddOne) {
    w.Record().currentActiveKeys = 1;
    w.panel->Show();
    Key::OnCollect.Notify(AddKey({1, 2, 0}));
    // The second key is sent 0.3 seconds after the first, while that one is still dropping, so the
    // two collections overlap. Each must add its own key: 1 + 2 = 3.
    w.StepSeconds(0.3f);
    Key::OnCollect.Notify(AddKey({-1, 1, 0}));
    w.StepSeconds(3.5f);
    EXPECT_EQ(ShownIcons(*w.panel), 3);
    EXPECT_EQ(w.panel->activeKeys, 3);
    EXPECT_EQ(w.Record().currentActiveKeys, 3);
}

TEST_F(KeyCollection, AFourthKeyAddsNothingAndLeavesTheLevelKeyAlone) {
    w.Record().currentActiveKeys = 3;
    // The old value 4 differs from the current level 9, so a mistaken write to LevelKey would
    // show.
    w.Record().LevelKey = 4;
    w.panel->Show();
    EXPECT_EQ(ShownIcons(*w.panel), 3);
    Key::OnCollect.Notify(AddKey({1, 2, 0}));
    w.StepSeconds(3.5f);
    EXPECT_EQ(w.panel->activeKeys, 3);
    EXPECT_EQ(w.Record().currentActiveKeys, 3);
    EXPECT_EQ(w.Record().LevelKey, 4);
    EXPECT_FALSE(w.panel->keysPanel->activeSelf());
}

// Hiding the panel ends its listening: the collider stays enabled and the count stays 0.
TEST_F(KeyCollection, TheHiddenPanelNoLongerCollects) {
    w.panel->Show();
    w.panel->Hide();
    Key& key = AddKey({1, 2, 0});
    Key::OnCollect.Notify(key);
    w.StepSeconds(3);
    EXPECT_TRUE(key.GetComponent<pb::BoxCollider>()->enabled());
    EXPECT_EQ(w.Record().currentActiveKeys, 0);
}

// Hiding the panel stops new collections but must not lose one already under way. The count goes
// from 2 to 3 although the panel is hidden after half a second, and with three keys
// OnShowChestRoom answers true.
TEST_F(KeyCollection, AKeyStillFlyingWhenTheLevelEndsIsKept) {
    w.Record().currentActiveKeys = 2;
    w.panel->Show();
    Key::OnCollect.Notify(AddKey({1, 2, 0}));
    w.StepSeconds(0.5f);
    w.panel->Hide(); // the win hides the panel mid-flight
    w.StepSeconds(3.0f);
    EXPECT_EQ(w.Record().currentActiveKeys, 3);
    EXPECT_EQ(w.Record().LevelKey, 9);
    EXPECT_TRUE(w.panel->OnShowChestRoom());
    w.Restart();
    EXPECT_EQ(w.Record().currentActiveKeys, 3);
}
