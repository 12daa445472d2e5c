// Draws a lived-in garden through the GLES backend and writes the picture, for people to look
// at: $PINBLOOM_GARDEN_SHOT names the file (default: garden.png in the temporary folder).
// Skipped on machines without an OpenGL ES 3 context.
#include "engine/input/InputSystem.h"
#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "tests/game/garden/GardenTestWorld.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace gardentest {
namespace {

class OffscreenGl {
  public:
    bool Open(int w, int h) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window_ = SDL_CreateWindow("garden", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return false;
        context_ = SDL_GL_CreateContext(window_);
        return context_ && SDL_GL_MakeCurrent(window_, context_) == 0;
    }
    ~OffscreenGl() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

TEST(GardenShowcase, DrawsAGardenWithFlowersABoxAndTheWateringCan) {
    OffscreenGl gl;
    if (!gl.Open(540, 960)) GTEST_SKIP() << "no OpenGL ES 3 context here";
    std::unique_ptr<pb::RenderBackend> backend = pb::CreateGlesBackend();
    if (!backend) GTEST_SKIP() << "no GLES backend";
    GardenWorld g(std::move(backend));
    g.render->SetViewportSize({1080, 1920});
    // Only the frames looked at are drawn: the software rasteriser of a small machine is slow.
    g.world->SetRenderingEnabled(false);
    g.Record().ShopStage = 3;
    g.Record().Level = 6;
    g.controller->SetCoins(12345);
    g.Open();
    const int flowers[][3] = {{0, 0, 9}, {1, 0, 4}, {2, 0, 8}, {3, 1, 6}, {4, 0, 1},
                              {5, 1, 3}, {6, 2, 2}, {7, 0, 4}, {9, 3, 12}};
    for (const auto& f : flowers)
        g.Put(f[0], f[1], f[2], 10);
    g.stand->Spawn(2, 5, 8200, false); // a gift box on place 8
    g.stand->StartBoost();
    g.StepSeconds(2.4f);

    const char* env = std::getenv("PINBLOOM_GARDEN_SHOT");
    const std::filesystem::path path =
        env && *env ? env : (std::filesystem::temp_directory_path() / "garden.png");
    auto shoot = [&](const std::string& suffix) {
        std::filesystem::path file = path;
        if (!suffix.empty())
            file.replace_filename(path.stem().string() + "_" + suffix + path.extension().string());
        g.world->SetRenderingEnabled(true);
        g.world->Frame(g.kDt);
        g.world->SetRenderingEnabled(false);
        ASSERT_TRUE(g.render->Screenshot(file.string()));
        pb::Image shot;
        ASSERT_TRUE(g.render->backend().ReadPixels(shot));
        EXPECT_GT(shot.CountDistinctColors(), 2000u) << "a lit, textured garden, not a flat clear";
    };
    shoot("");

    // A flower held over its twin: lifted, the place in reach aglow.
    game::Flower* held = g.At(1);
    const glm::vec2 a = g.Screen(g.PlacePosition(1) + glm::vec3(0, 1.2f, 0));
    const glm::vec2 b = g.Screen(g.PlacePosition(7) + glm::vec3(0.3f, 1.0f, 0));
    g.input->InjectTouch(0, pb::TouchPhase::Began, a);
    g.Step(2);
    for (int i = 1; i <= 10; ++i) {
        g.input->InjectTouch(0, pb::TouchPhase::Moved, a + (b - a) * (float(i) / 10));
        g.Step();
    }
    ASSERT_NE(held, nullptr);
    shoot("drag");
    // Let go on the twin: a first merge, revealed.
    g.input->InjectTouch(0, pb::TouchPhase::Ended, b);
    g.StepSeconds(2.5f);
    shoot("reveal");
}

} // namespace
} // namespace gardentest
