#pragma once
#include "engine/data/TemplateRef.h"

#include <functional>
#include <string>

namespace pb {

class Component;
class ContentPaths;
class DataValue;
class GameObject;
class World;
namespace detail {
class SceneBuild;
}

/// What a field reader may use while a component of an object is being read.
class LoadContext {
  public:
    World& world() const;
    /// The object whose component is being read (still inactive).
    GameObject& object() const;
    /// The file being read, as named in messages.
    const std::string& file() const;
    const ContentPaths& paths() const;

    /// Checks "#id" or "#id/child/path" now and calls `assign` with that object once the whole
    /// file is built, before anything wakes. `assign` returns "" or what is wrong with the
    /// target, phrased to follow the reference ("has no Box component"). Null assigns nothing.
    void ResolveLater(const DataValue& reference, std::function<std::string(GameObject&)> assign);
    /// Loads (parsing once) the template a path value names, and checks its component types
    /// and field names.
    TemplateRef LoadTemplate(const DataValue& path);

  private:
    friend class detail::SceneBuild;
    friend class SchemaBase;
    explicit LoadContext(detail::SceneBuild& build) : build_(build) {}
    // Re-reading a field (an override) drops the references its earlier read left pending.
    void BeginField(const Component& component, const void* field);

    detail::SceneBuild& build_;
};

} // namespace pb
