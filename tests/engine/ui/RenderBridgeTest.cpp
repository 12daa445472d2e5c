/*
 * Runs the renderer, the UI system and the bridge between them in one world, and checks what
 * arrives in the overlay's draw list. A frame lays out and draws the UI, and the fixture copies
 * the vertices and batches as the overlay is drawn. Tests then look for shapes and letters by
 * vertex mode and compare positions and clips in pixels. The viewport is half the canvas size, so
 * a missed scale shows up as a factor of two.
 */
#include "engine/render/RenderSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRenderBridge.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace pb;
using namespace uitest;

namespace {

/// The renderer's null backend with the UI drawn into its overlay.
class RenderBridge : public ::testing::Test {
protected:
    RenderBridge() {
        render = world.AddSystem<RenderSystem>();
        render->SetViewportSize({540, 960});
        ui = world.AddSystem<UiSystem>();
        bridge = world.AddSystem<UiRenderBridge>();
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<UiRect>();
        // The lists are copied here so that tests can still read them after Frame has returned.
        render->OnDrawOverlay.Subscribe([this](DrawList2D& list) {
            vertices = list.vertices();
            batches = list.batches();
        });
    }
    UiRect* Element(GameObject* parent, glm::vec2 size) {
        auto* r = world.CreateObject("E", parent)->AddComponent<UiRect>();
        r->sizeDelta = size;
        return r;
    }
    // Counts vertices, not shapes, so a quad adds four. Exact float comparison is fine for the
    // small whole numbers asked for here.
    int CountMode(float mode) const {
        int n = 0;
        for (const Vertex2D& v : vertices) n += v.mode.x == mode;
        return n;
    }

    World world;
    RenderSystem* render = nullptr;
    UiSystem* ui = nullptr;
    UiRenderBridge* bridge = nullptr;
    GameObject* canvas = nullptr;
    std::vector<Vertex2D> vertices;
    std::vector<DrawList2D::Batch> batches;
};

} // namespace

TEST_F(RenderBridge, ShapesTextAndClipsReachTheOverlayInScreenPixels) {
    auto* panel = Element(canvas, {400, 200});
    auto* img = panel->gameObject().AddComponent<UiImage>();
    img->sprite = "rounded";
    UiRect* view = Element(canvas, {600, 300});
    view->anchoredPosition = {0, -600};
    view->gameObject().AddComponent<ScrollRect>();
    auto* label = Element(&view->gameObject(), {600, 300})->gameObject().AddComponent<UiText>();
    label->text = "Hello";
    world.Frame(1.0f / 60.0f);

    ASSERT_EQ(CountMode(1), 4) << "one rounded rectangle";
    // The bounds start inside out, so the first matching vertex replaces both corners.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Vertex2D& v : vertices)
        if (v.mode.x == 1) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    // 400×200 canvas units in the middle of a half-size screen.
    EXPECT_NEAR(lo.x, 170, 1.5f);
    EXPECT_NEAR(hi.x, 370, 1.5f);
    EXPECT_NEAR(lo.y, 430, 1.5f);
    EXPECT_NEAR(hi.y, 530, 1.5f);
    EXPECT_EQ(CountMode(2), 5 * 4) << "a quad per letter";
    // The flag is needed because the checks inside the loop would pass unnoticed if no batch were
    // clipped.
    bool clippedText = false;
    for (const DrawList2D::Batch& b : batches)
        if (b.clipped) {
            clippedText = true;
            // The view is centred at (540, 360), so it starts at (240, 210) in canvas units and at
            // (120, 105) in pixels.
            EXPECT_NEAR(b.clip.x, 120, 1e-3f);
            EXPECT_NEAR(b.clip.y, 105, 1e-3f);
            EXPECT_NEAR(b.clip.w, 300, 1e-3f);
            EXPECT_NEAR(b.clip.h, 150, 1e-3f);
        }
    EXPECT_TRUE(clippedText);
}

TEST_F(RenderBridge, TextIsMeasuredWithTheRealFont) {
    const UiTextMeasurer& m = ui->textMeasurer();
    // Comparing addresses proves that text is measured by the very object that draws it. No frame
    // has run yet, so adding the bridge was enough to install it.
    EXPECT_EQ(&m, static_cast<const UiTextMeasurer*>(&bridge->painter()));
    // Proportional glyphs: an i is narrower than a W, which the stand-in measurer cannot tell.
    EXPECT_LT(m.Advance("iiii", 40, false), m.Advance("WWWW", 40, false));
    // Metrics is given no font size, so the ascent is a fraction of the size.
    EXPECT_GT(m.Metrics(false).ascent, 0.5f);
}
