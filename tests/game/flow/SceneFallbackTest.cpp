#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/LevelManager.h"
#include "game/core/Notice.h"
#include "game/core/State.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PoliticsState.h"
#include "game/flow/UIForm.h"
#include "game/levels/BallGameScene.h"
#include "tests/game/FullGameWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace game;
namespace fs = std::filesystem;

// A level file that breaks while the game runs (a half-written update, a failing disk): the
// player is told and plays the first level instead of looking at the loading screen for ever.
TEST(SceneFallback, ALevelThatCannotLoadTellsThePlayerAndPlaysTheFirstLevel) {
    pb::SetLanguageOverride("en");
    fullgame::FullGameWorld g;
    const fs::path content = g.dir.path() / "content";
    fs::copy(gametest::ContentRoot(), content, fs::copy_options::recursive);
    ASSERT_TRUE(g.Launch(content));
    ASSERT_TRUE(g.StepUntil([] { return State::CurrentIs<PoliticsState>(); }));

    std::ofstream(content / "levels" / "Level_3.json") << R"({"objects": [{"name": "half a level",)";
    GameC* game = GameC::Instance();
    game->SetLevel(3);
    pb::log::Capture log;
    StartEndOfGame(EndParam::Restart); // as the developer panel's level jump does
    ASSERT_TRUE(g.StepUntil([] { return State::CurrentIs<PoliticsState>(); })) << "stuck on the loading screen";

    EXPECT_TRUE(log.Contains("Level_3 cannot be loaded"));
    EXPECT_EQ(game->LevelManager->curLevel, 1);
    EXPECT_EQ(g.Level()->gameObject().scene()->name(), "Level_1");
    int levelScenes = 0;
    for (const auto& scene : g.world->scenes()) levelScenes += scene->name().rfind("Level_", 0) == 0;
    EXPECT_EQ(levelScenes, 1);
    EXPECT_FALSE(game->MenuUI()->StartForm->IsShown());
    Notice* notice = game->MenuUI()->Notice.Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->Showing());
    EXPECT_EQ(notice->Message(), LevelManager::FallbackMessage);
    EXPECT_EQ(game->Level(), 3) << "the player's progress stays as it was";
    pb::SetLanguageOverride("");
}
