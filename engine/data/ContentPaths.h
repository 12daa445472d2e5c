#pragma once
#include <filesystem>
#include <string_view>

namespace pb {

/// Where the content folder is (`<repo>/content` while developing, or next to the executable).
class ContentPaths {
  public:
    /// Rooted at the working directory.
    ContentPaths() : root_(".") {}
    explicit ContentPaths(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    /// `relative` under the root; an absolute path is returned unchanged.
    std::filesystem::path Resolve(std::string_view relative) const;

  private:
    std::filesystem::path root_;
};

} // namespace pb
