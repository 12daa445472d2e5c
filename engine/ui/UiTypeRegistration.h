#pragma once

namespace pb {

/// Registers the UI components for data (their schemas: Canvas, UiRect, Image, Text, Button,
/// GridLayoutGroup, ScrollRect, InputField) and the methods bindings may call on them.
/// Call once at start-up, before loading scenes; calling again does nothing.
void RegisterUiTypes();

} // namespace pb
