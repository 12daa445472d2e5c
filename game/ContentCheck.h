#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pb {
class World;
}

namespace game {

/// What the content check found: one line per problem, naming the file, the entry and the
/// field ("data/ShopPanelsRose.json: object 'ShopPanels', field 'Panel[0].Cost': ...").
struct ContentReport {
    std::vector<std::string> problems;
    int tables = 0;
    int levels = 0;

    bool ok() const { return problems.empty(); }
};

/// Checks a content folder the way start-up needs it: every table of data/ through its own
/// loader (unknown tables must at least be valid JSON), the level files 1..maxLevels (present,
/// valid JSON, an "objects" list) and the ad and consent settings of settings.json.
ContentReport CheckContent(const std::filesystem::path& contentRoot, int maxLevels);

/// The deeper look of --check-content: builds each level 1..maxLevels in a scratch scene of
/// `world` (every type, field, value and reference checked) and looks for its level root.
void CheckLevelBuilds(pb::World& world, int maxLevels, ContentReport& report);

/// --check-content on a world the game was set up in: prints the report; returns the exit code.
int RunContentCheck(pb::World& world, const std::filesystem::path& contentRoot);

} // namespace game
