#pragma once

namespace game {

/// Registers the level flow's forms and screens (level panel, result screens, rating,
/// settings, consent drawing) with the scene loader, with their bindable methods. Safe to
/// call more than once.
void RegisterFlowTypes();

} // namespace game
