#pragma once

namespace pb {

/// Registers every engine component for scene data (physics, render, audio, animation, UI):
/// their schemas and the methods bindings may call. Call once at start-up before loading
/// scenes; later calls do nothing. The field formats are in docs/scene-format.md.
void RegisterEngineTypes();

} // namespace pb
