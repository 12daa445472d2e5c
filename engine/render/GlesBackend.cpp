/*
 * Renders frames with OpenGL ES 3: cameras draw into an offscreen target, the overlay goes on top,
 * and the result is copied to the window. A frame runs BeginFrame, then BeginView and its
 * DrawInstances calls per camera, then DrawOverlay, then EndFrame; ReadPixels can fetch the
 * finished picture. Sizes come in three kinds: the logical screen in which callers place things,
 * the pixels drawn after the render scale, and the scene's own, perhaps smaller, pixels. Meshes
 * and textures upload when first drawn and again when their version changes. Their GL names return
 * through a shared garbage list. The GL context must be current for these calls.
 */
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Shaders.h"

#include <SDL.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace pb {

namespace {

// GL names whose owners (meshes, textures) went away; freed at the start of the next frame,
// while the context is surely current.
struct GlGarbage {
    std::vector<GLuint> buffers, vertexArrays, textures;
};

// GPU side of a mesh, owned by the Mesh through SetGpu. Its destructor makes no GL call but hands
// the names to the backend's list, so a mesh can be destroyed while no context is current. If the
// backend has gone first, the weak pointer is expired and nothing happens.
class GlMesh final : public GpuResource {
  public:
    ~GlMesh() override {
        if (auto g = garbage.lock()) {
            g->vertexArrays.push_back(vao);
            g->buffers.push_back(vbo);
            g->buffers.push_back(ibo);
        }
    }
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::weak_ptr<GlGarbage> garbage;
};

// GPU side of a texture, with the same hand-over of its name as GlMesh.
class GlTexture final : public GpuResource {
  public:
    ~GlTexture() override {
        if (auto g = garbage.lock()) g->textures.push_back(name);
    }
    GLuint name = 0;
    std::weak_ptr<GlGarbage> garbage;
};

// A program and its uniform locations. One struct serves the three mesh shaders: a uniform that a
// shader lacks stays at -1, and GL ignores values set at location -1.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, mainTex = -1, cameraPos = -1, toLight = -1, keyColor = -1, sky = -1, ground = -1,
          rim = -1, wrap = -1, surface = -1, outlineColor = -1, outlineWidth = -1;
};

// Instances are uploaded as a plain array of InstanceData, so the attribute stride must equal the
// struct's size.
constexpr GLuint kInstanceStride = sizeof(InstanceData);

class GlesBackend final : public RenderBackend {
  public:
    explicit GlesBackend(const GlesBackendDef& def) : def_(def), gl(ctx_.gl) {}
    ~GlesBackend() override;
    bool Init();

    const char* name() const override { return "gles3"; }
    glm::ivec2 drawableSize() const override;
    void BeginFrame(glm::ivec2 size) override;
    void BeginView(const ViewSetup& view) override;
    void DrawInstances(const Mesh& mesh, const Material& material, std::span<const InstanceData> instances,
                       bool mirrored) override;
    void DrawOverlay(const DrawList2D& list) override;
    void EndFrame() override;
    bool ReadPixels(Image& out) override;
    // Takes effect at the next BeginFrame, which notices the changed pixel size and rebuilds the
    // targets. A scale of 0.5 turns a 1080x1920 screen into 540x960 drawn pixels.
    void SetRenderScale(float scale) override { renderScale_ = std::clamp(scale, 0.1f, 1.0f); }

  private:
    GLuint Compile(GLenum type, const char* source);
    GLuint Link(const char* vertex, const char* fragment, const char* label);
    bool MakeMeshProgram(MeshProgram& p, const char* fragment, const char* label);
    GlMesh* Upload(const Mesh& mesh);
    GLuint Upload(const Texture& texture);
    void CreateTarget(glm::ivec2 size);
    void DestroyTarget();
    /// True when the scene is drawn smaller than the screen (see PixelBudget).
    bool Scaled() const { return sceneSize_ != size_; }
    /// Where the cameras draw: the multisampled target, the scene's own smaller one, or the
    /// screen-sized one.
    GLuint SceneTarget() const { return samples_ > 1 ? msaaFbo_ : Scaled() ? sceneFbo_ : resolveFbo_; }
    /// Where the overlay draws: over the scene at the screen's resolution.
    GLuint OverlayTarget() const { return Scaled() ? resolveFbo_ : SceneTarget(); }
    /// Brings a scene drawn smaller up to the screen-sized target, once per frame.
    void FinishScene();
    GLuint MakeRenderbuffer(GLenum attachment, GLenum format, glm::ivec2 size, int samples);
    GLuint MakeColorTexture(glm::ivec2 size);
    /// Draws `list`, laid out in `logical` pixels, into the `size` pixels from `origin`.
    void DrawList(const DrawList2D& list, glm::ivec2 origin, glm::ivec2 size, glm::ivec2 logical);
    void EmptyGarbage();

    GlesBackendDef def_;
    GlContext ctx_;
    // Refers into this object's own ctx_, so a backend must stay where it was constructed.
    Gl& gl;
    // Stamped as owner on uploads, so that GPU data made by another backend is recognised and
    // replaced instead of being used with foreign GL names.
    uint64_t serial_ = NextResourceId();
    // The backend holds the one strong reference; meshes and textures hold weak ones, which expire
    // with it.
    std::shared_ptr<GlGarbage> garbage_ = std::make_shared<GlGarbage>();

    MeshProgram lit_, unlit_, text_;
    GLuint uiProgram_ = 0;
    GLint uiScreen_ = -1, uiTexture_ = -1;
    GLuint instanceVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0, white_ = 0;

    glm::ivec2 logical_{0};   // the screen's pixels, in which cameras and the overlay place things
    float renderScale_ = 1;   // of the screen's pixels, how many are drawn
    glm::ivec2 size_{0};      // the pixels drawn: the overlay and the shown frame
    glm::ivec2 sceneSize_{0}; // the scene's pixels, at most size_
    // The driver's limit, read in Init; it caps the samples the budget may ask for.
    int maxSamples_ = 1;
    int samples_ = 1;
    // msaa: multisampled scene; scene: single-sampled scene when it is smaller than the frame;
    // resolve: the finished frame, which EndFrame shows and ReadPixels reads. A name of 0 means
    // the current setup does not need that object.
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0, sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0,
           resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    // Lets FinishScene run from several overlays and from EndFrame but work once per frame.
    bool sceneFinished_ = false;
    // False until EndFrame has run on the current targets; rebuilding them resets it.
    bool haveFrame_ = false;

    // The camera as given, with its viewport in logical pixels; DrawInstances takes the lighting
    // and camera position from it.
    ViewSetup view_;
    glm::mat4 viewProj_{1.0f};
};

// Returns 0 after logging the driver's message, so callers can test the name itself.
GLuint GlesBackend::Compile(GLenum type, const char* source) {
    GLuint s = gl.CreateShader(type);
    gl.ShaderSource(s, 1, &source, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        gl.GetShaderInfoLog(s, sizeof(info), nullptr, info);
        log::Error("GL: shader does not compile: {}", info);
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

GLuint GlesBackend::Link(const char* vertex, const char* fragment, const char* label) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        log::Error("GL: program {} not built", label);
        return 0;
    }
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // Shaders attached to a program are merely marked here; GL frees them together with the
    // program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        gl.GetProgramInfoLog(p, sizeof(info), nullptr, info);
        log::Error("GL: program {} does not link: {}", label, info);
        gl.DeleteProgram(p);
        return 0;
    }
    return p;
}

// The mesh programs share one vertex shader, and therefore the attribute locations set in Upload,
// and differ in their fragment shader.
bool GlesBackend::MakeMeshProgram(MeshProgram& p, const char* fragment, const char* label) {
    p.id = Link(shaders::kMeshVertex, fragment, label);
    if (!p.id) return false;
    auto u = [&](const char* n) { return gl.GetUniformLocation(p.id, n); };
    p.viewProj = u("uViewProj");
    p.mainTex = u("_MainTex");
    p.cameraPos = u("uCameraPos");
    p.toLight = u("uToLight");
    p.keyColor = u("uKeyColor");
    p.sky = u("uSkyColor");
    p.ground = u("uGroundColor");
    p.rim = u("uRimColor");
    p.wrap = u("uWrap");
    p.surface = u("uSurface");
    p.outlineColor = u("uOutlineColor");
    p.outlineWidth = u("uOutlineWidth");
    return true;
}

// Must succeed before other calls. It can stop halfway with some objects made; the destructor
// skips the names still at 0.
bool GlesBackend::Init() {
    if (!SDL_GL_GetCurrentContext()) {
        log::Error("GL: no current context for the GLES backend");
        return false;
    }
    // Fills the table of GL functions, so it has to come before the first call through `gl`.
    if (!ctx_.Load()) return false;
    const auto* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    if (!version) {
        log::Error("GL: the context answers no version");
        return false;
    }
    if (!MakeMeshProgram(lit_, shaders::kLitFragment, "lit") ||
        !MakeMeshProgram(unlit_, shaders::kUnlitFragment, "unlit") ||
        !MakeMeshProgram(text_, shaders::kTextFragment, "text"))
        return false;
    uiProgram_ = Link(shaders::kUiVertex, shaders::kUiFragment, "ui");
    if (!uiProgram_) return false;
    uiScreen_ = gl.GetUniformLocation(uiProgram_, "uScreen");
    uiTexture_ = gl.GetUniformLocation(uiProgram_, "uTexture");

    gl.GenBuffers(1, &instanceVbo_);
    gl.GenBuffers(1, &uiVbo_);
    gl.GenBuffers(1, &uiIbo_);
    gl.GenVertexArrays(1, &uiVao_);
    // The vertex array records the attribute pointers and the index buffer bound below. DrawList
    // then needs just to bind it and refill the two buffers.
    gl.BindVertexArray(uiVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    // One vertex attribute. `loc` must match the UI shader's input, and `norm` turns colour bytes
    // 0..255 into 0..1. A field added to Vertex2D needs its own entry in the table below to reach
    // the shader.
    struct Attr {
        GLuint loc;
        GLint count;
        GLenum type;
        GLboolean norm;
        size_t offset;
    };
    const Attr attrs[] = {
        {0, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, position)},
        {1, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, uv)},
        {2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex2D, color)},
        {3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex2D, color2)},
        {4, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, local)},
        {5, 4, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, shape)},
        {6, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, mode)},
        {7, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex2D, fill)},
    };
    for (const Attr& a : attrs) {
        gl.EnableVertexAttribArray(a.loc);
        gl.VertexAttribPointer(a.loc, a.count, a.type, a.norm, sizeof(Vertex2D),
                               reinterpret_cast<const void*>(a.offset));
    }
    // Unbinding keeps later index buffer bindings from being recorded in the UI's vertex array.
    gl.BindVertexArray(0);

    // A single white pixel stands in where a batch, material or image has no picture, so shaders
    // can sample a texture without a special case.
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &white_);
    gl.BindTexture(GL_TEXTURE_2D, white_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    // Meshes without vertex colours read this constant instead.
    gl.VertexAttrib4f(3, 1, 1, 1, 1);
    ctx_.Check("GlesBackend::Init");
    log::Info("GL: {} on {} (up to {}x MSAA)", version, renderer ? renderer : "?", maxSamples_);
    return true;
}

// The context must still be current here, so the backend has to go before the window closes.
GlesBackend::~GlesBackend() {
    // An empty function table means loading did not get that far: there is nothing to delete and
    // no function to call.
    if (!gl.DeleteProgram) return;
    EmptyGarbage();
    DestroyTarget();
    for (GLuint p : {lit_.id, unlit_.id, text_.id, uiProgram_})
        if (p) gl.DeleteProgram(p);
    for (GLuint b : {instanceVbo_, uiVbo_, uiIbo_})
        if (b) gl.DeleteBuffers(1, &b);
    if (uiVao_) gl.DeleteVertexArrays(1, &uiVao_);
    if (white_) gl.DeleteTextures(1, &white_);
}

// Without a current window, or while it reports no area, the answer is the size of the last frame,
// which is 0x0 before the first one.
glm::ivec2 GlesBackend::drawableSize() const {
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        if (dw > 0 && dh > 0) return {dw, dh};
    }
    return logical_;
}

void GlesBackend::EmptyGarbage() {
    auto& g = *garbage_;
    if (!g.buffers.empty()) gl.DeleteBuffers(GLsizei(g.buffers.size()), g.buffers.data());
    if (!g.vertexArrays.empty()) gl.DeleteVertexArrays(GLsizei(g.vertexArrays.size()), g.vertexArrays.data());
    if (!g.textures.empty()) gl.DeleteTextures(GLsizei(g.textures.size()), g.textures.data());
    // Emptying the lists matters: GL may hand out a freed name again, and a second delete would
    // then destroy a live object.
    g = {};
}

// Names are reset to 0 as they are freed, so calling this twice, as CreateTarget does when
// multisampling fails, does no harm.
void GlesBackend::DestroyTarget() {
    for (GLuint* f : {&msaaFbo_, &sceneFbo_, &resolveFbo_})
        if (*f) gl.DeleteFramebuffers(1, f), *f = 0;
    for (GLuint* r : {&msaaColor_, &msaaDepth_, &sceneDepth_, &resolveDepth_})
        if (*r) gl.DeleteRenderbuffers(1, r), *r = 0;
    for (GLuint* t : {&sceneColor_, &resolveColor_})
        if (*t) gl.DeleteTextures(1, t), *t = 0;
    haveFrame_ = false;
}

// Attaches to whatever framebuffer is bound to GL_FRAMEBUFFER, so the caller binds its own first
// and keeps the returned name.
GLuint GlesBackend::MakeRenderbuffer(GLenum attachment, GLenum format, glm::ivec2 size, int samples) {
    GLuint rb = 0;
    gl.GenRenderbuffers(1, &rb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    else
        gl.RenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rb);
    return rb;
}

// Like MakeRenderbuffer, attaches to the framebuffer bound at the moment. The storage starts with
// undefined contents.
GLuint GlesBackend::MakeColorTexture(glm::ivec2 size) {
    GLuint tex = 0;
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    return tex;
}

// Rebuilds the whole set of targets for a screen size. Cameras draw into the multisampled target
// if there is one, else into the smaller scene target, else straight into the resolve target, and
// a depth buffer is made just for the one they use.
void GlesBackend::CreateTarget(glm::ivec2 logical) {
    DestroyTarget();
    logical_ = logical;
    // Rounds the scaled size and keeps it between 1 pixel and the full screen. BeginFrame repeats
    // this formula to detect a change; if the two differed, the targets could be rebuilt every
    // frame.
    const glm::ivec2 size = glm::clamp(glm::ivec2(glm::round(glm::vec2(logical) * renderScale_)), glm::ivec2(1), logical);
    size_ = size;
    PixelBudget budget = def_.budget;
    // The inner max guards std::clamp, which is undefined when its upper bound is below its lower
    // one.
    budget.maxSamples = std::clamp(budget.maxSamples, 1, std::max(1, maxSamples_));
    const ScenePixels scene = ChooseScenePixels(size, budget);
    sceneSize_ = scene.size;
    samples_ = scene.samples;
    if (samples_ > 1) {
        gl.GenFramebuffers(1, &msaaFbo_);
        gl.BindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        msaaColor_ = MakeRenderbuffer(GL_COLOR_ATTACHMENT0, GL_RGBA8, sceneSize_, samples_);
        msaaDepth_ = MakeRenderbuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, sceneSize_, samples_);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::Warning("GL: {}x multisampled target incomplete; drawing without MSAA", samples_);
            // Falls back at run time: the broken target is deleted, and samples_ = 1 makes the
            // code below give the single-sampled target its own depth buffer.
            DestroyTarget();
            samples_ = 1;
        }
    }
    if (Scaled()) {
        // The smaller scene is resolved here and scaled up from here (a multisampled target
        // cannot be stretched in one blit).
        gl.GenFramebuffers(1, &sceneFbo_);
        gl.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        sceneColor_ = MakeColorTexture(sceneSize_);
        // With multisampling this target just receives resolved colour, so it needs no depth.
        if (samples_ <= 1) sceneDepth_ = MakeRenderbuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, sceneSize_, 1);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::Error("GL: scene target {}x{} incomplete", sceneSize_.x, sceneSize_.y);
    }
    // Needed in every setup, since the frame is shown and read back from here.
    gl.GenFramebuffers(1, &resolveFbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    resolveColor_ = MakeColorTexture(size);
    if (samples_ <= 1 && !Scaled())
        resolveDepth_ = MakeRenderbuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, size, 1);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::Error("GL: offscreen target {}x{} incomplete", size.x, size.y);
    log::Info("GL: {}x{} screen, scene drawn at {}x{} with {}x MSAA", size.x, size.y, sceneSize_.x, sceneSize_.y,
              samples_);
    ctx_.Check("CreateTarget");
}

// Starts a frame of `size` logical pixels. Names left by destroyed meshes and textures are freed
// first, then the targets are rebuilt if needed and the scene target is cleared in full.
void GlesBackend::BeginFrame(glm::ivec2 size) {
    stats_ = {};
    EmptyGarbage();
    // A window with no area would otherwise give empty targets and a division by zero when views
    // are scaled.
    size = glm::max(size, glm::ivec2(1));
    // Rebuilds on a new screen size, on the first frame, when no target exists yet, and after
    // SetRenderScale has changed the drawn size.
    if (size != logical_ || !resolveFbo_ ||
        glm::clamp(glm::ivec2(glm::round(glm::vec2(size) * renderScale_)), glm::ivec2(1), size) != size_)
        CreateTarget(size);
    sceneFinished_ = false;
    gl.BindFramebuffer(GL_FRAMEBUFFER, SceneTarget());
    // Clearing obeys the scissor and the write masks. A blended draw leaves depth writes off, so
    // without these resets the clear below could miss depth or part of the picture.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, sceneSize_.x, sceneSize_.y);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    // Opaque alpha from the start: blending keeps it at 1 (sprites, glass) or leaves it alone
    // (additive), so the shown frame never lets a browser page show through.
    gl.ClearColor(0, 0, 0, 1);
    gl.ClearDepthf(1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST);
    // Less-or-equal lets a later draw at exactly the same depth show over the earlier one.
    gl.DepthFunc(GL_LEQUAL);
}

// Starts one camera: scales its viewport to the scene's pixels, confines drawing to it and clears
// it as asked. DrawInstances uses the view kept here until the next call.
void GlesBackend::BeginView(const ViewSetup& setup) {
    view_ = setup;
    // Applied right to left: world to view, then view to clip space.
    viewProj_ = setup.projection * setup.view;
    // Cameras place their views in screen pixels; the scene may have fewer.
    ViewSetup v = setup;
    if (sceneSize_ != logical_) {
        const glm::dvec2 k = glm::dvec2(sceneSize_) / glm::dvec2(logical_);
        // Rounds the two edges instead of the width, so views that touch on screen still touch
        // here. With 100 logical pixels on 75, halves from 0 to 50 and 50 to 100 become 0 to 38
        // and 38 to 75; rounding widths would give 38 + 38 = 76.
        const glm::ivec2 lo(glm::round(glm::dvec2(v.viewport.x, v.viewport.y) * k));
        const glm::ivec2 hi(glm::round(glm::dvec2(v.viewport.x + v.viewport.z, v.viewport.y + v.viewport.w) * k));
        v.viewport = glm::ivec4(lo, hi - lo);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, SceneTarget());
    gl.Viewport(v.viewport.x, v.viewport.y, v.viewport.z, v.viewport.w);
    // glClear ignores the viewport, so the scissor is what keeps this camera from wiping its
    // neighbours.
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(v.viewport.x, v.viewport.y, v.viewport.z, v.viewport.w);
    gl.DepthMask(GL_TRUE);
    switch (v.clear) {
    case CameraClear::Color:
        gl.ClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // GL can clear to a single colour, so the gradient is drawn as a quad with the depth test off,
    // leaving the freshly cleared depth untouched.
    case CameraClear::Gradient: {
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        DrawList2D sky;
        sky.Gradient({0, 0, float(v.viewport.z), float(v.viewport.w)}, v.clearColor, v.clearColorTop);
        // Size and logical size are the same here because the viewport has already been scaled to
        // scene pixels.
        DrawList(sky, {v.viewport.x, v.viewport.y}, {v.viewport.z, v.viewport.w}, {v.viewport.z, v.viewport.w});
        // DrawList switches the scissor off when it ends, so it is set up again for the camera's
        // meshes.
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(v.viewport.x, v.viewport.y, v.viewport.z, v.viewport.w);
        break;
    }
    // Keeps the colours already there but forgets their depth, so this camera's objects cover
    // those of earlier cameras.
    case CameraClear::Depth:
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        break;
    // Earlier depth stays too, so objects of earlier cameras can still hide this one's.
    case CameraClear::Nothing:
        break;
    }
    gl.Enable(GL_DEPTH_TEST);
    gl.Viewport(v.viewport.x, v.viewport.y, v.viewport.z, v.viewport.w);
}

// Returns the mesh's GPU data, creating it on first use and refilling it when the mesh's version
// has moved on. The Mesh owns the result; the pointer is just borrowed.
GlMesh* GlesBackend::Upload(const Mesh& mesh) {
    auto* g = static_cast<GlMesh*>(mesh.gpu());
    if (!g || g->owner != serial_) {
        auto fresh = std::make_unique<GlMesh>();
        fresh->owner = serial_;
        fresh->garbage = garbage_;
        gl.GenVertexArrays(1, &fresh->vao);
        gl.GenBuffers(1, &fresh->vbo);
        gl.GenBuffers(1, &fresh->ibo);
        // The raw pointer is taken before ownership moves to the mesh in the next line.
        g = fresh.get();
        mesh.SetGpu(std::move(fresh));
    }
    if (g->uploadedVersion == mesh.version()) return g;
    g->uploadedVersion = mesh.version();

    const MeshData& d = mesh.data();
    const size_t n = d.vertexCount();
    // Planar layout: positions, normals, uvs, then colours when the mesh has them.
    const size_t posBytes = n * sizeof(glm::vec3), nrmBytes = n * sizeof(glm::vec3),
                 uvBytes = n * sizeof(glm::vec2);
    const size_t colBytes = d.hasColors() ? n * sizeof(glm::vec4) : 0;
    // Starts zeroed, and the copies below are capped, so a mesh with fewer normals or uvs than
    // positions reads zeros for the rest. 100 vertices with colours take 1200 + 1200 + 800 + 1600
    // = 4800 bytes.
    std::vector<uint8_t> bytes(posBytes + nrmBytes + uvBytes + colBytes, 0);
    std::memcpy(bytes.data(), d.positions.data(), posBytes);
    std::memcpy(bytes.data() + posBytes, d.normals.data(),
                std::min(nrmBytes, d.normals.size() * sizeof(glm::vec3)));
    std::memcpy(bytes.data() + posBytes + nrmBytes, d.uvs.data(),
                std::min(uvBytes, d.uvs.size() * sizeof(glm::vec2)));
    if (colBytes)
        std::memcpy(bytes.data() + posBytes + nrmBytes + uvBytes, d.colors.data(),
                    std::min(colBytes, d.colors.size() * sizeof(glm::vec4)));

    // From here to the unbinding, the vertex array records the index buffer, the attribute layout
    // and the buffer behind each attribute.
    gl.BindVertexArray(g->vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g->vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes.size()), bytes.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                  GL_STATIC_DRAW);
    auto offset = [](size_t o) { return reinterpret_cast<const void*>(o); };
    gl.EnableVertexAttribArray(0);
    // Stride 0 means tightly packed, which holds because each attribute has its own block.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, offset(0));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, offset(posBytes));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, offset(posBytes + nrmBytes));
    if (colBytes) {
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 0, offset(posBytes + nrmBytes + uvBytes));
    } else {
        // Needed when a mesh had colours at an earlier upload and has lost them since; the shader
        // then falls back to the constant white set in Init.
        gl.DisableVertexAttribArray(3);
    }
    // A pointer remembers the buffer bound when it is set, so the instance buffer must be bound
    // before the next ones. DrawInstances refills that buffer under the same name, which keeps
    // this recording valid.
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A 4x4 matrix takes four attribute locations, 4 to 7, one per column; column 2 starts 32
    // bytes into the model matrix. Divisor 1 moves on once per instance instead of once per
    // vertex.
    for (GLuint c = 0; c < 4; ++c) {
        gl.EnableVertexAttribArray(4 + c);
        gl.VertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                               offset(offsetof(InstanceData, model) + c * sizeof(glm::vec4)));
        gl.VertexAttribDivisor(4 + c, 1);
    }
    gl.EnableVertexAttribArray(8);
    gl.VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceStride, offset(offsetof(InstanceData, color)));
    gl.VertexAttribDivisor(8, 1);
    gl.BindVertexArray(0);
    g->indexCount = GLsizei(d.indices.size());
    ctx_.Check("Upload(Mesh)");
    return g;
}

// Leaves the texture bound to the active unit, uploading it first when it is new or changed. The
// callers here rely on that binding and ignore the returned name.
GLuint GlesBackend::Upload(const Texture& texture) {
    if (texture.image().empty()) {
        gl.BindTexture(GL_TEXTURE_2D, white_);
        return white_;
    }
    auto* g = static_cast<GlTexture*>(texture.gpu());
    if (!g || g->owner != serial_) {
        auto fresh = std::make_unique<GlTexture>();
        fresh->owner = serial_;
        fresh->garbage = garbage_;
        gl.GenTextures(1, &fresh->name);
        g = fresh.get();
        texture.SetGpu(std::move(fresh));
    }
    // Bound before the version test, because an unchanged texture has to be bound for drawing as
    // well.
    gl.BindTexture(GL_TEXTURE_2D, g->name);
    if (g->uploadedVersion == texture.version()) return g->name;
    g->uploadedVersion = texture.version();
    const Image& img = texture.image();
    const TextureDef& def = texture.def();
    // One-channel images, such as the font atlas, become red-only textures; others are passed on
    // as RGBA with four bytes per pixel.
    const bool mask = img.channels == 1;
    // GL assumes rows padded to 4 bytes by default: a one-channel image 5 wide would be read as if
    // its rows were 8 bytes long.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, mask ? GL_R8 : GL_RGBA8, img.width, img.height, 0,
                  mask ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    const GLint mag = def.linear ? GL_LINEAR : GL_NEAREST;
    // A mipmap filter is chosen just when mipmaps are made, since a texture lacking the levels its
    // filter needs counts as incomplete and cannot be sampled properly.
    GLint min = mag;
    if (def.mipmaps) {
        gl.GenerateMipmap(GL_TEXTURE_2D);
        min = def.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = def.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    ctx_.Check("Upload(Texture)");
    return g->name;
}

// Draws the instances with one GL call. Blending, depth writes and culling are set from the
// material on each call, because the previous draw may have left them otherwise. The viewport,
// target and matrices come from the last BeginView.
void GlesBackend::DrawInstances(const Mesh& mesh, const Material& material,
                                std::span<const InstanceData> instances, bool mirrored) {
    if (instances.empty()) return;
    GlMesh* m = Upload(mesh);
    if (m->indexCount == 0) return;
    const MeshProgram& p = material.shading == Shading::Lit     ? lit_
                           : material.shading == Shading::Unlit ? unlit_
                                                                : text_;
    gl.UseProgram(p.id);
    gl.UniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    if (material.shading == Shading::Lit) {
        const Lighting& l = view_.lighting;
        // The light's direction says where it shines; the shader gets the way back to it. (0, -2,
        // 0) becomes (0, 1, 0). The direction must not have zero length, which cannot be
        // normalised.
        const glm::vec3 toLight = -glm::normalize(l.keyDirection);
        const glm::vec3 key = l.keyColor * l.keyIntensity;
        gl.Uniform3f(p.cameraPos, view_.cameraPosition.x, view_.cameraPosition.y, view_.cameraPosition.z);
        gl.Uniform3f(p.toLight, toLight.x, toLight.y, toLight.z);
        gl.Uniform3f(p.keyColor, key.x, key.y, key.z);
        gl.Uniform3f(p.sky, l.skyColor.x, l.skyColor.y, l.skyColor.z);
        gl.Uniform3f(p.ground, l.groundColor.x, l.groundColor.y, l.groundColor.z);
        gl.Uniform3f(p.rim, l.rimColor.x, l.rimColor.y, l.rimColor.z);
        gl.Uniform1f(p.wrap, l.wrap);
        gl.Uniform4f(p.surface, material.specular, std::max(material.shininess, 1.0f), material.rim,
                     material.emission);
    } else if (material.shading == Shading::Text) {
        const glm::vec4& o = material.outlineColor;
        gl.Uniform4f(p.outlineColor, o.r, o.g, o.b, o.a);
        gl.Uniform1f(p.outlineWidth, material.outlineWidth);
    }
    // Upload binds to the active unit, so unit 0 is chosen first; the sampler is pointed at it
    // below.
    gl.ActiveTexture(GL_TEXTURE0);
    if (material.mainTexture)
        Upload(*material.mainTexture);
    else
        gl.BindTexture(GL_TEXTURE_2D, white_);
    gl.Uniform1i(p.mainTex, 0);

    // Blended surfaces are tested against depth but do not write it, so they cannot hide something
    // see-through that is drawn after them.
    if (material.blended()) {
        gl.Enable(GL_BLEND);
        // Alpha has its own factors: additive draws keep the target's alpha, while normal blending
        // computes a + old * (1 - a), so 0.25 over 1 gives 0.25 + 0.75 = 1.
        if (material.additive)
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.DepthMask(GL_FALSE);
    } else {
        gl.Disable(GL_BLEND);
        gl.DepthMask(GL_TRUE);
    }
    if (material.doubleSided) {
        gl.Disable(GL_CULL_FACE);
    } else {
        // A mirroring transform reverses the winding of the triangles on screen, so the front face
        // is swapped for it; otherwise the outsides would be culled.
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        // Meshes wind outward in right-handed terms; the left-handed view shows them clockwise.
        gl.FrontFace(mirrored ? GL_CCW : GL_CW);
    }
    gl.BindVertexArray(m->vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Replacing the whole buffer lets the driver hand out new storage instead of waiting for
    // earlier draws that still read the old contents.
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size_bytes()), instances.data(), GL_STREAM_DRAW);
    gl.DrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                             GLsizei(instances.size()));
    gl.BindVertexArray(0);
    ++stats_.drawCalls;
    stats_.instances += int(instances.size());
    ctx_.Check("DrawInstances");
}

// Draws the batches in list order without depth, so later ones cover earlier ones. On return the
// scissor is off and the depth test and depth writes are on; an empty list returns before it
// touches any state.
void GlesBackend::DrawList(const DrawList2D& list, glm::ivec2 origin, glm::ivec2 size, glm::ivec2 logical) {
    if (list.empty()) return;
    // Used for the clip rectangles alone. Vertices stay in logical pixels and are stretched by the
    // viewport together with uScreen.
    const glm::vec2 k = glm::vec2(size) / glm::vec2(logical);
    gl.Viewport(origin.x, origin.y, size.x, size.y);
    gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.UseProgram(uiProgram_);
    gl.Uniform2f(uiScreen_, float(logical.x), float(logical.y));
    gl.Uniform1i(uiTexture_, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(uiVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices().size() * sizeof(Vertex2D)),
                  list.vertices().data(), GL_STREAM_DRAW);
    // Reaches uiIbo_ because the index buffer binding belongs to the vertex array bound above.
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices().size() * sizeof(uint32_t)),
                  list.indices().data(), GL_STREAM_DRAW);
    for (const auto& b : list.batches()) {
        if (b.clipped) {
            gl.Enable(GL_SCISSOR_TEST);
            // Scissors are in target pixels, so clips are scaled and rounded outwards to keep
            // partly covered edge pixels: 11 to 20 at half size becomes 5 to 10.
            const glm::ivec2 lo = glm::ivec2(glm::floor(b.clip.min() * k)) + origin;
            const glm::ivec2 hi = glm::ivec2(glm::ceil(b.clip.max() * k)) + origin;
            // A clip turned inside out would give a negative size, which GL rejects as an error;
            // zero draws nothing.
            gl.Scissor(lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y));
        } else {
            gl.Disable(GL_SCISSOR_TEST);
        }
        if (b.texture)
            Upload(*b.texture);
        else
            gl.BindTexture(GL_TEXTURE_2D, white_);
        // GL wants the start as a byte offset into the index buffer: index 6 is byte 24.
        gl.DrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
        ++stats_.overlayBatches;
    }
    gl.BindVertexArray(0);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_TRUE);
    ctx_.Check("DrawList");
}

// Copies a smaller scene into the resolve target before anything is drawn over it. When the scene
// is scaled, cameras must therefore all be drawn before the first overlay: later drawing into the
// scene target would not be copied.
void GlesBackend::FinishScene() {
    if (sceneFinished_) return;
    sceneFinished_ = true;
    // At equal sizes the overlay shares the scene's target, so there is nothing to copy yet.
    if (!Scaled()) return;
    // Blits obey the scissor, and the last camera's rectangle may still be set.
    gl.Disable(GL_SCISSOR_TEST);
    if (samples_ > 1) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
        // Resolving samples in ES 3 requires identical source and target rectangles, which is why
        // stretching takes a second blit.
        gl.BlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, sceneSize_.x, sceneSize_.y, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        // The samples have been resolved, so tiled GPUs need not write them back to memory.
        const GLenum discard[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        gl.BindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        gl.InvalidateFramebuffer(GL_FRAMEBUFFER, 2, discard);
    }
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Stretches the scene to the frame, for example 540x960 to 1080x1920, with linear filtering to
    // soften the enlarged pixels.
    gl.BlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The scene target has a depth buffer of its own only without multisampling.
    if (samples_ <= 1) {
        const GLenum discard[] = {GL_DEPTH_ATTACHMENT};
        gl.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        gl.InvalidateFramebuffer(GL_FRAMEBUFFER, 1, discard);
    }
}

// May run several times in a frame, later lists covering earlier ones. Positions are in logical
// pixels and the drawing fills the whole frame of size_ pixels.
void GlesBackend::DrawOverlay(const DrawList2D& list) {
    FinishScene();
    gl.BindFramebuffer(GL_FRAMEBUFFER, OverlayTarget());
    DrawList(list, {0, 0}, size_, logical_);
}

// Completes the frame and copies it to the window's back buffer. It does not swap buffers; the
// application does that afterwards.
void GlesBackend::EndFrame() {
    FinishScene();
    gl.Disable(GL_SCISSOR_TEST);
    // At full size the overlay was drawn into the multisampled target too, so the resolve waits
    // until now to include it. A scaled scene was resolved in FinishScene.
    if (samples_ > 1 && !Scaled()) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        gl.BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The samples are not needed again: tiled GPUs can skip writing them back.
        const GLenum discard[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        gl.BindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        gl.InvalidateFramebuffer(GL_FRAMEBUFFER, 2, discard);
    }
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Asked anew because the window may differ from the drawn frame, through the render scale or a
    // resize. Equal sizes are copied pixel by pixel, others are stretched with linear filtering.
    const glm::ivec2 window = drawableSize();
    gl.BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT,
                       size_ == window ? GL_NEAREST : GL_LINEAR);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    haveFrame_ = true;
    ctx_.Check("EndFrame");
}

// Reads the resolve target, not the window, so it still works after the buffers were swapped. The
// picture has the drawn size, which is below the logical size when a render scale is set. `out` is
// left untouched when there is no finished frame.
bool GlesBackend::ReadPixels(Image& out) {
    if (!haveFrame_) return false;
    Image img(size_.x, size_.y, 4);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(img.pixels.size());
    gl.ReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    ctx_.Check("ReadPixels");
    // GL reads from the bottom row up; images run from the top.
    const size_t stride = size_t(size_.x) * 4;
    // Flips the rows: in a picture 3 high, row 0 comes from GL's row 2.
    for (int y = 0; y < size_.y; ++y)
        std::memcpy(img.At(0, y), rows.data() + size_t(size_.y - 1 - y) * stride, stride);
    out = std::move(img);
    return true;
}

} // namespace

// Needs a current GL context. On failure the half-built backend is destroyed, which frees what it
// had made, and the caller gets null.
std::unique_ptr<RenderBackend> CreateGlesBackend(const GlesBackendDef& def) {
    auto backend = std::make_unique<GlesBackend>(def);
    if (!backend->Init()) return nullptr;
    return backend;
}

} // namespace pb
