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
    /// Scene numbers of the level files that cannot be played (missing, not readable, without
    /// their root); each also has its line in `problems`.
    std::vector<int> brokenLevels;
    /// How many of `problems` are a single level's own.
    int levelProblems = 0;
    int tables = 0;
    int levels = 0;

    bool ok() const { return problems.empty(); }
    /// The game can start: every problem is a level's own and some level is left to play. A
    /// broken level is skipped in play, so one bad file never stops every player.
    bool playable() const {
        return int(problems.size()) == levelProblems && int(brokenLevels.size()) < levels;
    }
};

/// More level scenes than any game ships: a larger MaxLevels is a typing error, and checking a
/// billion files would hang start-up.
constexpr int kMaxLevelScenes = 10000;

/// Checks a content folder the way start-up needs it: every table of data/ through its own
/// loader (unknown tables must at least be valid JSON), the level files 1..maxLevels (present,
/// valid JSON, an "objects" list with the level's root tagged "BallGameScene") and the ad and
/// consent settings of settings.json.
ContentReport CheckContent(const std::filesystem::path& contentRoot, int maxLevels);

/// The deeper look of --check-content: builds each level 1..maxLevels in a scratch scene of
/// `world` (every type, field, value and reference checked), looks for its level root and
/// refuses a level that could never start or end: no balls, sizes, positions or a gravity
/// physics cannot take, or a gravity that does not pull the balls down to the pot.
void CheckLevelBuilds(pb::World& world, int maxLevels, ContentReport& report);

/// --check-content on a world the game was set up in: prints the report; returns the exit code.
int RunContentCheck(pb::World& world, const std::filesystem::path& contentRoot);

} // namespace game
