#pragma once
#include "engine/render/Image.h"

namespace game {

/// The shop's picture of a potted flower, rendered on the CPU from the same meshes the stand
/// shows (the engine draws only to the screen, and pictures must be made headless too): a
/// soft-lit, anti-aliased view from slightly above on a transparent square of `size` pixels.
pb::Image RenderFlowerPicture(int type, int stage, int size);

} // namespace game
