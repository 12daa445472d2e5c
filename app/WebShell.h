#pragma once
// The browser build's shell: the page, not main(), owns the loop.
#ifdef __EMSCRIPTEN__
#include <functional>

namespace pb {
class World;
}

namespace web {

/// Hands the frame loop to the browser, one frame per animation-frame callback; never
/// returns. `frame` returns false when the game asks to stop. `visible` is told when the page
/// is hidden (tab switched, phone locked, page closing) and shown again; after a hide the
/// page writes the data folder to the browser's storage.
[[noreturn]] void RunInBrowser(pb::World& world, std::function<bool()> frame, std::function<void(bool)> visible);

/// The world the browser runs (the page's test hooks read it); null before RunInBrowser.
pb::World* ShellWorld();

} // namespace web
#endif
