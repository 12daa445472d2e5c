/*
 * Runs the game frame by frame and controls when objects, components and scenes come to life and
 * are freed. Destroy calls only mark and queue; the memory goes in FreeDestroyed, at the end of
 * the frame or on teardown, so pointers used within a frame are not freed in the middle of a walk.
 * Components sit in a flat list of raw pointers that Walk visits for the update callbacks, once
 * RunStarts has started them. Scene loads and unloads are likewise put off to EndOfFrame.
 */
#include "engine/scene/World.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace pb {

World::World() : dateTime_(std::make_shared<SystemDateTimeSource>()), random_(std::make_unique<Random>(1)) {
    activeScene_ = &CreateScene("Main");
    activeScene_->loaded_ = true;
}

// Objects go through the normal destroy path first, so that OnDestroy runs while scenes and
// systems still exist.
World::~World() {
    tearingDown_ = true;
    for (auto& s : scenes_)
        for (auto& r : s->roots_)
            if (r && !r->destroyed_) Destroy(r.get());
    FreeDestroyed();
    scenes_.clear();
    systems_.clear();
}

const DateTimeSource& World::dateTime() const { return *dateTime_; }
void World::SetDateTimeSource(std::shared_ptr<DateTimeSource> source) {
    if (source) dateTime_ = std::move(source);
}
Random& World::random() { return *random_; }
void World::Reseed(uint64_t seed) { random_ = std::make_unique<Random>(seed); }

GameObject* World::CreateObject(std::string name, GameObject* parent, Scene* scene) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    ++hierarchyVersion_;
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(obj));
    } else {
        // The `scene` argument counts only for roots; a child takes its parent's scene.
        raw->scene_ = scene ? scene : activeScene_;
        raw->scene_->roots_.push_back(std::move(obj));
    }
    raw->UpdateActiveInHierarchy();
    return raw;
}

// The object stays in its owner's list until FreeDestroyed, which lets callers loop over roots
// while destroying them. The flag keeps it from being queued twice.
void World::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    ++hierarchyVersion_;
    object->destroyed_ = true;
    object->UpdateActiveInHierarchy();
    object->MarkDestroyed();
    destroyQueue_.push_back(object);
}

void World::Destroy(GameObject* object, float seconds) {
    if (!object || object->destroyed_) return;
    if (seconds <= 0) {
        Destroy(object);
        return;
    }
    // Holding a handle lets the object die earlier by other means. Asked at time 10 with 2.5
    // seconds, it goes in the first frame whose time reaches 12.5.
    timedDestroys_.push_back({Handle<GameObject>(object), clock_.time() + seconds});
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    ++hierarchyVersion_;
    routines_.KillOwner(c);
    // Disabled before destroyed_ is set, and only if it had been enabled.
    if (c->enabledCalled_) c->owner_->DisableComponent(*c);
    c->destroyed_ = true;
    c->InvalidateSlot();
    componentDestroyQueue_.push_back(c);
}

namespace {
template <typename F>
void VisitLive(const GameObject& g, F&& f) {
    // A destroyed object hides its whole subtree; parents are visited before their children.
    if (g.destroyed()) return;
    f(g);
    for (auto& ch : g.children()) VisitLive(*ch, f);
}
} // namespace

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    for (auto& s : scenes_)
        for (auto& r : s->roots_) {
            if (found) return found;
            VisitLive(*r, [&](const GameObject& g) {
                // The visitor cannot stop early within one root, so `!found` keeps the first match
                // from being overwritten.
                if (!found && g.activeInHierarchy() && g.tag() == tag) found = const_cast<GameObject*>(&g);
            });
        }
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& s : scenes_)
        for (auto& r : s->roots_)
            VisitLive(*r, [&](const GameObject& g) {
                if (g.activeInHierarchy() && g.tag() == tag) out.push_back(const_cast<GameObject*>(&g));
            });
    return out;
}

// For "A/B/C" the root must be named "A" and "B/C" is looked up below it. When that fails, later
// roots of the same name are tried. Inactive roots match too.
GameObject* World::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& s : scenes_)
        for (auto& r : s->roots_) {
            if (r->destroyed_ || r->name_ != head) continue;
            if (slash == std::string_view::npos) return r.get();
            if (GameObject* g = r->Find(path.substr(slash + 1))) return g;
        }
    return nullptr;
}

Scene& World::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    return *scenes_.back();
}

Scene* World::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name_ == name && !s->unloading_) return s.get();
    return nullptr;
}

void World::LoadSceneAsync(std::string name) { pendingLoads_.push_back({std::move(name), clock_.frameCount()}); }

void World::UnloadSceneAsync(std::string_view name) {
    Scene* s = FindScene(name);
    if (!s || s == activeScene_) return;
    // Hides the scene from FindScene at once, so a second unload request for it does nothing.
    s->unloading_ = true;
    for (auto& r : s->roots_) Destroy(r.get());
    pendingUnloads_.emplace_back(name);
}

void World::Register(Component& c) {
    c.listIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(&c);
}

void World::Unregister(Component& c) {
    if (c.listIndex_ >= 0 && static_cast<size_t>(c.listIndex_) < behaviours_.size() &&
        behaviours_[c.listIndex_] == &c) {
        // Leaves a hole instead of erasing, because a running Walk and the other components'
        // listIndex_ depend on positions staying put. EndOfFrame closes the holes.
        behaviours_[c.listIndex_] = nullptr;
        behavioursHaveHoles_ = true;
    }
    c.listIndex_ = -1;
}

void World::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(Handle<Component>(&c));
}

void World::RunStarts() {
    std::vector<Handle<Component>> queue;
    // Components queued by a Start below land in the fresh list and wait for the next RunStarts.
    queue.swap(startQueue_);
    for (auto& h : queue) {
        Component* c = h.Get();
        if (!c) continue;
        c->startQueued_ = false;
        // One disabled before its start is skipped with startQueued_ cleared, so it can be queued
        // again.
        if (c->started_ || !c->enabledCalled_) continue;
        c->started_ = true;
        c->Start();
    }
}

template <typename F>
void World::Walk(F&& f) {
    // The count is taken up front, so components registered during the walk are left out; indexing
    // survives the vector reallocating.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && c->enabledCalled_ && c->started_) f(*c);
    }
}

void World::Frame(float realSeconds) {
    clock_.BeginFrame(realSeconds);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnInput();

    // Starts run here so new components can take part in the fixed steps, and again before Update
    // for those added since.
    RunStarts();
    const double fixed = clock_.fixedDeltaTime;
    fixedAccumulator_ += clock_.deltaTime();
    int steps = 0;
    // The small tolerance stops rounding from delaying a due step. With a step of 0.02 and 0.05
    // accumulated, two steps run and 0.01 carries over.
    while (fixedAccumulator_ + 1e-7 >= fixed && steps < clock_.maxFixedStepsPerFrame) {
        Walk([](Component& c) { c.FixedUpdate(); });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnFixedStep(clock_.fixedDeltaTime);
        fixedAccumulator_ -= fixed;
        ++steps;
    }
    // The tolerance can leave the remainder slightly below zero.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    if (fixedAccumulator_ > fixed) fixedAccumulator_ = fixed; // a long hitch is not caught up

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnPointer();

    RunStarts();
    Walk([](Component& c) { c.Update(); });
    routines_.Tick();
    Walk([](Component& c) { c.LateUpdate(); });

    for (size_t i = 0; i < timedDestroys_.size(); ++i) {
        if (clock_.time() < timedDestroys_[i].at) continue;
        Destroy(timedDestroys_[i].object.Get());
        timedDestroys_[i].object.Reset();
    }
    // Drops the entries just carried out and those whose object died in some other way.
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.object.IsSet() || !t.object; });

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnLateFrame(clock_.deltaTime());
    if (rendering_)
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnRender();

    EndOfFrame();
}

// Returns the address of the owning pointer itself, so callers can move from it or reset it; null
// when the list does not hold the object.
std::unique_ptr<GameObject>* World::FindOwnerSlot(GameObject& g) {
    auto& list = g.parent_ ? g.parent_->children_ : g.scene_->roots_;
    for (auto& p : list)
        if (p.get() == &g) return &p;
    return nullptr;
}

// Children come before the object's own components. Clearing awoken_ before the call limits
// OnDestroy to once per component, and those never awoken get none.
void World::CallOnDestroy(GameObject& g) {
    for (size_t i = 0; i < g.children_.size(); ++i) CallOnDestroy(*g.children_[i]);
    for (size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.awoken_) {
            c.awoken_ = false;
            c.OnDestroy();
        }
    }
}

void World::FreeDestroyed() {
    // OnDestroy may destroy more things, so batches are swapped out and the loop repeats until
    // both queues are empty. Components go first, while their owners still exist.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
            GameObject* owner = c->owner_;
            auto& list = owner->components_;
            for (auto& p : list)
                if (p.get() == c) {
                    p->ReleaseSlot();
                    p.reset();
                }
            std::erase_if(list, [](auto& p) { return !p; });
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        // The whole batch gets its callbacks before any object in it is freed.
        for (GameObject* g : objs) CallOnDestroy(*g);
        for (GameObject* g : objs) {
            std::unique_ptr<GameObject>* slot = FindOwnerSlot(*g);
            if (!slot) continue;
            auto& list = g->parent_ ? g->parent_->children_ : g->scene_->roots_;
            slot->reset();
            std::erase_if(list, [](auto& p) { return !p; });
        }
    }
}

void World::EndOfFrame() {
    FreeDestroyed();

    if (!pendingUnloads_.empty()) {
        // Relies on FreeDestroyed above having emptied the root lists of unloading scenes.
        std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) { return s->unloading_ && s->roots_.empty(); });
        pendingUnloads_.clear();
    }

    if (!pendingLoads_.empty()) {
        std::vector<PendingLoad> ready, waiting;
        // A load requested at frame count 7 waits while the count is 7 and is built once it is 8
        // or more.
        for (auto& p : pendingLoads_) (clock_.frameCount() > p.requestFrame ? ready : waiting).push_back(p);
        // Swapped before building, so loads requested by the builder or by listeners join the live
        // list and are kept.
        pendingLoads_.swap(waiting);
        for (auto& p : ready) {
            Scene& scene = CreateScene(p.name);
            const bool ok = sceneBuilder_ && sceneBuilder_(*this, scene);
            if (!ok) {
                log::Error("Scene '{}' could not be loaded", p.name);
                scene.unloading_ = true;
                for (auto& r : scene.roots_) Destroy(r.get());
                // Partly built content must be freed before the scene is erased, because freeing a
                // root looks it up in its scene's list.
                FreeDestroyed();
                std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
                OnSceneLoadFailed.Notify(p.name);
                continue;
            }
            // Set before notifying, so listeners see the scene as loaded.
            scene.loaded_ = true;
            OnSceneLoaded.Notify(scene);
        }
    }

    if (behavioursHaveHoles_) {
        std::erase(behaviours_, nullptr);
        // Positions shifted, and Unregister finds components by this index.
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->listIndex_ = static_cast<int>(i);
        behavioursHaveHoles_ = false;
    }
    // Runs last, so systems see the hierarchy after this frame's frees and loads.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnEndFrame();
}

} // namespace pb
