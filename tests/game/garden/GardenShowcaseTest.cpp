// Draws a lived-in garden through the GLES backend and writes the picture, for people to look
// at: $PINBLOOM_GARDEN_SHOT names the file (default: garden.png in the temporary folder).
// Skipped on machines without an OpenGL ES 3 context.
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
    g.Record().ShopStage = 3;
    g.Record().Level = 6;
    g.controller->SetCoins(12345);
    g.Open();
    const int flowers[][3] = {{0, 0, 9}, {1, 0, 4}, {2, 0, 8}, {3, 1, 6}, {4, 0, 1}, {5, 1, 3}, {6, 2, 2}, {7, 0, 4}, {9, 3, 12}};
    for (const auto& f : flowers) g.Put(f[0], f[1], f[2], 10);
    g.stand->Spawn(2, 5, 8200, false); // a gift box on place 8
    g.stand->StartBoost();
    g.StepSeconds(2.4f);
    g.world.Frame(g.kDt);

    const char* env = std::getenv("PINBLOOM_GARDEN_SHOT");
    const std::string path = env && *env ? env : (std::filesystem::temp_directory_path() / "garden.png").string();
    ASSERT_TRUE(g.render->Screenshot(path));
    pb::Image shot;
    ASSERT_TRUE(g.render->backend().ReadPixels(shot));
    EXPECT_GT(shot.CountDistinctColors(), 2000u) << "a lit, textured garden, not a flat clear";
}

} // namespace
} // namespace gardentest
