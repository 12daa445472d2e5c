/*
 * Launches the game world at several window sizes and checks that the board is framed inside the
 * screen band left free by the bars. The first test walks the states from PoliticsState to
 * PlaingState, takes the band from LevelScreenBand, compares it with the laid-out UI rectangles,
 * then projects the board points through the level's camera into it. The second test loads levels
 * directly through LoadLevelForPlay and ties the start hint to the presence of a start pin. Screen
 * y grows upwards here, so a bar above the band has its bottom edge at or past band.top.
 */
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlaingState.h"
#include "game/flow/PoliticsState.h"
#include "game/flow/UIForm.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/multiTargetCamera.h"
#include "game/services/KitServices.h"
#include "game/tools/LevelPlay.h"
#include "kits/consent/ConsentKit.h"
#include "tests/game/FullGameWorld.h"

#include <gtest/gtest.h>
#include <string>

using namespace game;

namespace {

struct WindowSize {
    int width, height;
};

class LevelView : public ::testing::TestWithParam<WindowSize> {};

/// Bottom and top of an element as the UI laid it out this frame, in screen pixels.
glm::vec2 Drawn(const pb::GameObject* element) {
    // A missing element, one without a UiRect and one hidden by itself or a parent give (-1, -1),
    // so callers assert that the top is at least 0 before they compare edges.
    const pb::UiRect* rect = element ? element->GetComponent<pb::UiRect>() : nullptr;
    if (!rect || !element->activeInHierarchy()) return glm::vec2(-1);
    const pb::RectF r = rect->screenRect();
    return glm::vec2(r.y, r.y + r.height);
}

} // namespace

TEST_P(LevelView, TheFirstFrameShowsTheWholeBoardBetweenTheTopBarAndTheBanner) {
    const WindowSize size = GetParam();
    const glm::vec2 screen(float(size.width), float(size.height));
    fullgame::FullGameWorld g;
    ASSERT_TRUE(g.Launch());
    // The size is set before level 1 is awaited, so the camera is framed for this window rather
    // than for a default one.
    g.world->GetSystem<pb::RenderSystem>()->SetViewportSize({size.width, size.height});
    ASSERT_TRUE(g.StepUntil([] { return State::CurrentIs<PoliticsState>(); })) << "level 1 never loaded";
    g.world->GetSystem<KitServices>()->consent().Accept();
    ASSERT_TRUE(g.StepUntil([] { return State::CurrentIs<PlaingState>(); }));
    g.Step(2); // the panel and the hint are laid out

    BallGameScene* level = g.Level();
    ASSERT_TRUE(level && level->StartPin.IsSet());
    const ScreenBand band = LevelScreenBand(*g.world, screen, true);
    // Guards against a band that passes the later checks by being nearly empty: at 540x960 it must
    // be taller than 384 pixels.
    ASSERT_GT(band.top - band.bottom, screen.y * 0.4f) << "the band leaves the board too little room";

    // The band is where the bars really are not: checked against the UI as it is drawn.
    MenuUI* menu = GameC::Instance()->MenuUI();
    pb::GameObject& panel = menu->PlaneForm.base()->gameObject();
    for (const char* name : {"Level", "StageBg", "HomeBtn"}) {
        const glm::vec2 drawn = Drawn(panel.Find(name));
        ASSERT_GE(drawn.y, 0) << name << " is not up";
        EXPECT_GE(drawn.x, band.top) << name << " reaches into the band";
    }
    const glm::vec2 hint = Drawn(menu->tapToPin.Get());
    ASSERT_GE(hint.y, 0) << "the start hint is not up";
    // The hint may lie wholly below or wholly above the band; an overlap with either edge fails.
    EXPECT_TRUE(hint.y <= band.bottom || hint.x >= band.top) << "the start hint reaches into the band";
    // The hint takes no room of its own: play, without it, has the same band.
    const ScreenBand play = LevelScreenBand(*g.world, screen, false);
    EXPECT_FLOAT_EQ(play.bottom, band.bottom);
    EXPECT_FLOAT_EQ(play.top, band.top);

    // Every corner of what the player must see (balls, pins, pot and counter, the glass board)
    // is drawn inside the band.
    const std::vector<glm::vec3> board = LevelBoardPoints(*level);
    // An empty list would let the loop below pass without checking a point.
    ASSERT_FALSE(board.empty());
    const pb::Camera& camera = *level->SceneCamera.Get();
    for (size_t i = 0; i < board.size(); ++i) {
        const glm::vec3 s = camera.WorldToScreen(board[i]);
        // Half a pixel of slack absorbs rounding in the projection. Vertically the limit is the
        // band, horizontally the full window width.
        EXPECT_GE(s.y, band.bottom - 0.5f) << "point " << i;
        EXPECT_LE(s.y, band.top + 0.5f) << "point " << i;
        EXPECT_GE(s.x, -0.5f) << "point " << i;
        EXPECT_LE(s.x, screen.x + 0.5f) << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LevelView,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{1080, 1350}),
                         [](const ::testing::TestParamInfo<WindowSize>& p) {
                             // Turns a size into a test name suffix such as 540x960, which must be
                             // unique within the suite.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

TEST(StartHint, ShowsOnlyWhileALevelWaitsForItsFirstMove) {
    // Level 1 has a start pin and level 31 has none, so both outcomes of the hint are covered.
    const struct {
        int level;
        bool startPin;
    } cases[] = {{1, true}, {31, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        fullgame::FullGameWorld g;
        ASSERT_TRUE(g.Launch());
        // Handed to LoadLevelForPlay so that the loading can advance this same world frame by
        // frame.
        const auto frame = [&g] {
            g.Step();
            return true;
        };
        BallGameScene* level = LoadLevelForPlay(*g.world, c.level, frame);
        ASSERT_NE(level, nullptr);
        g.Step(2);
        // Confirms the level data still matches the table; otherwise the hint check would test the
        // wrong situation.
        ASSERT_EQ(level->StartPin.IsSet(), c.startPin);
        const pb::GameObject* hint = GameC::Instance()->MenuUI()->tapToPin.Get();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->activeSelf(), c.startPin) << "the pull-the-pin hint on a level with no pin to pull";
    }
}
