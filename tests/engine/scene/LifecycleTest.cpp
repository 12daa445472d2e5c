/*
 * Steps a World by hand and checks which component hooks run, in which order and in which frame.
 * The fixture's tests attach Recorders whose hooks append "id.Hook" lines to one shared log; a
 * test then advances frames, takes the log and compares it, usually as an exact sequence. Calls
 * made between frames matter as much as the frames, because some hooks fire inside AddComponent,
 * SetActive or Destroy and others wait for the next Frame. The plain tests at the end use no log
 * fixture and check transforms, scene loading and the resource store by their resulting state.
 */
#include "engine/scene/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pb;

namespace {

// Points at the running test's log, and is null outside a test. TearDown clears it before the
// fixture's members are destroyed, so a hook that runs while the World goes away writes nothing.
std::vector<std::string>* g_log = nullptr;

struct Recorder : Component {
    std::string id;
    // Runs after the "Update" line is logged, so lines caused by the hook follow the owner's own
    // line.
    std::function<void(Recorder&)> onUpdate;
    explicit Recorder(std::string n) : id(std::move(n)) {}
    void Say(const char* what) {
        if (g_log) g_log->push_back(id + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override {
        Say("Update");
        if (auto f = onUpdate) f(*this); // a copy: the hook may clear itself
    }
    void LateUpdate() override { Say("LateUpdate"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    // The expected lists hold one FixedUpdate for a frame of this length; another length could
    // change that count.
    void Step() { world.Frame(1.0f / 60.0f); }
    // Empties the log as it returns it, so the next check sees just what happened since this call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
    World world;
};

using Lines = std::vector<std::string>;

} // namespace

// Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first frame
// and comes ahead of that frame's FixedUpdate.
TEST_F(Lifecycle, FirstFrameRunsStartBeforeFixedUpdateAndUpdate) {
    world.CreateObject("a")->AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

// A component added to an inactive object does not even get Awake, and a whole frame passes
// without a call. The three switches then log one Awake but two OnEnable lines.
TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject* g = world.CreateObject("a");
    g->SetActive(false);
    g->AddComponent<Recorder>("a");
    Step();
    EXPECT_TRUE(Take().empty());
    g->SetActive(true);
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    auto* a = world.CreateObject("a")->AddComponent<Recorder>("a");
    Step();
    Take();
    a->onUpdate = [&](Recorder& self) {
        // Without this the hook would create another "b" in the second step too.
        self.onUpdate = nullptr;
        world.CreateObject("b")->AddComponent<Recorder>("b");
    };
    Step();
    // b wakes in the middle of a's Update but has not started, so it gets no LateUpdate in this
    // frame.
    EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    Step();
    // b.Start comes before even a.FixedUpdate. After that a phase finishes for both objects before
    // the next phase begins.
    EXPECT_EQ(Take(), (Lines{"b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                             "b.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyedDuringAnotherUpdateGetsNoFurtherCallsAndIsFreedAtEndOfFrame) {
    auto* a = world.CreateObject("a")->AddComponent<Recorder>("a");
    GameObject* bObj = world.CreateObject("b");
    bObj->AddComponent<Recorder>("b");
    Step();
    Take();
    Handle<GameObject> bh(bObj);
    a->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        world.Destroy(bObj);
        EXPECT_FALSE(bh); // reads as absent immediately
        EXPECT_EQ(world.Find("b"), nullptr);
    };
    // Two objects here, one after the step: Destroy hides b at once, but the memory goes at the
    // end of the frame.
    const size_t before = world.liveObjectCount();
    Step();
    // b had its FixedUpdate before a's Update destroyed it. OnDisable is logged from inside
    // Destroy, hence ahead of a.LateUpdate, while OnDestroy waits until LateUpdate is over.
    EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.OnDisable", "a.LateUpdate",
                             "b.OnDestroy"}));
    EXPECT_EQ(world.liveObjectCount(), before - 1);
}

// The two passes run in opposite directions: OnDisable goes from the parent down, at once, and
// OnDestroy from the deepest child up, at the end of the frame.
TEST_F(Lifecycle, DestroyFreesChildrenFirst) {
    GameObject* parent = world.CreateObject("p");
    parent->AddComponent<Recorder>("p");
    GameObject* child = world.CreateObject("c", parent);
    child->AddComponent<Recorder>("c");
    world.CreateObject("g", child)->AddComponent<Recorder>("g");
    Take();
    world.Destroy(parent);
    EXPECT_EQ(Take(), (Lines{"p.OnDisable", "c.OnDisable", "g.OnDisable"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"g.OnDestroy", "c.OnDestroy", "p.OnDestroy"}));
    EXPECT_EQ(world.liveObjectCount(), 0u);
}

TEST_F(Lifecycle, HandlesIntoADestroyedObjectsSubtreeReadAsAbsentAtOnce) {
    GameObject* parent = world.CreateObject("p");
    GameObject* child = world.CreateObject("c", parent);
    GameObject* grandchild = world.CreateObject("g", child);
    GameObject* sibling = world.CreateObject("s");
    Handle<GameObject> hc(child), hg(grandchild), hs(sibling);
    Handle<Recorder> hcComp(child->AddComponent<Recorder>("c")), hgComp(grandchild->AddComponent<Recorder>("g"));
    world.Destroy(parent);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hcComp);
    EXPECT_FALSE(hgComp);
    EXPECT_TRUE(hs) << "only the destroyed subtree";
    // Reading through the raw pointers is valid just until the next Step frees the objects; after
    // it the test asks the handle alone.
    EXPECT_TRUE(child->destroyed() && grandchild->destroyed()) << "still in memory until the end of the frame";
    Step();
    EXPECT_FALSE(hg);
}

// b is destroyed while the end-of-frame pass is already running a's OnDestroy. One step must free
// both, so the pass has to pick up work added during it. The test looks for b's line without
// fixing its place in the order.
TEST_F(Lifecycle, DestroyInsideOnDestroyIsHandledInTheSameEndOfFrame) {
    GameObject* a = world.CreateObject("a");
    auto* ra = a->AddComponent<Recorder>("a");
    GameObject* b = world.CreateObject("b");
    b->AddComponent<Recorder>("b");
    struct Chain : Component {
        GameObject* next;
        explicit Chain(GameObject* n) : next(n) {}
        void OnDestroy() override { world().Destroy(next); }
    };
    a->AddComponent<Chain>(b);
    (void)ra;
    Step();
    Take();
    world.Destroy(a);
    Step();
    const Lines l = Take();
    EXPECT_NE(std::find(l.begin(), l.end(), "b.OnDestroy"), l.end());
    EXPECT_EQ(world.liveObjectCount(), 0u);
}

// The child's own flag stays true when its parent is switched off; its state in the hierarchy is
// what stops its calls and hides it from the tag search.
TEST_F(Lifecycle, DeactivatingParentDisablesChildrenAndFindSkipsThem) {
    GameObject* p = world.CreateObject("p");
    GameObject* c = world.CreateObject("c", p);
    c->SetTag("Pot");
    c->AddComponent<Recorder>("c");
    EXPECT_EQ(world.FindWithTag("Pot"), c);
    Take();
    p->SetActive(false);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(world.FindWithTag("Pot"), nullptr);
    EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

// Enabling again brings OnEnable and the frame hooks back, but no second Awake or Start.
TEST_F(Lifecycle, DisabledComponentIsSkippedUntilReenabled) {
    auto* a = world.CreateObject("a")->AddComponent<Recorder>("a");
    Step();
    Take();
    a->SetEnabled(false);
    Step();
    EXPECT_EQ(Take(), (Lines{"a.OnDisable"}));
    a->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Transform, ReparentKeepsOrResetsWorldPlacement) {
    World world;
    GameObject* p = world.CreateObject("p");
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    GameObject* c = world.CreateObject("c");
    c->transform().SetPosition({10, 1, 0});

    // The parent stands at (10,0,0), turned 90 degrees about z. The child is (0,1,0) away from it
    // in world space, and turning that back by 90 degrees gives the local position (1,0,0).
    c->transform().SetParent(&p->transform(), true);
    EXPECT_NEAR(glm::distance(c->transform().position(), glm::vec3(10, 1, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(c->transform().localPosition(), glm::vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_EQ(p->transform().Find("c"), &c->transform());

    p->transform().SetLocalPosition({20, 0, 0}); // the child follows its parent
    EXPECT_NEAR(glm::distance(c->transform().position(), glm::vec3(20, 1, 0)), 0, 1e-5);

    c->transform().SetParent(nullptr, false); // keeps local values as world values
    EXPECT_NEAR(glm::distance(c->transform().position(), glm::vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_EQ(p->transform().childCount(), 0u);
}

// The child was never switched off itself, so leaving the inactive parent makes it active again.
TEST(Transform, ReparentIntoInactiveParentDeactivates) {
    World world;
    GameObject* p = world.CreateObject("p");
    p->SetActive(false);
    GameObject* c = world.CreateObject("c");
    c->transform().SetParent(&p->transform());
    EXPECT_FALSE(c->activeInHierarchy());
    c->transform().SetParent(nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
}

TEST(SceneLoading, BuildsAtEndOfALaterFrameAndNotifies) {
    World world;
    // Returning false tells the World that there is no such scene, and then OnSceneLoaded is not
    // raised.
    world.SetSceneBuilder([](World& w, Scene& s) {
        if (s.name() != "Level_1") return false;
        // Passing the scene makes the object part of it, which is why unloading the scene removes
        // the object.
        w.CreateObject("root", nullptr, &s)->SetTag("BallGameScene");
        return true;
    });
    std::vector<std::string> loaded;
    world.OnSceneLoaded.Subscribe([&](Scene& s) { loaded.push_back(s.name()); });
    struct Requester : Component {
        void Update() override {
            // Asked for once; without the flag, later frames would request the scene again.
            if (!asked) world().LoadSceneAsync("Level_1");
            asked = true;
        }
        bool asked = false;
    };
    world.CreateObject("loader")->AddComponent<Requester>();
    world.Frame(1 / 60.0f); // requested during this frame's Update: not built in the same frame
    EXPECT_TRUE(loaded.empty());
    world.Frame(1 / 60.0f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Level_1"}));
    EXPECT_NE(world.FindWithTag("BallGameScene"), nullptr);

    // Requested between frames, so a single frame is enough to unload, unlike the load requested
    // from within Update.
    world.UnloadSceneAsync("Level_1");
    world.Frame(1 / 60.0f);
    EXPECT_EQ(world.FindScene("Level_1"), nullptr);
    EXPECT_EQ(world.FindWithTag("BallGameScene"), nullptr);

    // Two frames give the request time to be handled, and the count staying at 1 shows that
    // nothing was announced.
    world.LoadSceneAsync("Missing");
    world.Frame(1 / 60.0f);
    world.Frame(1 / 60.0f);
    EXPECT_EQ(loaded.size(), 1u);
}

// The second Get returns the stored value without calling the loader. Asking for an int entry as
// float gives null, as does an unknown name.
TEST(Resources, LoaderRunsOnceAndTypeMismatchReadsNull) {
    Resources r;
    int loads = 0;
    r.RegisterLoader<int>("n", [&] {
        ++loads;
        return std::make_shared<int>(7);
    });
    EXPECT_EQ(*r.Get<int>("n"), 7);
    EXPECT_EQ(*r.Get<int>("n"), 7);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(r.Get<float>("n"), nullptr);
    EXPECT_EQ(r.Get<int>("absent"), nullptr);
}
