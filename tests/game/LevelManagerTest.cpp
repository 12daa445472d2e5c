/*
 * Checks how a level number becomes a scene and how loading that scene reports back. The tests
 * that need a world give it a builder that records each scene name and may refuse it, ask
 * LevelManager for a level, then run frames, because a scene arrives only at the end of a frame.
 * The recorded names and the callback count together show what was tried and what succeeded.
 */
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/LevelManager.h"

#include <gtest/gtest.h>
#include <limits>

using namespace game;

TEST(LevelManager, LevelsCycleThroughTheShippedScenes) {
    // Levels count from 1, so the wrap is (level - 1) % 40 + 1: 80 gives 40, not 0, and 2147483647
    // gives 6 + 1 = 7. The largest int also catches an overflow in the sum.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {40, 40}, {41, 1}, {80, 40}, {85, 5}, {121, 1},
                                             {std::numeric_limits<int>::max(), 7}};
    for (const auto& [level, scene] : cases)
        EXPECT_EQ(LevelManager::SceneNumber(level, 40), scene) << level;
}

TEST(LevelManager, LoadsTheNumberedSceneAndCallsBackOnceWhenItArrives) {
    pb::World world;
    std::vector<std::string> built;
    world.SetSceneBuilder([&](pb::World&, pb::Scene& s) {
        built.push_back(s.name());
        return true;
    });
    auto* levels = world.CreateObject("levels")->AddComponent<LevelManager>();
    levels->MaxLevels = 40;
    int calls = 0;
    pb::log::Capture log;
    levels->LoadLevel(85, [&] { ++calls; });
    EXPECT_EQ(levels->curLevel, 5);
    EXPECT_TRUE(log.Contains(pb::log::Level::Debug, "ADD Listener"));
    EXPECT_EQ(calls, 0) << "the scene arrives at the end of a frame, never inside the request";
    world.Frame(1.0f / 60);
    EXPECT_EQ(built, std::vector<std::string>{"Level_5"});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(pb::log::Level::Debug, "OnSceneLoaded EVENT"));

    // Another scene arriving would raise the count to 2 if the listener were still attached.
    world.LoadSceneAsync("Other");
    world.Frame(1.0f / 60);
    world.Frame(1.0f / 60);
    EXPECT_EQ(calls, 1) << "the listener went with the first notification";

    levels->UnloadLevel();
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.FindScene("Level_5"), nullptr);
}

TEST(LevelManager, ADevelopmentSceneReplacesTheNumberedOne) {
    pb::World world;
    std::vector<std::string> built;
    world.SetSceneBuilder([&](pb::World&, pb::Scene& s) {
        built.push_back(s.name());
        return true;
    });
    auto* levels = world.CreateObject("levels")->AddComponent<LevelManager>();
    levels->MaxLevels = 40;
    levels->SceneToLoad = "Sandbox";
    // The callback is empty here, so the arrival of the scene must cope with having nothing to
    // call.
    levels->LoadLevel(3, {});
    world.Frame(1.0f / 60);
    world.Frame(1.0f / 60);
    EXPECT_EQ(built, std::vector<std::string>{"Sandbox"});
    levels->UnloadLevel();
    world.Frame(1.0f / 60);
    EXPECT_NE(world.FindScene("Sandbox"), nullptr) << "unloading names the numbered scene, as shipped";
}

TEST(LevelManager, AFailedSceneFallsBackToTheFirstLevelOnceAndNeverLoops) {
    struct Case {
        const char* failing; // scenes the builder refuses, by name
        std::vector<std::string> built;
        int calls;
    };
    const Case cases[] = {
        {"Level_5", {"Level_5", "Level_1"}, 1},
        {"Level_5 Level_1", {"Level_5", "Level_1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        pb::World world;
        std::vector<std::string> built;
        const std::string failing = c.failing;
        world.SetSceneBuilder([&](pb::World&, pb::Scene& s) {
            // The name is recorded before the verdict, so the list holds attempts, refused ones
            // included.
            built.push_back(s.name());
            // A scene is refused when its name occurs anywhere in the case's string, so one string
            // can list several.
            return failing.find(s.name()) == std::string::npos;
        });
        auto* levels = world.CreateObject("levels")->AddComponent<LevelManager>();
        levels->MaxLevels = 40;
        int calls = 0;
        pb::log::Capture log;
        levels->LoadLevel(45, [&] { ++calls; });
        // Six frames leave time for the request, the fallback and any wrongful third attempt,
        // which would show up in the list.
        for (int i = 0; i < 6; ++i) world.Frame(1.0f / 60);
        EXPECT_EQ(built, c.built);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(log.Contains("Level_5 cannot be loaded"));
        if (c.calls) {
            EXPECT_EQ(levels->curLevel, 1) << "the level that is unloaded later is the one loaded";
        }
    }
}
