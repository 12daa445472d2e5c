#pragma once
#include "engine/platform/sdl/SdlApp.h"
#include "engine/render/RenderBackend.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace pb::test {

/// A hidden window with a GLES 3 context, offscreen unless the caller picked a video driver.
/// Tests skip (not fail) on machines without GL.
class GlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SdlAppDef def;
        def.hidden = true;
        def.vsync = false;
        if (!app_.Open(def))
            GTEST_SKIP() << "no window with a GLES 3 context here (SDL_VIDEODRIVER=offscreen needs EGL/Mesa)";
    }

    std::unique_ptr<RenderBackend> MakeBackend(int msaa = 4) {
        GlesBackendDef def;
        def.budget.maxSamples = msaa;
        return CreateGlesBackend(def);
    }

    SdlApp app_;
};

} // namespace pb::test
