/*
 * Turns the draw calls of a frame into counts without drawing: BeginFrame zeroes the stats, the
 * draw methods add to them, and they stay readable after EndFrame until the next frame begins.
 */
#include "engine/render/RenderBackend.h"

namespace pb {

namespace {

class NullBackend final : public RenderBackend {
  public:
    explicit NullBackend(glm::ivec2 size) : size_(size) {}
    const char* name() const override { return "null"; }
    glm::ivec2 drawableSize() const override { return size_; }
    void BeginFrame(glm::ivec2) override { stats_ = {}; }
    void BeginView(const ViewSetup&) override {}
    void DrawInstances(const Mesh&, const Material&, std::span<const InstanceData> instances, bool) override {
        ++stats_.drawCalls;
        // Three instances in one call add one draw call and three instances.
        stats_.instances += int(instances.size());
    }
    void DrawOverlay(const DrawList2D& list) override { stats_.overlayBatches += int(list.batches().size()); }
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }

  private:
    glm::ivec2 size_;
};

} // namespace

std::unique_ptr<RenderBackend> CreateNullBackend(glm::ivec2 size) {
    return std::make_unique<NullBackend>(size);
}

bool SaveScreenshot(RenderBackend& backend, const std::string& path) {
    Image frame;
    // The null backend has no pixels and returns false here, so nothing is written.
    if (!backend.ReadPixels(frame)) return false;
    return frame.WritePng(path);
}

} // namespace pb
