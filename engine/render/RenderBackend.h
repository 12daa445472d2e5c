#pragma once
#include "engine/render/DrawList2D.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace pb {

/// The scene's light: a soft key light, an ambient that blends from ground to sky colour with
/// the surface's facing, and a rim that brightens silhouettes.
struct Lighting {
    glm::vec3 keyDirection = glm::normalize(glm::vec3(0.45f, -0.8f, 0.4f)); ///< the way the light travels
    glm::vec3 keyColor{1.0f, 0.96f, 0.9f};
    float keyIntensity = 0.8f;
    /// How far the key light wraps past the terminator (0: hard, 1: very soft).
    float wrap = 0.5f;
    glm::vec3 skyColor{0.62f, 0.68f, 0.82f};
    glm::vec3 groundColor{0.42f, 0.36f, 0.36f};
    glm::vec3 rimColor{1.0f, 0.97f, 0.92f};
};

/// Per-instance data of an instanced draw.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

enum class CameraClear {
    Color,    ///< solid background colour
    Gradient, ///< vertical gradient from the bottom colour to the top colour
    Depth,    ///< keep the colour below (a camera drawn over another)
    Nothing,
};

/// What a camera sets up before its objects draw.
struct ViewSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::ivec4 viewport{0}; ///< x, y, width, height in pixels of the target
    CameraClear clear = CameraClear::Color;
    glm::vec4 clearColor{0, 0, 0, 1};
    glm::vec4 clearColorTop{0, 0, 0, 1};
    Lighting lighting;
};

/// Draws frames. The GLES 3 backend draws into an offscreen target (multisampled where
/// possible) that is shown in the window at the end of the frame; the null backend draws
/// nothing but counts the same calls, so headless runs and tests see the same batching.
class RenderBackend {
  public:
    struct Stats {
        int drawCalls = 0;
        int instances = 0;
        int overlayBatches = 0;
    };

    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    /// Pixel size of the surface frames are shown on.
    virtual glm::ivec2 drawableSize() const = 0;
    virtual void BeginFrame(glm::ivec2 size) = 0;
    virtual void BeginView(const ViewSetup& view) = 0;
    /// One draw call for all instances; `mirrored` when the instances' transforms flip handedness.
    virtual void DrawInstances(const Mesh& mesh, const Material& material,
                               std::span<const InstanceData> instances, bool mirrored) = 0;
    virtual void DrawOverlay(const DrawList2D& list) = 0;
    /// Finishes the frame and shows it; the caller swaps the window's buffers afterwards.
    virtual void EndFrame() = 0;
    /// The last finished frame, rows from the top; false when there is none.
    virtual bool ReadPixels(Image& out) = 0;
    /// Draws frames with `scale` (0..1] of the drawable's pixels on each side and shows them
    /// scaled up; cameras and the overlay still place things in the drawable's pixels. For a
    /// device that cannot keep its frame rate at full resolution.
    virtual void SetRenderScale(float scale) { (void)scale; }

    /// Calls of the frame being drawn, or of the last one once it ended.
    const Stats& stats() const { return stats_; }

  protected:
    Stats stats_;
};

/// A backend that makes no GL calls; its drawable is `size` (1080×1920 portrait by default).
std::unique_ptr<RenderBackend> CreateNullBackend(glm::ivec2 size = {1080, 1920});

/// How many pixels the 3D scene is drawn with. A dense screen (a phone at 3x) has far more
/// pixels than its GPU can shade smoothly, and they are too small for the difference to show:
/// the scene is drawn at a lower resolution and scaled up, while the overlay (UI and text) is
/// drawn at the screen's own resolution on top. Multisampling is on where the budget has room
/// for all its samples, off elsewhere.
struct PixelBudget {
    int64_t scenePixels = 1'000'000;  ///< most pixels of the scene per frame (0: no cap)
    int64_t sceneSamples = 2'100'000; ///< most samples of the scene per frame (pixels × MSAA)
    int maxSamples = 4;               ///< samples per pixel when multisampled; 1 turns it off
};

/// What a frame of `screen` pixels draws its scene with.
struct ScenePixels {
    glm::ivec2 size{0};
    int samples = 1;
};
ScenePixels ChooseScenePixels(glm::ivec2 screen, const PixelBudget& budget);

struct GlesBackendDef {
    PixelBudget budget; ///< samples are further clamped to what the driver offers
};

/// A GLES 3 backend for the context current on this thread (the SDL app makes one). Null, with
/// a log line, when there is no usable context.
std::unique_ptr<RenderBackend> CreateGlesBackend(const GlesBackendDef& def = {});

/// Reads the backend's last frame and writes it as PNG.
bool SaveScreenshot(RenderBackend& backend, const std::string& path);

} // namespace pb
