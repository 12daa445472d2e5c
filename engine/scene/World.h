#pragma once
#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WorldSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace pb {

class DateTimeSource;
class Random;

/// Owns everything of one running game (or one test case): objects, scenes, systems, time.
///
/// One frame (`Frame`): input → fixed steps (FixedUpdate, systems' OnFixedStep; at most
/// `clock.maxFixedStepsPerFrame`) → pointer routing → Start of new components, Update,
/// routines, LateUpdate → systems' OnLateFrame → OnRender (unless rendering is off) →
/// end of frame: destroy queue, scene loads and unloads, systems' OnEndFrame.
/// Lists are walked by index; entries added during a walk take part from the next frame.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Runs one frame that took `realSeconds` of wall time (headless runs pass 1/60).
    void Frame(float realSeconds);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RoutineRunner& routines() { return routines_; }
    SlotTable& slots() { return slots_; }
    Resources& resources() { return resources_; }

    /// Creates an active object; a root of `scene` (default: the active scene) when no parent.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr, Scene* scene = nullptr);
    /// Deactivates at once (handles read null at once) and frees at the end of the frame.
    void Destroy(GameObject* object);
    /// Destroys after `seconds` of scaled time.
    void Destroy(GameObject* object, float seconds);
    void Destroy(Component* component);

    /// First active, live object with the tag.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    /// Root or nested object by path "Root/Child" in any loaded scene.
    GameObject* Find(std::string_view path) const;
    template <typename T>
    T* FindComponent(bool includeInactive = false) const {
        for (auto& s : scenes_)
            for (auto& r : s->roots())
                if (auto* c = r->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }

    Scene& CreateScene(std::string name);
    Scene* FindScene(std::string_view name) const;
    Scene& activeScene() const { return *activeScene_; }
    void SetActiveScene(Scene& s) { activeScene_ = &s; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

    /// Builds a scene's content by name; installed by the data layer.
    using SceneBuilder = std::function<bool(World&, Scene&)>;
    void SetSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
    /// Loads a scene additively; it is built and `OnSceneLoaded` notified at the end of a later frame.
    void LoadSceneAsync(std::string name);
    /// Destroys the scene's objects at the end of this frame; unknown names are ignored.
    void UnloadSceneAsync(std::string_view name);
    Event<Scene&> OnSceneLoaded;
    /// A scene asked for by LoadSceneAsync that could not be built (its error is logged); by name.
    Event<const std::string&> OnSceneLoadFailed;

    template <typename T, typename... Args>
    T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = s.get();
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return raw;
    }
    template <typename T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
        return nullptr;
    }

    bool renderingEnabled() const { return rendering_; }
    void SetRenderingEnabled(bool on) { rendering_ = on; }

    /// Local date-time seam and seeded random numbers (set by the app, replaced in tests).
    const DateTimeSource& dateTime() const;
    /// The source itself: whoever replaces it keeps the old one alive for the readers that
    /// took a reference to it (the kits do).
    std::shared_ptr<DateTimeSource> dateTimeSource() const { return dateTime_; }
    void SetDateTimeSource(std::shared_ptr<DateTimeSource> source);
    Random& random();
    void Reseed(uint64_t seed);
    /// The next fixed step comes a whole step after now, whatever was left over from earlier
    /// frames: what starts now steps in the same rhythm however the frames before it fell.
    void RestartFixedSteps() { fixedAccumulator_ = 0; }

    Event<bool> OnFocusChanged;
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    size_t liveObjectCount() const { return liveObjects_; }
    /// Changes whenever an object is made, moved to another parent, switched on or off,
    /// destroyed, or gains, loses, enables or disables a component: caches of the hierarchy
    /// (the UI layout) compare it to know they are still right.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void Register(Component& c);
    void Unregister(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    template <typename F>
    void Walk(F&& f);
    void EndOfFrame();
    void FreeDestroyed();
    std::unique_ptr<GameObject>* FindOwnerSlot(GameObject& g);
    void CallOnDestroy(GameObject& g);

    SlotTable slots_;
    Clock clock_;
    RoutineRunner routines_{clock_};
    Resources resources_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    SceneBuilder sceneBuilder_;
    struct PendingLoad {
        std::string name;
        uint64_t requestFrame;
    };
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::string> pendingUnloads_;

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<WorldSystem> system;
    };
    std::vector<SystemEntry> systems_;

    std::vector<Component*> behaviours_;
    bool behavioursHaveHoles_ = false;
    std::vector<Handle<Component>> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct TimedDestroy {
        Handle<GameObject> object;
        double at;
    };
    std::vector<TimedDestroy> timedDestroys_;
    double fixedAccumulator_ = 0;
    bool rendering_ = true;
    bool quit_ = false;
    bool tearingDown_ = false;
    size_t liveObjects_ = 0;
    uint64_t hierarchyVersion_ = 0;
    std::shared_ptr<DateTimeSource> dateTime_;
    std::unique_ptr<Random> random_;
};

} // namespace pb
