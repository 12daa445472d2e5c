#pragma once
#include "engine/core/Event.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/WorldSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace pb {

class Camera;
class Renderer;

/// Draws the world each frame: every active camera in order of depth, its renderers batched
/// by mesh and material state into instanced calls (opaque first, then blended ones from back
/// to front), then the screen-space overlay. Without a backend it uses the null one, so
/// headless runs keep the same components and numbers.
class RenderSystem : public WorldSystem {
  public:
    explicit RenderSystem(World& world, std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;

    RenderBackend& backend() { return *backend_; }
    /// The drawable's pixel size (1080×1920 for the null backend), unless fixed.
    glm::ivec2 viewportSize() const;
    /// Fixes the size cameras and the overlay use; {0, 0} follows the backend again.
    void SetViewportSize(glm::ivec2 size) { fixedSize_ = size; }

    Lighting lighting;

    /// Screen-space drawing for this frame (UI), drawn after all cameras and then cleared.
    DrawList2D& overlay() { return overlay_; }
    /// Called while rendering, after the cameras and before the overlay draws.
    Event<DrawList2D&> OnDrawOverlay;

    void OnRender() override { Render(); }
    /// Draws one frame now.
    void Render();
    /// Writes the last drawn frame as PNG; false for the null backend or on failure.
    bool Screenshot(const std::string& path);

    /// Calls made by the last frame.
    const RenderBackend::Stats& stats() const { return backend_->stats(); }

    /// Every active, enabled camera and renderer, in the order they were switched on (kept by
    /// their OnEnable/OnDisable, so a frame never walks the hierarchy to find them).
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Renderer& r);
    void Remove(Renderer& r);

  private:
    void DrawCamera(const Camera& camera, const std::vector<Renderer*>& renderers);
    void Flush(std::vector<DrawItem>& items);

    std::unique_ptr<RenderBackend> backend_;
    glm::ivec2 fixedSize_{0};
    DrawList2D overlay_;
    RenderQueue queue_;
    std::vector<InstanceData> instances_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> drawOrder_; // cameras_ by depth, rebuilt each frame without allocating
};

} // namespace pb
