#pragma once

namespace game {

/// Registers the garden's component types and their fields for scene data, the methods
/// buttons and clip events may call, and the animation state hooks. Safe to call more than
/// once; call before loading a scene or controller that names them.
void RegisterGardenTypes();

} // namespace game
