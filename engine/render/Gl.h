/*
 * Keeps one list of GL entry points as a macro and builds a struct of function pointers from it,
 * so no GL function is called by its linked name. GlContext owns such a struct, and its Load walks
 * the same list to fill it, which keeps the declared and the loaded functions in step. The
 * pointers start out null, so Load has to return true, with a context current, before a call goes
 * through the table. Check is meant for the end of a group of calls; in debug builds it uses the
 * table itself and so needs a loaded context too.
 */
#pragma once
// OpenGL ES 3.0 through a table of the functions we use, loaded from the current context; the
// same calls map one to one onto WebGL2. Internal to the render module.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace pb {

// A row holds the pointer type and the function's name without its gl prefix, and X decides what
// becomes of it: the row for Clear turns into a field named Clear in one expansion and into a
// lookup of "glClear" in the other. To use a further GL function, add a row here and nothing else.
// Load fails on the first name it cannot find, so a row makes that function mandatory, and an
// optional extension does not belong here. Rows before the last need their trailing backslash, or
// the macro ends early.
#define PB_GL_FUNCTIONS(X)                                                                                   \
    X(PFNGLGETERRORPROC, GetError)                                                                           \
    X(PFNGLGETSTRINGPROC, GetString)                                                                         \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                     \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLDISABLEPROC, Disable)                                                                             \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                         \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                         \
    X(PFNGLCULLFACEPROC, CullFace)                                                                           \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                         \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLSCISSORPROC, Scissor)                                                                             \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCLEARDEPTHFPROC, ClearDepthf)                                                                     \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                                         \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                 \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                       \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                                     \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                                               \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                         \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                         \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                         \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                         \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                         \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                           \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                               \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                 \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                             \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                       \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                               \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                           \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                     \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                     \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample)                               \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                             \
    X(PFNGLINVALIDATEFRAMEBUFFERPROC, InvalidateFramebuffer)                                                 \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                       \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                   \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)

/// The loaded entry points, called as `gl.Clear(...)`.
struct Gl {
// Turns a row into a member, so (PFNGLCLEARPROC, Clear) becomes "PFNGLCLEARPROC Clear = nullptr;".
// The semicolon sits inside this macro because the rows follow one another without separators. The
// null start is relied on elsewhere: the backend's destructor tests DeleteProgram to find out
// whether loading got that far. This helper is undefined again after use, while PB_GL_FUNCTIONS
// stays defined because GlContext.cpp expands it a second time.
#define PB_GL_DECLARE(type, name) type name = nullptr;
    // Expands to one member per row, in the order of the list. The same order governs loading, so
    // after a failed Load the fields ahead of the missing function are set and those behind it are
    // still null. Leaving out the prefix gives calls such as gl.BindBuffer, which read like the
    // plain GL ones and cannot collide with names from the GL header.
    PB_GL_FUNCTIONS(PB_GL_DECLARE)
#undef PB_GL_DECLARE
};

/// The function table of the current context, with error checks in debug builds.
class GlContext {
  public:
    /// Loads every entry point through SDL_GL_GetProcAddress; false (and a log line naming the
    /// first missing one) when the context lacks any.
    bool Load();
    /// Debug builds log any pending GL error with `where`; release builds do nothing.
    void Check(const char* where) const;

    // Public because the backend binds a reference to this table and makes its calls through that.
    // Load writes the pointers in place, so a reference taken earlier sees them once loading is
    // done; GlesBackend takes its own in the constructor, before Init calls Load. The reference
    // stays valid just as long as this GlContext lives, and it would not follow a copy. The
    // pointers are looked up for the context that is current during Load, so load again after
    // switching to a different one.
    Gl gl;
};

} // namespace pb
