/*
 * Picks the folder for saves, creates it with its parents and checks it for writing, so that every
 * path returned has passed EnsureDirectory and each failure arrives as a DataDirError.
 */
#include "engine/platform/DataDir.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pb {
namespace {

// An unset variable and an empty one look the same to the callers.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path EnsureDirectory(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) throw DataDirError(path, ec.message());
    if (!fs::is_directory(path, ec)) throw DataDirError(path, "exists but is not a folder");
    // Catch a read-only folder now rather than as a failed save later.
    if (::access(path.c_str(), W_OK | X_OK) != 0) throw DataDirError(path, "not writable");
    return path;
}

} // namespace

DataDirError::DataDirError(const fs::path& path, const std::string& reason)
    : std::runtime_error("Cannot use data folder " + path.string() + ": " + reason), path_(path) {}

fs::path ResolveDataDir(const std::string& overrideDir) {
    if (!overrideDir.empty()) return EnsureDirectory(overrideDir);
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const fs::path xdg = Env("XDG_DATA_HOME");
    // An unset variable gives an empty path, which is not absolute, so it falls through to HOME as
    // well.
    if (xdg.is_absolute()) return EnsureDirectory(xdg / "pinbloom");
    const std::string home = Env("HOME");
    if (home.empty()) throw DataDirError("~/.local/share/pinbloom", "neither XDG_DATA_HOME nor HOME is set");
    return EnsureDirectory(fs::path(home) / ".local" / "share" / "pinbloom");
}

fs::path EnsureSubdir(const fs::path& base, const std::string& name) {
    // `name` must be relative: joining an absolute path would replace `base`.
    return EnsureDirectory(base / name);
}

} // namespace pb
