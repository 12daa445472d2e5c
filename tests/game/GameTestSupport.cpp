/*
 * Shared helpers for the game tests: scratch folders, JSON-lines reading, the content path, frame
 * stepping and the end of a run. A test steps its world together with a fake clock and finishes
 * through EndRun, which also clears the State that outlives a world.
 */
#include "tests/game/GameTestSupport.h"

#include "engine/core/DateTime.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/State.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace gametest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pinbloom-game-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern afterwards holds the real folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code a failed removal cannot throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

std::filesystem::path ContentRoot() {
    const char* source = std::getenv("PINBLOOM_SOURCE_DIR");
    return std::filesystem::path(source ? source : PINBLOOM_SOURCE_DIR_FALLBACK) / "content";
}

void StepFrames(pb::World& world, pb::FakeDateTimeSource& clock, float dt, int frames) {
    for (int i = 0; i < frames; ++i) {
        clock.Advance(pb::TimeSpan::FromSeconds(dt));
        world.Frame(dt);
    }
}

void EndRun(std::unique_ptr<pb::World>& world) {
    // The store is reached through the world, so the flush precedes the reset; State is cleared
    // even when the world is null.
    if (world)
        if (auto* storage = world->GetSystem<pb::StorageSystem>()) storage->store().Flush();
    world.reset();
    game::State::Reset();
}

} // namespace gametest
