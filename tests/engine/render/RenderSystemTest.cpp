// The render system's sorting, batching and culling, seen through a backend that records calls.
#include "engine/render/Camera.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

// One recorded draw. The mesh and material are borrowed pointers, good for comparing addresses
// while the scene still holds the objects. The instances are copied, since a span only views
// memory that the caller may reuse after the call returns.
struct Call {
    const Mesh* mesh;
    const Material* material;
    std::vector<InstanceData> instances;
    bool mirrored;
};

// Keeps what the last frame drew. BeginFrame empties `calls` and `views`, so after several frames
// a test sees only the latest one, while `overlayQuads` is not reset there and changes only when
// DrawOverlay runs.
class RecordingBackend final : public RenderBackend {
  public:
    const char* name() const override { return "recording"; }
    glm::ivec2 drawableSize() const override { return {1080, 1920}; }
    void BeginFrame(glm::ivec2) override {
        calls.clear();
        views.clear();
        stats_ = {};
    }
    void BeginView(const ViewSetup& v) override { views.push_back(v); }
    void DrawInstances(const Mesh& mesh, const Material& material, std::span<const InstanceData> instances,
                       bool mirrored) override {
        calls.push_back({&mesh, &material, {instances.begin(), instances.end()}, mirrored});
        ++stats_.drawCalls;
    }
    // A quad is two triangles, so six indices: 12 indices count as 2 quads.
    void DrawOverlay(const DrawList2D& list) override { overlayQuads = list.indices().size() / 6; }
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }

    std::vector<Call> calls;
    std::vector<ViewSetup> views;
    size_t overlayQuads = 0;
};

class RenderSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingBackend>();
        // Take the raw pointer before the move: afterwards `backend` is empty, and the render
        // system owns the object the tests keep inspecting.
        backend_ = backend.get();
        render_ = world_.AddSystem<RenderSystem>(std::move(backend));
        camera_ = AddCamera("Main", 0);
    }
    Camera* AddCamera(const char* name, float depth) {
        GameObject* g = world_.CreateObject(name);
        // The camera looks along +z from z = -10, so objects near the origin are about 10 units
        // ahead and a larger z means farther away.
        g->transform().SetPosition({0, 0, -10});
        auto* c = g->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
    // Returns the renderer so a test can go on to switch it off, move it to another layer or scale
    // its object in the same statement.
    MeshRenderer* Add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat, glm::vec3 at) {
        GameObject* g = world_.CreateObject("Obj");
        g->transform().SetPosition(at);
        return AddMesh(*g, mesh, mat);
    }
    // A fixed step of 1/60 second makes time countable in frames: 30 calls advance the world by
    // half a second.
    void Frame() { world_.Frame(1.0f / 60.0f); }

    // Declared first and therefore destroyed last, after the shared meshes below have dropped
    // their references. The raw pointers that follow are borrowed and not deleted here.
    World world_;
    RecordingBackend* backend_ = nullptr;
    RenderSystem* render_ = nullptr;
    Camera* camera_ = nullptr;
    std::shared_ptr<Mesh> sphere_ = MakeMesh(meshgen::Sphere(0.25f, 12, 6));
    std::shared_ptr<Mesh> box_ = MakeMesh(meshgen::Box());
};

TEST_F(RenderSystemTest, TwoHundredBallsInManyColoursAreOneInstancedCall) {
    auto shared = Material::Lit(glm::vec4(1.0f));
    for (int i = 0; i < 200; ++i) {
        // A grid of 20 columns and 10 rows, with x from -3 to 2.7 and y from -2 to 2.5. It has to
        // fit in the view, because a culled ball would lower the instance count.
        auto* r = Add(sphere_, shared, {float(i % 20) * 0.3f - 3, float(i / 20) * 0.5f - 2, 0});
        // material() gives each renderer a copy of its own, so there are 200 material objects
        // here. They still share one call, which means batching must compare material state
        // without colour, not material addresses.
        r->material().color = glm::vec4(float(i % 2), 0.5f, float(i % 5) / 5, 1);
    }
    Frame();
    ASSERT_EQ(backend_->calls.size(), 1u);
    ASSERT_EQ(backend_->calls[0].instances.size(), 200u);
    // For i = 1 the colour is 1 % 2 = 1 for red and 1 % 5 / 5 = 0.2 for blue.
    EXPECT_EQ(backend_->calls[0].instances[1].color, glm::vec4(1, 0.5f, 0.2f, 1))
        << "colour travels per instance";
}

TEST_F(RenderSystemTest, AMeshBuiltOnFirstUseIsBuiltOnceWhenFirstDrawnAndNeverHeadless) {
    int builds = 0;
    // Both lazy meshes share this builder and its counter, so `builds` is the total over the two.
    auto build = [&builds] {
        ++builds;
        return meshgen::Box();
    };
    auto shown = MakeLazyMesh(build, "shown");
    auto hidden = MakeLazyMesh(build, "hidden");
    auto mat = Material::Lit(glm::vec4(1.0f));
    Add(shown, mat, {0, 0, 0});
    // An inactive object is not queued, so drawing frames must leave its mesh unbuilt.
    Add(hidden, mat, {0, 0, 0})->gameObject().SetActive(false);
    world_.SetRenderingEnabled(false);
    Frame();
    EXPECT_EQ(builds, 0) << "a run that draws nothing builds nothing";
    world_.SetRenderingEnabled(true);
    Frame();
    // The second drawn frame shows that the built mesh is kept: the counter stays at 1. The
    // backend's list still holds one call, because it starts afresh each frame.
    Frame();
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(shown->built());
    EXPECT_FALSE(hidden->built());
    ASSERT_EQ(backend_->calls.size(), 1u);
    EXPECT_EQ(backend_->calls[0].mesh, shown.get());
    // The expected value calls meshgen::Box directly and bypasses the counting lambda, so only the
    // bounds() call on the left raises `builds` from 1 to 2.
    EXPECT_EQ(hidden->bounds().max, meshgen::Box().ComputeBounds().max) << "reading the bounds builds it too";
    EXPECT_EQ(builds, 2);
}

TEST_F(RenderSystemTest, CameraAndRendererListsFollowSwitchingOnOffAndDestroying) {
    auto mat = Material::Lit(glm::vec4(1.0f));
    MeshRenderer* a = Add(box_, mat, {0, 0, 0});
    MeshRenderer* b = Add(box_, mat, {1, 0, 0});
    // The lists are checked without running a frame: they have to be right as soon as a component
    // is switched, not at the next update.
    EXPECT_EQ(render_->renderers(), (std::vector<Renderer*>{a, b}));
    a->gameObject().SetActive(false);
    b->SetEnabled(false);
    EXPECT_TRUE(render_->renderers().empty());
    // A renderer that comes back joins the end of the list. With `b` switched on before `a`, the
    // order becomes b, a, although `a` was created first.
    b->SetEnabled(true);
    a->gameObject().SetActive(true);
    EXPECT_EQ(render_->renderers(), (std::vector<Renderer*>{b, a}));
    // Destroying the object takes its renderer off the list at once, so the following frame can't
    // reach a dead pointer and draws the one box left.
    world_.Destroy(&b->gameObject());
    EXPECT_EQ(render_->renderers(), (std::vector<Renderer*>{a}));
    Frame();
    ASSERT_EQ(backend_->calls.size(), 1u);
    EXPECT_EQ(backend_->calls[0].instances.size(), 1u);

    Camera* second = AddCamera("Second", 1);
    EXPECT_EQ(render_->cameras(), (std::vector<Camera*>{camera_, second}));
    second->SetEnabled(false);
    EXPECT_EQ(render_->cameras(), (std::vector<Camera*>{camera_}));
}

TEST_F(RenderSystemTest, TheMainCameraIsTheFirstTaggedOneInTheHierarchy) {
    EXPECT_EQ(Camera::Main(world_), nullptr) << "no camera is tagged yet";
    // Same depth as the fixture's camera, so depth can't decide which of the two is the main one.
    Camera* later = AddCamera("Later", 0);
    later->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(world_), later);
    camera_->gameObject().SetActive(false);
    camera_->gameObject().SetTag("MainCamera");
    camera_->gameObject().SetActive(true); // switched on after `later`, but first in the hierarchy
    EXPECT_EQ(Camera::Main(world_), camera_);
    // A disabled camera doesn't count even with the tag, so the choice falls to the next tagged
    // one.
    camera_->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world_), later);
}

TEST(RenderSystemLists, ASystemAddedLateFindsWhatIsAlreadyOn) {
    World world;
    GameObject* g = world.CreateObject("cam");
    auto* cam = g->AddComponent<Camera>();
    auto* off = world.CreateObject("off")->AddComponent<MeshRenderer>();
    off->SetEnabled(false);
    auto* on = world.CreateObject("on")->AddComponent<MeshRenderer>();
    // Added after the components were switched on, so it can't have seen that happen and has to
    // gather them from the world itself. The disabled renderer must stay out, while the enabled
    // one is listed even though no mesh was set on it.
    auto* render = world.AddSystem<RenderSystem>();
    EXPECT_EQ(render->cameras(), (std::vector<Camera*>{cam}));
    EXPECT_EQ(render->renderers(), (std::vector<Renderer*>{on}));
}

TEST_F(RenderSystemTest, DifferentMeshesOrMaterialStatesSplitCalls) {
    auto red = Material::Lit(glm::vec4(1, 0, 0, 1));
    auto shiny = Material::Lit(glm::vec4(1, 0, 0, 1));
    // Same colour as `red`, so specular alone must be enough to keep the two apart.
    shiny->specular = 1.0f;
    auto tex = Material::Lit(glm::vec4(1.0f), MakeTexture(Image(2, 2)));
    // Interleaved on purpose: sorting must bring equal ones together.
    for (int i = 0; i < 3; ++i) {
        Add(sphere_, red, {float(i), 0, 0});
        Add(box_, red, {float(i), 1, 0});
        Add(sphere_, shiny, {float(i), 2, 0});
        Add(sphere_, tex, {float(i), -1, 0});
    }
    Frame();
    // Twelve objects form four groups: sphere with red, box with red, sphere with shiny and sphere
    // with texture. Drawn in the order of adding, no two neighbours would match and there would be
    // 12 calls.
    ASSERT_EQ(backend_->calls.size(), 4u);
    for (const auto& c : backend_->calls)
        EXPECT_EQ(c.instances.size(), 3u);
}

TEST_F(RenderSystemTest, BlendedObjectsDrawAfterOpaqueFromBackToFront) {
    auto glass = Material::Lit(glm::vec4(1, 1, 1, 0.5f));
    glass->transparent = true;
    auto solid = Material::Lit(glm::vec4(1.0f));
    Add(sphere_, glass, {0, 0, 0});
    // Added out of depth order, so neither the order of adding nor its reverse gives the expected
    // result. Seen from z = -10 the three glass spheres are about 10, 18 and 13 units away.
    Add(sphere_, glass, {0.1f, 0, 8});
    Add(sphere_, solid, {0, 1, 0});
    Add(sphere_, glass, {0.2f, 0, 3});
    Frame();
    ASSERT_FALSE(backend_->calls.empty());
    EXPECT_EQ(backend_->calls.front().material, solid.get());
    // Flattening the instances of all glass calls checks the drawing order without fixing how many
    // calls the blended spheres take. Column 3 of the model matrix holds the translation.
    std::vector<float> z;
    for (const auto& c : backend_->calls)
        if (c.material == glass.get())
            for (const auto& inst : c.instances)
                z.push_back(inst.model[3].z);
    EXPECT_EQ(z, (std::vector<float>{8, 3, 0}));
}

TEST_F(RenderSystemTest, SortingOrderComesBeforeDistanceForBlendedObjects) {
    auto glass = Material::Unlit(glm::vec4(1, 1, 1, 0.5f));
    glass->transparent = true;
    Add(sphere_, glass, {0, 0, 0})->sortingOrder = 5; // near, but drawn last
    Add(sphere_, glass, {0, 0, 6});
    Frame();
    std::vector<float> z;
    for (const auto& c : backend_->calls)
        for (const auto& inst : c.instances)
            z.push_back(inst.model[3].z);
    EXPECT_EQ(z, (std::vector<float>{6, 0}));
}

TEST_F(RenderSystemTest, OnlyVisibleActiveEnabledObjectsOnDrawnLayersAreQueued) {
    auto mat = Material::Lit(glm::vec4(1.0f));
    // The first sphere is the plain visible case. Of the rest, all but the one on layer 5 fail a
    // single condition each, so a broken check shows up as a wrong instance count.
    Add(sphere_, mat, {0, 0, 0});
    Add(sphere_, mat, {0, 0, -20});  // behind the camera
    Add(sphere_, mat, {50, 0, 0});   // far off to the side
    Add(sphere_, mat, {0, 0, 5000}); // beyond the far plane
    Add(sphere_, mat, {1, 0, 0})->gameObject().SetActive(false);
    Add(sphere_, mat, {-1, 0, 0})->SetEnabled(false);
    Add(sphere_, mat, {0, 1, 0})->gameObject().SetLayer(5);
    Add(sphere_, mat, {0, -1, 0})->gameObject().SetLayer(6);
    // Clears bit 6 and leaves the other bits set, so layer 5 is drawn and layer 6 is not.
    camera_->cullingMask = ~(1u << 6);
    Frame();
    ASSERT_EQ(backend_->calls.size(), 1u);
    EXPECT_EQ(backend_->calls[0].instances.size(), 2u) << "the one at the origin and the one on layer 5";
}

TEST_F(RenderSystemTest, MirroredObjectsGetTheirOwnCall) {
    auto mat = Material::Lit(glm::vec4(1.0f));
    Add(box_, mat, {0, 0, 0});
    // One negative axis makes the determinant negative and flips the triangle winding. The
    // `mirrored` flag covers a whole call, so this box can't be batched with the plain one.
    Add(box_, mat, {1, 0, 0})->transform().SetLocalScale({-1, 1, 1});
    Frame();
    ASSERT_EQ(backend_->calls.size(), 2u);
    // Asks for one call of each kind and leaves their order open.
    EXPECT_NE(backend_->calls[0].mirrored, backend_->calls[1].mirrored);
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndInactiveOnesNot) {
    Camera* overlayCam = AddCamera("Overlay", 5);
    Camera* background = AddCamera("Background", -5);
    overlayCam->clearFlags = CameraClear::Depth;
    background->backgroundColor = glm::vec4(0.1f, 0.2f, 0.3f, 1);
    // Its depth of 1 would put it between the main camera at 0 and the overlay at 5, so drawing it
    // would show up as a fourth view.
    AddCamera("Off", 1)->gameObject().SetActive(false);
    Frame();
    ASSERT_EQ(backend_->views.size(), 3u);
    // The views should come out at depths -5, 0 and 5. The first is recognised by its background
    // colour and the last by its clear mode.
    EXPECT_EQ(backend_->views[0].clearColor, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(backend_->views[2].clear, CameraClear::Depth);
}

TEST_F(RenderSystemTest, OwnMaterialIsACopyTheSharedOneStaysUntouched) {
    auto shared = Material::Lit(glm::vec4(1.0f));
    auto* a = Add(sphere_, shared, {0, 0, 0});
    auto* b = Add(sphere_, shared, {1, 0, 0});
    EXPECT_FALSE(a->hasOwnMaterial());
    // The first call to material() makes the copy, and later calls return that same object. From
    // then on sharedMaterial() no longer returns the material that was passed in, until
    // SetSharedMaterial puts it back and drops the copy.
    Material& own = a->material();
    own.color = glm::vec4(1, 0, 0, 1);
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_EQ(&a->material(), &own) << "made once";
    EXPECT_EQ(shared->color, glm::vec4(1.0f));
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_NE(a->sharedMaterial(), shared);
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());
}

TEST_F(RenderSystemTest, OverlayIsDrawnOnceAndClearedEachFrame) {
    // Drawn directly into the list, so it lasts for one frame. The subscriber below draws again
    // every frame, which gives 1 + 1 = 2 quads in the first frame and 1 in the second.
    render_->overlay().RoundedRect({0, 0, 10, 10}, 2, glm::vec4(1.0f));
    int calls = 0;
    render_->OnDrawOverlay.Subscribe([&](DrawList2D& list) {
        ++calls;
        list.Sprite({0, 0, 5, 5}, nullptr);
    });
    Frame();
    EXPECT_EQ(backend_->overlayQuads, 2u);
    EXPECT_TRUE(render_->overlay().empty());
    Frame();
    EXPECT_EQ(backend_->overlayQuads, 1u);
    EXPECT_EQ(calls, 2);
}

TEST_F(RenderSystemTest, TextMeshBuildsGlyphQuadsAndRebuildsOnlyOnChange) {
    if (!Font::Default(false)) GTEST_SKIP() << "DejaVu Sans not found";
    auto* text = world_.CreateObject("Text")->AddComponent<TextMesh>();
    text->text = "Hi 5";
    Frame();
    ASSERT_EQ(backend_->calls.size(), 1u);
    // The same pointer is read after later frames, so the text has to be rebuilt inside this mesh,
    // with a raised version, and not replaced by a new one.
    const Mesh* mesh = backend_->calls[0].mesh;
    EXPECT_EQ(mesh->data().vertexCount(), 3u * 4u) << "the space has no quad";
    EXPECT_EQ(backend_->calls[0].material->shading, Shading::Text);
    const uint64_t version = mesh->version();
    text->color = glm::vec4(1, 0, 0, 1);
    Frame();
    EXPECT_EQ(mesh->version(), version) << "colour changes need no new mesh";
    text->text = "Hi 50";
    Frame();
    EXPECT_GT(mesh->version(), version);
    // Centred on the object both ways.
    const Bounds b = mesh->bounds();
    EXPECT_NEAR(b.center().x, 0, 0.1f);
    EXPECT_NEAR(b.center().y, 0, 0.2f);
}

// Adds a helper for emitters to the render fixture, with the same camera and recording backend.
// Each live particle arrives there as one instance.
class ParticleTest : public RenderSystemTest {
  protected:
    ParticleSystem* Make(ParticleDef def) {
        GameObject* g = world_.CreateObject("Burst");
        auto* p = g->AddComponent<ParticleSystem>();
        // Set before the first Frame, the one in which the burst appears. The definition is taken
        // by value, so a test can change its own copy and reuse it for the next emitter.
        p->def = std::move(def);
        return p;
    }
};

TEST_F(ParticleTest, BurstLivesItsLifetimeAndDrawsInOneCall) {
    ParticleDef def;
    def.burstCount = 30;
    // Equal minimum and maximum take chance out of the lifetime, so all 30 particles expire
    // together.
    def.lifetimeMin = def.lifetimeMax = 0.5f;
    auto* p = Make(def);
    Frame();
    EXPECT_EQ(p->particleCount(), 30u);
    ASSERT_EQ(backend_->calls.size(), 1u);
    EXPECT_EQ(backend_->calls[0].instances.size(), 30u);
    // 35 more steps of 1/60 second are about 0.58 seconds, just past the lifetime of 0.5.
    for (int i = 0; i < 35; ++i)
        Frame();
    EXPECT_EQ(p->particleCount(), 0u);
}

TEST_F(ParticleTest, RateEmitsForItsDurationThenStops) {
    ParticleDef def;
    def.burstCount = 0;
    def.rate = 60;
    def.duration = 1.0f;
    // Far longer than the two seconds simulated, so no particle dies and the live count equals the
    // number emitted: 60 a second for 1 second. The tolerance of 2 allows for rounding at frame
    // edges.
    def.lifetimeMin = def.lifetimeMax = 10;
    auto* p = Make(def);
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_NEAR(float(p->particleCount()), 60.0f, 2.0f);
    EXPECT_FALSE(p->isEmitting());
}

TEST_F(ParticleTest, SameSeedSameMotion) {
    ParticleDef def;
    def.seed = 42;
    def.coneAngle = 90;
    Make(def);
    Make(def);
    def.seed = 43;
    // Lifted by 3 so its particles can be told from the twins' by height. The split at y = 1.5
    // lies halfway between the two starting points.
    Make(def)->transform().SetPosition({0, 3, 0});
    for (int i = 0; i < 10; ++i)
        Frame();
    std::vector<glm::vec3> twins, other;
    for (const auto& c : backend_->calls)
        for (const auto& inst : c.instances)
            (inst.model[3].y > 1.5f ? other : twins).push_back(glm::vec3(inst.model[3]));
    // The pairwise loop below reads i + 1, so an odd count would run past the end. This stops the
    // test first.
    ASSERT_EQ(twins.size(), 2 * other.size());
    // Every particle of one twin has its double in the other.
    std::sort(twins.begin(), twins.end(), [](auto& x, auto& y) { return x.x < y.x; });
    for (size_t i = 0; i < twins.size(); i += 2)
        EXPECT_EQ(twins[i], twins[i + 1]);
    for (auto& p : other)
        p.y -= 3;
    std::sort(other.begin(), other.end(), [](auto& x, auto& y) { return x.x < y.x; });
    EXPECT_NE(other[0], twins[0]) << "another seed, another spray";
}

TEST_F(ParticleTest, ObjectRemovesItselfWhenDoneIfAsked) {
    ParticleDef def;
    def.burstCount = 5;
    def.lifetimeMin = def.lifetimeMax = 0.2f;
    def.destroyWhenDone = true;
    // A handle turns false once its object is destroyed, where a raw pointer would be left
    // dangling. The 30 frames last 0.5 seconds, well past the lifetime of 0.2.
    Handle<GameObject> object(&Make(def)->gameObject());
    def.destroyWhenDone = false;
    Handle<GameObject> keeper(&Make(def)->gameObject());
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FALSE(object);
    EXPECT_TRUE(keeper);
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheirObject) {
    ParticleDef def;
    def.burstCount = 1;
    // Without speed or gravity the particle stays where it was emitted, so its x shows only
    // whether it follows the object.
    def.speedMin = def.speedMax = 0;
    def.gravity = glm::vec3(0.0f);
    def.lifetimeMin = def.lifetimeMax = 5;
    def.worldSpace = false;
    auto* local = Make(def);
    def.worldSpace = true;
    auto* fixed = Make(def);
    // Both particles must be emitted at the origin before the objects move. Afterwards the local
    // one is drawn at x = 2 and the world-space one stays at 0.
    Frame();
    local->transform().SetPosition({2, 0, 0});
    fixed->transform().SetPosition({2, 0, 0});
    Frame();
    std::vector<float> xs;
    for (const auto& c : backend_->calls)
        for (const auto& i : c.instances)
            xs.push_back(i.model[3].x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 2}));
}

TEST(RenderSystemHeadless, NullBackendCountsTheSameCalls) {
    World world;
    // Without a backend argument the system falls back to the null one. Culling and batching still
    // run, so the counters show one call with three instances, but there are no pixels for a
    // screenshot.
    auto* render = world.AddSystem<RenderSystem>();
    EXPECT_STREQ(render->backend().name(), "null");
    EXPECT_EQ(render->viewportSize(), glm::ivec2(1080, 1920));
    world.CreateObject("Cam")->AddComponent<Camera>()->transform().SetPosition({0, 0, -5});
    auto mesh = MakeMesh(meshgen::Box());
    auto mat = Material::Lit(glm::vec4(1.0f));
    for (int i = 0; i < 3; ++i)
        AddMesh(*world.CreateObject("Box"), mesh, mat);
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(render->stats().drawCalls, 1);
    EXPECT_EQ(render->stats().instances, 3);
    EXPECT_FALSE(render->Screenshot("/tmp/never-written.png"));
}

} // namespace
} // namespace pb
