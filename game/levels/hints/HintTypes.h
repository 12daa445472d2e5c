#pragma once

namespace game {

/// Registers the in-level hint components (trigger and hand) with the scene data.
void RegisterHintTypes();

} // namespace game
