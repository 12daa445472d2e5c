// Draws through the GLES 3 backend into an offscreen window and checks the frames read back.
#include "GlFixture.h"
#include "ShowcaseScene.h"

#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureGen.h"
#include "engine/scene/World.h"

#include <SDL.h>
#include <filesystem>

// Mesa and the SDL video drivers keep allocations until exit; leak reports here say nothing of ours.
extern "C" const char* __asan_default_options() {
    // The address sanitizer's runtime calls this function at startup, so the setting covers the
    // whole test program. Builds without the sanitizer have no use for it.
    return "detect_leaks=0";
}

namespace pb {
namespace {

// Reads the pixel at a screen position, as WorldToScreen gives it. In an image 960 rows high,
// screen y = 0 maps to row 959 and y = 959 to row 0. Positions outside the image are clamped and
// read the nearest edge pixel.
glm::vec4 PixelAt(const Image& img, glm::vec2 screen) {
    // Screen pixels count from the bottom; image rows from the top.
    const int x = std::clamp(int(screen.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - int(screen.y), 0, img.height - 1);
    return img.GetPixel(x, y);
}

// Gives each test a world with a render system on a real GL backend. Tests add a camera and
// objects, call Frame and judge the returned image.
class RenderGl : public test::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // backend would be created with no context.
        if (IsSkipped()) return;
        auto backend = MakeBackend();
        if (!backend) GTEST_SKIP() << "the context cannot run the GLES 3 backend";
        world_ = std::make_unique<World>();
        render_ = world_->AddSystem<RenderSystem>(std::move(backend));
    }
    // The base class holds the window, so the world is released here while the GL context still
    // exists. After a skipped set-up the pointer is null and this does nothing.
    void TearDown() override { world_.reset(); } // before the window and its context go

    // Puts the camera at z = -10 facing the origin, so objects placed near z = 0 are in view. The
    // background is a flat colour that the pixel checks can count on.
    Camera* AddCamera(glm::vec4 clear) {
        GameObject* g = world_->CreateObject("Camera");
        g->SetTag("MainCamera");
        g->transform().SetPosition({0, 0, -10});
        auto* c = g->AddComponent<Camera>();
        c->clearFlags = CameraClear::Color;
        c->backgroundColor = clear;
        return c;
    }

    Image Frame() {
        world_->Frame(1.0f / 60.0f);
        app_.SwapBuffers();
        Image img;
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(render_->backend().ReadPixels(img));
        return img;
    }

    std::unique_ptr<World> world_;
    // Borrowed from the world, so it has to be set again whenever the world is replaced.
    RenderSystem* render_ = nullptr;
};

TEST_F(RenderGl, ShowcaseSceneRendersAPictureWithDepthAndDetail) {
    BuildShowcaseScene(*world_);
    render_->OnDrawOverlay.Subscribe(
        [this](DrawList2D& list) { DrawShowcaseOverlay(list, render_->viewportSize()); });
    // Lets the scene run for a third of a second before the frame that is judged.
    for (int i = 0; i < 20; ++i)
        Frame();
    const Image img = Frame();
    ASSERT_EQ(glm::ivec2(img.width, img.height), app_.drawableSize());
    EXPECT_GT(img.CountDistinctColors(), 2000u) << "a lit, textured, anti-aliased scene has many shades";
    // Pixels are four bytes with alpha last, so the loop looks at bytes 3, 7, 11 and so on.
    size_t translucent = 0;
    for (size_t i = 3; i < img.pixels.size(); i += 4)
        translucent += img.pixels[i] != 255;
    EXPECT_EQ(translucent, 0u) << "the shown frame is opaque, glass and sparkles included";

    const char* dir = std::getenv("PINBLOOM_SCREENSHOT_DIR");
    const std::string path = (std::filesystem::path(dir ? dir : ".") / "render_showcase.png").string();
    ASSERT_TRUE(render_->Screenshot(path));
    // A blank or nearly flat picture would compress to far less than this.
    EXPECT_GT(std::filesystem::file_size(path), 20000u);

    // The gradient clear: sky-blue at the very top, peach at the very bottom.
    const glm::vec4 top = img.GetPixel(img.width / 2, 1), bottom = img.GetPixel(2, img.height - 2);
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(bottom.r, bottom.b);
}

TEST_F(RenderGl, ReadBackIsUprightAndMatchesWorldToScreen) {
    Camera* cam = AddCamera(glm::vec4(0, 0, 0, 1));
    // Both quads share one mesh. They sit in opposite corners, so a picture mirrored on either
    // axis would put the wrong colour, or none, at the sampled points.
    auto quad = MakeMesh(meshgen::Quad({1.5f, 1.5f}));
    const glm::vec3 redAt(-1.5f, 3, 0), blueAt(1.5f, -3, 0);
    AddMesh(*world_->CreateObject("Red"), quad, Material::Unlit(Hex(0xff0000)))
        ->transform()
        .SetPosition(redAt);
    AddMesh(*world_->CreateObject("Blue"), quad, Material::Unlit(Hex(0x0000ff)))
        ->transform()
        .SetPosition(blueAt);
    const Image img = Frame();

    const glm::vec4 red = PixelAt(img, glm::vec2(cam->WorldToScreen(redAt)));
    const glm::vec4 blue = PixelAt(img, glm::vec2(cam->WorldToScreen(blueAt)));
    EXPECT_GT(red.r, 0.9f);
    EXPECT_LT(red.b, 0.1f);
    EXPECT_GT(blue.b, 0.9f);
    EXPECT_LT(blue.r, 0.1f);
    // The red quad is up and to the left: a flipped read-back would find it at the bottom.
    EXPECT_LT(cam->WorldToScreen(redAt).x, float(img.width) / 2);
    EXPECT_GT(cam->WorldToScreen(redAt).y, float(img.height) / 2);
    // Neither quad covers the middle, so the black clear colour has to show there.
    EXPECT_LT(PixelAt(img, {float(img.width) / 2, float(img.height) / 2}).r, 0.05f);
}

TEST_F(RenderGl, AScenePastThePixelBudgetIsDrawnSmallerAndTheOverlaySharp) {
    // A budget of a quarter of the screen: the scene at half width and height, scaled up.
    const glm::ivec2 screen = app_.drawableSize();
    GlesBackendDef def;
    // For a drawable of 540 x 960 this gives 129,600 pixels, enough for a scene of 270 x 480.
    def.budget.scenePixels = int64_t(screen.x) * screen.y / 4;
    auto backend = CreateGlesBackend(def);
    ASSERT_TRUE(backend);
    // Replaces the world from SetUp, whose backend has the default budget. The old render system
    // goes with it, so the pointer is taken anew on the next line.
    world_ = std::make_unique<World>();
    render_ = world_->AddSystem<RenderSystem>(std::move(backend));
    Camera* cam = AddCamera(glm::vec4(0, 0, 0, 1));
    auto quad = MakeMesh(meshgen::Quad({1.5f, 1.5f}));
    const glm::vec3 redAt(-1.5f, 3, 0);
    AddMesh(*world_->CreateObject("Red"), quad, Material::Unlit(Hex(0xff0000)))->transform().SetPosition(redAt);
    // One screen pixel wide: drawn at the scene's resolution it would smear over two or more.
    const float lineX = std::floor(float(screen.x) * 0.75f);
    // Captures locals by reference, as the other overlay hooks here do, so no frame may be drawn
    // once the test body has ended.
    render_->OnDrawOverlay.Subscribe([&](DrawList2D& list) {
        list.Sprite({lineX, 0, 1, float(screen.y)}, nullptr, glm::vec4(1));
    });
    const Image img = Frame();
    ASSERT_EQ(glm::ivec2(img.width, img.height), screen) << "the shown frame keeps the screen's size";
    const glm::vec4 red = PixelAt(img, glm::vec2(cam->WorldToScreen(redAt)));
    EXPECT_GT(red.r, 0.9f) << "the scaled-up scene lands where the camera says";
    EXPECT_LT(red.g, 0.1f);
    const int row = img.height / 2;
    // Green tells the white line from the black background. The line spans the full height, so the
    // choice of row does not matter, and both neighbouring columns must stay dark.
    EXPECT_GT(img.GetPixel(int(lineX), row).g, 0.95f);
    EXPECT_LT(img.GetPixel(int(lineX) - 1, row).g, 0.05f);
    EXPECT_LT(img.GetPixel(int(lineX) + 1, row).g, 0.05f);
}

TEST_F(RenderGl, ALowerRenderScaleDrawsFewerPixelsOfTheSamePicture) {
    // Cameras and the overlay keep placing things in the drawable's pixels.
    const glm::ivec2 screen = app_.drawableSize();
    render_->backend().SetRenderScale(0.5f);
    Camera* cam = AddCamera(glm::vec4(0, 0, 0, 1));
    auto quad = MakeMesh(meshgen::Quad({1.5f, 1.5f}));
    const glm::vec3 redAt(-1.5f, 3, 0);
    AddMesh(*world_->CreateObject("Red"), quad, Material::Unlit(Hex(0xff0000)))->transform().SetPosition(redAt);
    render_->OnDrawOverlay.Subscribe([&](DrawList2D& list) {
        list.Sprite({0, 0, float(screen.x) / 4, float(screen.y)}, nullptr, glm::vec4(0, 1, 0, 1));
    });
    const Image img = Frame();
    // Half the size, rounded up: 540 gives 270, and an odd 541 would give 271.
    ASSERT_EQ(glm::ivec2(img.width, img.height), (screen + 1) / 2);
    EXPECT_EQ(render_->viewportSize(), screen);
    // WorldToScreen still answers in drawable pixels, so the point is halved to find it in the
    // smaller image.
    const glm::vec4 red = PixelAt(img, glm::vec2(cam->WorldToScreen(redAt)) * 0.5f);
    EXPECT_GT(red.r, 0.9f);
    EXPECT_LT(red.g, 0.1f);
    // The overlay's left quarter stays a quarter.
    EXPECT_GT(img.GetPixel(img.width / 4 - 2, img.height / 2).g, 0.9f);
    // On a drawable 540 wide the sprite ends at 135, which is 67.5 in the image. Samples at 65 and
    // 69 stay clear of the blended edge.
    EXPECT_LT(img.GetPixel(img.width / 4 + 2, img.height / 2).g, 0.1f);
}

TEST_F(RenderGl, FrontFacesShowAndBackFacesAreCulled) {
    AddCamera(glm::vec4(0, 0, 0, 1));
    // A box seen from outside shows its lit front; from inside, culling leaves the clear colour.
    auto box = MakeMesh(meshgen::Box(glm::vec3(2.0f)));
    auto* outside = AddMesh(*world_->CreateObject("Outside"), box, Material::Unlit(Hex(0x00ff00)));
    outside->transform().SetPosition({0, 0, 0});
    Image img = Frame();
    EXPECT_GT(PixelAt(img, {float(img.width) / 2, float(img.height) / 2}).g, 0.9f);
    // At 30 times its size the box reaches at least 30 units from the origin, and the camera is
    // only 10 away.
    outside->transform().SetLocalScale(glm::vec3(30.0f)); // the camera is now inside the box
    img = Frame();
    EXPECT_LT(PixelAt(img, {float(img.width) / 2, float(img.height) / 2}).g, 0.05f);
}

TEST_F(RenderGl, BallsOfOneMeshAndMaterialTakeOneDrawCall) {
    AddCamera(Hex(0x202030));
    auto sphere = MakeMesh(meshgen::Sphere(0.2f));
    auto shared = Material::Lit(glm::vec4(1.0f));
    for (int i = 0; i < 200; ++i) {
        auto* r = AddMesh(*world_->CreateObject("Ball"), sphere, shared);
        // Lays the balls out in 20 columns and 10 rows, from (-3.5, -3) for the first to (3.15,
        // 2.4) for the last.
        r->transform().SetPosition({-3.5f + 0.35f * float(i % 20), -3 + 0.6f * float(i / 20), 0});
        r->material().color =
            glm::vec4(float(i % 3 == 0), float(i % 3 == 1), float(i % 3 == 2), 1); // colours differ per ball
    }
    const Image img = Frame();
    // Differing colours must not split the batch: 200 balls are drawn as 200 instances of a single
    // call.
    EXPECT_EQ(render_->stats().drawCalls, 1);
    EXPECT_EQ(render_->stats().instances, 200);
    EXPECT_GT(img.CountDistinctColors(), 100u);
}

TEST_F(RenderGl, MultisamplingSoftensEdges) {
    AddCamera(glm::vec4(0, 0, 0, 1));
    AddMesh(*world_->CreateObject("Disc"), MakeMesh(meshgen::Sphere(3.0f, 48, 24)),
            Material::Unlit(glm::vec4(1.0f)));
    // The fixture's backend asks for up to 4 samples, so pixels on the disc's rim come out as
    // greys between black and white.
    const Image img = Frame();
    // Without anti-aliasing an unlit white ball on black has exactly two colours.
    EXPECT_GT(img.CountDistinctColors(), 2u);
}

TEST_F(RenderGl, OverlayDrawsShapesTextAndClips) {
    AddCamera(glm::vec4(0, 0, 0, 1));
    auto font = Font::Default(true);
    if (!font) GTEST_SKIP() << "DejaVu Sans Bold not found";
    render_->OnDrawOverlay.Subscribe([&](DrawList2D& list) {
        // Covers x 100 to 300 and y 100 to 200. The point (102, 102) lies about 54 pixels from the
        // corner's arc centre at (140, 140), beyond the radius of 40, so it has to stay dark.
        list.RoundedRect({100, 100, 200, 100}, 40, Hex(0xff0000));
        list.PushClip({100, 400, 100, 100});
        // The clip ends at x = 200 while the rectangle runs on to 400, so (150, 450) is green and
        // (300, 450) is not.
        list.RoundedRect({100, 400, 300, 100}, 0, Hex(0x00ff00)); // only its left third shows
        list.PopClip();
        list.Text(*font, "WWWW", {50, 600, 400, 120}, {80, HAlign::Center, VAlign::Middle}, {Hex(0xffffff)});
    });
    const Image img = Frame();
    EXPECT_GT(PixelAt(img, {200, 150}).r, 0.95f);
    EXPECT_LT(PixelAt(img, {102, 102}).r, 0.2f) << "the rounded corner is cut away";
    EXPECT_GT(PixelAt(img, {150, 450}).g, 0.95f);
    EXPECT_LT(PixelAt(img, {300, 450}).g, 0.05f) << "clipped";
    // Counts bright pixels over the whole text box instead of testing single points, which would
    // depend on the exact glyph shapes.
    int white = 0;
    for (int y = 600; y < 720; ++y)
        for (int x = 50; x < 450; ++x)
            white += PixelAt(img, {float(x), float(y)}).r > 0.9f;
    EXPECT_GT(white, 2000) << "the glyphs are drawn";
}

TEST_F(RenderGl, EditedTextureIsUploadedAgain) {
    AddCamera(glm::vec4(0, 0, 0, 1));
    // Both checker colours are the same, so the texture is one flat colour and any point of the
    // sprite can be sampled.
    auto tex = MakeTexture(texgen::Checker(4, 4, Hex(0xff0000), Hex(0xff0000), 1, 1), {false, false, false});
    render_->OnDrawOverlay.Subscribe([&](DrawList2D& list) { list.Sprite({0, 0, 64, 64}, tex); });
    EXPECT_GT(PixelAt(Frame(), {32, 32}).r, 0.95f);
    // The first frame has already put the red version on the GPU, so green shows only if the edit
    // leads to another upload.
    tex->EditImage().Fill(Hex(0x00ff00));
    const glm::vec4 after = PixelAt(Frame(), {32, 32});
    EXPECT_GT(after.g, 0.95f);
    EXPECT_LT(after.r, 0.05f);
}

TEST_F(RenderGl, APictureIsPaintedOnlyWhenFirstDrawn) {
    AddCamera(glm::vec4(0, 0, 0, 1));
    int paints = 0;
    // Both textures share this painter and counter, so a count of one also shows that the hidden
    // one was not painted.
    auto paint = [&paints] {
        ++paints;
        return texgen::Checker(4, 4, Hex(0x0000ff), Hex(0x0000ff), 1, 1);
    };
    auto shown = MakeLazyTexture(4, 4, paint, {false, false, false});
    auto hidden = MakeLazyTexture(4, 4, paint, {false, false, false});
    EXPECT_EQ(shown->width(), 4) << "its size is known before it is painted";
    render_->OnDrawOverlay.Subscribe([&](DrawList2D& list) { list.Sprite({0, 0, 64, 64}, shown); });
    // Creating the textures, asking for a size and subscribing the overlay must not paint anything
    // yet.
    EXPECT_EQ(paints, 0);
    EXPECT_GT(PixelAt(Frame(), {32, 32}).b, 0.95f);
    // A second frame draws the same texture again and has to reuse the first painting.
    Frame();
    EXPECT_EQ(paints, 1) << "painted once, for its first draw";
    EXPECT_TRUE(shown->painted());
    EXPECT_FALSE(hidden->painted()) << "a picture never drawn is never painted";
}

TEST_F(RenderGl, TargetFollowsTheWindowSize) {
    AddCamera(Hex(0x336699));
    // Drawing once at the old size makes sure that a render target exists which then has to
    // change.
    Frame();
    SDL_SetWindowSize(app_.window(), 360, 640);
    // The resize reaches the app through its event queue, so it is polled before the next frame.
    app_.PollEvents();
    const Image img = Frame();
    EXPECT_EQ(glm::ivec2(img.width, img.height), app_.drawableSize());
    EXPECT_EQ(render_->viewportSize(), app_.drawableSize());
}

} // namespace
} // namespace pb
