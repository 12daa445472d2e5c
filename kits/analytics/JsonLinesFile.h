#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pb::kits {

/// Appends lines to one file, making its folder on the way; reports only its first failure.
class JsonLinesFile {
public:
    /// `owner` prefixes the error line (e.g. "analytics").
    JsonLinesFile(std::filesystem::path path, std::string owner);

    /// Appends each line plus a newline in one write; false when the file cannot be written.
    bool Append(const std::vector<std::string>& lines);
    const std::filesystem::path& Path() const { return path_; }

private:
    void Fail(const std::string& reason);

    std::filesystem::path path_;
    std::string owner_;
    bool errorLogged_ = false;
};

} // namespace pb::kits
