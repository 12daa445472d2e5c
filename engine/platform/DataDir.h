#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

namespace pb {

/// Thrown when a data folder cannot be made or written; the message names the folder.
class DataDirError : public std::runtime_error {
public:
    DataDirError(const std::filesystem::path& path, const std::string& reason);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// The folder for saves and logs, created if missing: `overrideDir` when not empty, else
/// $XDG_DATA_HOME/pinbloom, else $HOME/.local/share/pinbloom. Throws DataDirError.
std::filesystem::path ResolveDataDir(const std::string& overrideDir);

/// `base`/`name` (e.g. "analytics", "logs"), created if missing. Throws DataDirError.
std::filesystem::path EnsureSubdir(const std::filesystem::path& base, const std::string& name);

} // namespace pb
