#pragma once

namespace game {

/// Registers the garden screens, the shop, the chest room, the progress bars, the tutorial
/// screens and the developer panel with the scene loader, with their bindable methods. Safe to
/// call more than once.
void RegisterScreenTypes();

} // namespace game
