#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pb {
class FakeDateTimeSource;
class World;
} // namespace pb

namespace gametest {

/// A fresh folder under the system's temporary folder, removed again at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

/// Every line of a JSON-lines file, parsed with its keys kept in file order; none when absent.
std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& file);

/// The repository's content folder (tests run from the build tree).
std::filesystem::path ContentRoot();

/// Frames of `dt` seconds, the fake local clock moving alike.
void StepFrames(pb::World& world, pb::FakeDateTimeSource& clock, float dt, int frames);
/// Ends a game run the way the app ends one: the store flushed, the world gone, no state left.
void EndRun(std::unique_ptr<pb::World>& world);

} // namespace gametest
