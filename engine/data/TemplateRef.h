#pragma once
#include <memory>
#include <string>

namespace pb {

struct TemplateData;
class SceneLoader;
namespace detail {
class SceneBuild;
}

/// A template file named in data ("templates/pin.json"); once loaded it shares the parsed file.
class TemplateRef {
  public:
    TemplateRef() = default;
    /// Names a template by its content path; it is parsed on first use.
    explicit TemplateRef(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    /// True once the file was parsed (always so for references read from a scene file).
    bool loaded() const { return data_ != nullptr; }
    bool operator==(const TemplateRef& o) const { return path_ == o.path_; }

  private:
    friend class SceneLoader;
    friend class detail::SceneBuild;
    std::string path_;
    std::shared_ptr<const TemplateData> data_;
};

} // namespace pb
