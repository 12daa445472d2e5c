#pragma once
#include "engine/data/ContentPaths.h"
#include "engine/data/TemplateRef.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pb {

class GameObject;
class Scene;
class World;

/// Builds scenes and template instances from content files. One per World (`For`), holding the
/// content paths, the app's layer names and the parsed templates.
class SceneLoader {
  public:
    /// Layer number of a name, or -1 when the name is unknown.
    using LayerNames = std::function<int(const std::string&)>;

    explicit SceneLoader(ContentPaths paths = {});
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    /// The world's loader, made (rooted at the working directory) on first use.
    static SceneLoader& For(World& world);
    /// The content file of a scene: "Level_3" → levels/Level_3.json, "Main" → scenes/Main.json.
    static std::string ScenePath(std::string_view sceneName);

    const ContentPaths& paths() const { return paths_; }
    void SetPaths(ContentPaths paths);
    /// Replaces the default names (only "Default" = 0); numbers are always accepted.
    void SetLayerNames(LayerNames names) { layerNames_ = std::move(names); }
    int LayerNumber(const std::string& name) const;

    /// Builds the file's objects as roots of `scene`, wakes them, and returns; on a DataError
    /// nothing of the file stays (its objects are destroyed) and the error is rethrown.
    void LoadOrThrow(World& world, Scene& scene, const std::string& path);
    /// LoadOrThrow that logs the error and returns false instead.
    bool Load(World& world, Scene& scene, const std::string& path);
    /// Parses a template once (later calls share it) and checks its types and field names.
    TemplateRef LoadTemplate(const std::string& path);
    /// A new copy of the template under `parent` (null: a root of the active scene) at a world
    /// position and rotation, woken with every field and reference in place.
    GameObject* InstantiateOrThrow(World& world, const TemplateRef& ref, GameObject* parent,
                                   const glm::vec3& position, const glm::quat& rotation);
    /// Forgets parsed templates (a tool that edits content on disk).
    void ClearTemplateCache() { templates_.clear(); }

  private:
    friend class detail::SceneBuild;
    std::shared_ptr<TemplateData> Template(const std::string& path);

    ContentPaths paths_;
    LayerNames layerNames_;
    std::unordered_map<std::string, std::shared_ptr<TemplateData>> templates_;
};

/// Loads a content file into a scene with the world's loader; logs the error and returns false.
bool LoadSceneFile(World& world, Scene& scene, const std::string& path);
/// The same, throwing DataError (tests and the level checker).
void LoadSceneFileOrThrow(World& world, Scene& scene, const std::string& path);
/// Roots the world's loader at `paths` and lets `World::LoadSceneAsync(name)` build
/// `SceneLoader::ScenePath(name)`.
void InstallSceneBuilder(World& world, ContentPaths paths);

} // namespace pb
