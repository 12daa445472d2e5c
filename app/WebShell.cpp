#ifdef __EMSCRIPTEN__
#include "app/WebShell.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <utility>

namespace web {
namespace {

struct Shell {
    pb::World* world = nullptr;
    std::function<bool()> frame;
    std::function<void(bool)> visible;
    bool hidden = false;
};

Shell& shell() {
    static Shell s;
    return s;
}

void Tick(void*) {
    Shell& s = shell();
    // Held by the page while it asks the player to turn the phone upright (web/index.html),
    // once the first frame shows what is paused.
    if (EM_ASM_INT({ return Module.pinbloomPaused && Module.pinbloomFrames > 0 ? 1 : 0; })) return;
    // The page lowers the share of pixels drawn when frames come too slowly (web/module.js).
    const double scale = EM_ASM_DOUBLE({ return Module.pinbloomRenderScale || 1; });
    if (auto* render = s.world->GetSystem<pb::RenderSystem>()) render->backend().SetRenderScale(float(scale));
    if (!s.frame()) {
        pb::log::Info("Pinbloom finished");
        emscripten_cancel_main_loop();
        return;
    }
    // The page writes changed files of the data folder through to the browser's storage.
    EM_ASM({
        if (Module.pinbloomAfterFrame) Module.pinbloomAfterFrame();
    });
}

} // namespace

void RunInBrowser(pb::World& world, std::function<bool()> frame, std::function<void(bool)> visible) {
    Shell& s = shell();
    s.world = &world;
    s.frame = std::move(frame);
    s.visible = std::move(visible);
    // 0: the browser's own frame rate (requestAnimationFrame); 1: unwind main() now.
    emscripten_set_main_loop_arg(Tick, nullptr, 0, 1);
    __builtin_unreachable();
}

pb::World* ShellWorld() {
    return shell().world;
}

} // namespace web

extern "C" {

/// Called by the page on visibilitychange and pagehide (0) and when it is shown again (1).
EMSCRIPTEN_KEEPALIVE void pinbloom_page_visible(int visible) {
    web::Shell& s = web::shell();
    const bool hidden = visible == 0;
    if (hidden == s.hidden || !s.visible) return;
    s.hidden = hidden;
    s.visible(!hidden);
}

} // extern "C"
#endif
