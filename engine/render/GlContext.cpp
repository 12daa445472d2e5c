/*
 * Fills the GL function table by name from the current context and, in debug builds, logs pending
 * GL errors.
 */
#include "engine/core/Log.h"
#include "engine/render/Gl.h"

#include <SDL.h>

namespace pb {

bool GlContext::Load() {
// Stringizes the row's name, so Clear is looked up as "glClear"; the return leaves Load itself.
#define PB_GL_LOAD(type, name)                                                                               \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                     \
    if (!gl.name) {                                                                                          \
        log::Error("GL: missing entry point gl" #name);                                                      \
        return false;                                                                                        \
    }
    PB_GL_FUNCTIONS(PB_GL_LOAD)
#undef PB_GL_LOAD
    return true;
}

#ifdef NDEBUG
void GlContext::Check(const char*) const {}
#else
void GlContext::Check(const char* where) const {
    // GL can hold several error flags and GetError clears one per call, hence the loop.
    for (GLenum e = gl.GetError(); e != GL_NO_ERROR; e = gl.GetError())
        log::Error("GL error 0x{:04x} at {}", unsigned(e), where);
}
#endif

} // namespace pb
