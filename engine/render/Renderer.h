#pragma once
#include "engine/render/RenderQueue.h"
#include "engine/scene/Component.h"

namespace pb {

class Camera;

/// Base of everything that draws. The render system asks each active, enabled renderer on a
/// layer the camera draws to queue what it shows.
class Renderer : public Component {
  public:
    /// Blended objects draw in this order first, then from back to front.
    int sortingOrder = 0;

    virtual void Collect(RenderQueue& queue, const Camera& camera) = 0;

    /// Join and leave the render system's list of renderers (call these when overriding).
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pb
