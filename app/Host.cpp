#include "app/Host.h"

#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/scene/World.h"

#include <cstdio>
#include <filesystem>

namespace {

/// One frame per call, so a browser main loop can drive it as well as a plain loop.
class Host {
public:
    explicit Host(const AppOptions& o) : options_(o) {}

    bool Setup() {
        if (options_.seedGiven) world_.Reseed(options_.seed);
        world_.SetRenderingEnabled(!options_.headless);
        return true;
    }

    bool RunFrame() {
        world_.Frame(world_.clock().fixedDeltaTime);
        ++frames_;
        if (world_.quitRequested()) return false;
        return options_.frames == 0 || frames_ < options_.frames;
    }

private:
    const AppOptions& options_;
    pb::World world_;
    int frames_ = 0;
};

} // namespace

int RunPinbloom(const AppOptions& options) {
    std::filesystem::path dataDir;
    try {
        dataDir = pb::ResolveDataDir(options.dataDir);
        pb::log::Init((pb::EnsureSubdir(dataDir, "logs") / "pinbloom.log").string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pinbloom: %s\n", e.what());
        return 2;
    }
    if (!options.lang.empty()) pb::SetLanguageOverride(options.lang);
    pb::log::Info("Pinbloom starting (data {}, language {}{})", dataDir.string(), pb::SystemLanguage(),
                  options.headless ? ", headless" : "");

    if (!options.headless && options.frames == 0) {
        pb::log::Warning("The window is not available in this build yet; running headless for 60 frames");
    }
    Host host(options);
    if (!host.Setup()) return 1;
    const int limit = options.frames > 0 ? options.frames : 60;
    for (int i = 0; i < limit && host.RunFrame(); ++i) {
    }
    pb::log::Info("Pinbloom finished");
    return 0;
}
