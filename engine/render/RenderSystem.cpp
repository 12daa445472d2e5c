/*
 * Turns the lists of switched-on cameras and renderers into backend draw calls, one frame per call
 * of Render. Cameras are sorted by depth; for each, DrawCamera lets the renderers fill the queue,
 * orders its items, and passes them to Flush, which merges matching neighbours into instanced
 * calls. The queue, the instance list and the draw order are members reused between cameras and
 * frames, so drawing is not reentrant. The lists hold plain pointers without ownership, so a
 * renderer has to leave through OnDisable before it is destroyed.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace pb {

RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend)
    : WorldSystem(world), backend_(backend ? std::move(backend) : CreateNullBackend()) {
    // Cameras and renderers switched on before the system existed join now, in hierarchy order.
    for (const auto& scene : world.scenes())
        for (const auto& root : scene->roots()) {
            root->GetComponentsInChildren(cameras_);
            root->GetComponentsInChildren(renderers_);
        }
    std::erase_if(cameras_, [](Camera* c) { return !c->isActiveAndEnabled(); });
    std::erase_if(renderers_, [](Renderer* r) { return !r->isActiveAndEnabled(); });
}

void Renderer::OnEnable() {
    // Without a render system nothing is recorded; the constructor's scan finds this renderer once
    // the system is created.
    if (auto* rs = world().GetSystem<RenderSystem>()) rs->Add(*this);
}

void Renderer::OnDisable() {
    if (auto* rs = world().GetSystem<RenderSystem>()) rs->Remove(*this);
}

void RenderSystem::Add(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderSystem::Remove(Camera& c) {
    std::erase(cameras_, &c);
}

void RenderSystem::Add(Renderer& r) {
    // A second entry would make the renderer queue its items twice for each camera.
    if (std::find(renderers_.begin(), renderers_.end(), &r) == renderers_.end()) renderers_.push_back(&r);
}

void RenderSystem::Remove(Renderer& r) {
    std::erase(renderers_, &r);
}

RenderSystem::~RenderSystem() = default;

glm::ivec2 RenderSystem::viewportSize() const {
    if (fixedSize_.x > 0 && fixedSize_.y > 0) return fixedSize_;
    return backend_->drawableSize();
}

void RenderSystem::Render() {
    drawOrder_.assign(cameras_.begin(), cameras_.end());
    // Sorting a copy leaves cameras_ in switch-on order, and the stable sort uses that order for
    // cameras of equal depth.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    backend_->BeginFrame(viewportSize());
    for (const Camera* c : drawOrder_)
        DrawCamera(*c, renderers_);
    OnDrawOverlay.Notify(overlay_);
    backend_->DrawOverlay(overlay_);
    backend_->EndFrame();
    overlay_.Clear();
}

void RenderSystem::DrawCamera(const Camera& camera, const std::vector<Renderer*>& renderers) {
    const ViewSetup view = camera.MakeView(lighting);
    backend_->BeginView(view);
    queue_.Begin(view.view, view.projection * view.view);
    for (Renderer* r : renderers)
        if (camera.DrawsLayer(r->gameObject().layer())) r->Collect(queue_, camera);

    auto& items = queue_.items();
    // The split has to come first, because the two halves are then sorted by different keys.
    const auto firstBlended = std::stable_partition(items.begin(), items.end(),
                                                    [](const DrawItem& i) { return !i.material->blended(); });
    // Opaque: group equal state and mesh together so each group is one call.
    std::stable_sort(items.begin(), firstBlended, [](const DrawItem& a, const DrawItem& b) {
        // Two different states may share a hash; that can only split groups, since Flush compares
        // the materials themselves.
        if (a.stateHash != b.stateHash) return a.stateHash < b.stateHash;
        if (a.mesh->id() != b.mesh->id()) return a.mesh->id() < b.mesh->id();
        return a.mirrored < b.mirrored;
    });
    // Blended: by sorting order, then far to near; neighbours that match still share a call.
    std::stable_sort(firstBlended, items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.depth > b.depth;
    });
    Flush(items);
}

void RenderSystem::Flush(std::vector<DrawItem>& items) {
    size_t i = 0;
    while (i < items.size()) {
        const DrawItem& first = items[i];
        instances_.clear();
        size_t j = i;
        // The item at i matches itself, so j moves at least one step and the outer loop ends.
        // Meshes A, A, B, A of equal state give three calls, with 2, 1 and 1 instances.
        while (j < items.size() && items[j].mesh == first.mesh && items[j].mirrored == first.mirrored &&
               (items[j].material == first.material || items[j].material->SameState(*first.material))) {
            instances_.push_back({items[j].model, items[j].color});
            ++j;
        }
        backend_->DrawInstances(*first.mesh, *first.material, instances_, first.mirrored);
        i = j;
    }
}

bool RenderSystem::Screenshot(const std::string& path) {
    return SaveScreenshot(*backend_, path);
}

} // namespace pb
