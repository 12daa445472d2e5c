#pragma once

namespace game {

/// Registers the controller, the managers and the forms of the permanent scene with the scene
/// loader (fields and bindable methods). Safe to call more than once.
void RegisterCoreTypes();

} // namespace game
