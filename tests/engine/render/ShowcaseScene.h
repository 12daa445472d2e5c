#pragma once
#include "engine/render/DrawList2D.h"

namespace pb {

class World;

/// A small garden-and-balls scene built in code: a camera, lit and textured meshes of every
/// generator, 60 instanced balls, 3D text and a sparkle burst.
void BuildShowcaseScene(World& world);

/// A top bar and a button row drawn in screen space, for `size` pixels.
void DrawShowcaseOverlay(DrawList2D& list, glm::vec2 size);

} // namespace pb
