/*
 * Checks the game's content before it is played: data tables, level files, settings, and whether
 * each level builds into a scene. RunContentCheck takes the number of levels from the LevelManager
 * in the world, lets CheckContent read the files, then has CheckLevelBuilds load the levels into
 * that world. All steps append to one ContentReport, and a DataError thrown by a loader becomes a
 * line in it, so one run lists many problems instead of stopping at the first. The printed report
 * ends with a verdict, and the return value serves as an exit code.
 */
#include "game/ContentCheck.h"

#include "engine/core/WebAddress.h"
#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/LevelManager.h"
#include "game/garden/ShopPanels.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/BallsScheme.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "kits/ads/AdKitSettings.h"
#include "kits/consent/ConsentSettings.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <functional>
#include <set>

namespace game {

namespace fs = std::filesystem;

namespace {

// Relative to the content root; it also starts each settings problem, so the message names the
// file.
constexpr const char* kSettingsFile = "settings.json";

using TableCheck = std::function<void(const fs::path& file, const std::string& name)>;

/// Every table the game reads, by its file under the content folder, with its own loader.
const std::vector<std::pair<std::string, TableCheck>>& KnownTables() {
    // Built once, on the first call, and shared by later ones.
    static const std::vector<std::pair<std::string, TableCheck>> tables = [] {
        std::vector<std::pair<std::string, TableCheck>> t;
        // The loaders run only for the errors they throw; what they load is not kept.
        t.emplace_back("data/BallsScheme.json", [](const fs::path& f, const std::string&) { BallsScheme::Load(f.string()); });
        t.emplace_back("data/LevelNumbersFlowers.json",
                       [](const fs::path& f, const std::string&) { LevelNumbersFlowers::Load(f.string()); });
        t.emplace_back("data/FlowerNames.json",
                       [](const fs::path& f, const std::string& n) { LoadFlowerNames(f.string(), n); });
        // One table per flower type, for example data/ShopPanelsRose.json. A new type needs its
        // name added here, or its file is only checked for being readable data.
        for (const char* type : {"Chamomile", "Chrysanthemum", "Rose", "Calla"})
            t.emplace_back(fmt::format("data/ShopPanels{}.json", type),
                           [](const fs::path& f, const std::string& n) { ShopPanels::Load(f.string(), n); });
        t.emplace_back("data/stageProgress.json", [](const fs::path& f, const std::string& n) {
            // This table is checked by hand: a non-empty array of whole numbers, each at least 1.
            // With 5, 0, 10 the check stops at the 0, so the 10 is not looked at.
            const pb::DataDocument doc = pb::DataDocument::Load(f, n);
            try {
                const pb::DataValue list = doc.root().Get("stageProgress");
                if (!list.IsArray()) list.Expected("an array of thresholds");
                if (list.Size() == 0) list.Fail("names no threshold");
                for (size_t i = 0; i < list.Size(); ++i)
                    if (list.At(i).AsInt() < 1)
                        list.At(i).Fail("a threshold below 1 would raise the shop level on every merge");
            } catch (pb::DataError& e) {
                // Caught by reference and rethrown with a bare throw, so the place filled in here
                // travels on to CheckTables.
                e.SetPlaceIfUnknown(n, "stageProgress");
                throw;
            }
        });
        return t;
    }();
    return tables;
}

void CheckTables(const fs::path& root, ContentReport& report) {
    std::set<std::string> known;
    for (const auto& [name, check] : KnownTables()) {
        // Noted before the file is looked for, so the second pass below covers only tables without
        // a loader of their own.
        known.insert(name);
        ++report.tables;
        const fs::path file = root / name;
        // Tested up front so that an absent table gets a message of its own; it still counts among
        // the tables checked.
        if (!fs::exists(file)) {
            report.problems.push_back(fmt::format("{}: missing (the game reads this table)", name));
            continue;
        }
        try {
            check(file, name);
        } catch (const pb::DataError& e) {
            report.problems.push_back(e.what());
        }
    }
    // A table no loader knows yet is at least read as data.
    std::error_code ec;
    // With the error code, a data folder that can't be opened gives an empty list instead of an
    // exception. The known tables all lie in that folder, so the loop above has already reported
    // them missing.
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(root / "data", ec))
        if (entry.path().extension() == ".json") others.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(others.begin(), others.end());
    for (const fs::path& file : others) {
        // Built with a forward slash on every platform, to match the spelling of the names in
        // known.
        const std::string name = "data/" + file.filename().string();
        if (known.count(name)) continue;
        ++report.tables;
        try {
            pb::DataDocument::Load(file, name);
        } catch (const pb::DataError& e) {
            report.problems.push_back(e.what());
        }
    }
}

void CheckLevelFiles(const fs::path& root, int maxLevels, ContentReport& report) {
    // Also reached with 0 when RunContentCheck finds no LevelManager. Without this test the loop
    // would run zero times and the levels would pass unchecked.
    if (maxLevels < 1) {
        report.problems.push_back(fmt::format("scenes/Main.json: LevelManager.MaxLevels is {}; at least 1", maxLevels));
        return;
    }
    // Levels count from 1 and the last one is included: a maximum of 3 checks Level_1, Level_2 and
    // Level_3. Files with higher numbers are not looked at.
    for (int n = 1; n <= maxLevels; ++n) {
        const std::string name = fmt::format("levels/Level_{}.json", n);
        const fs::path file = root / name;
        ++report.levels;
        if (!fs::exists(file)) {
            report.problems.push_back(fmt::format(
                "{}: missing, but LevelManager.MaxLevels in scenes/Main.json is {}", name, maxLevels));
            continue;
        }
        try {
            const pb::DataDocument doc = pb::DataDocument::Load(file, name);
            const pb::DataValue objects = doc.root().Get("objects");
            // Looks only at the outer shape; whether the objects can be built is left to
            // CheckLevelBuilds.
            if (!objects.IsArray() || objects.Size() == 0) objects.Expected("a non-empty array of objects");
        } catch (pb::DataError& e) {
            e.SetPlaceIfUnknown(name, "");
            report.problems.push_back(e.what());
        }
    }
}

void CheckSettings(const fs::path& root, ContentReport& report) {
    const fs::path file = root / kSettingsFile;
    // Gathers what goes wrong while reading; the values that result are judged separately by
    // FindAdSettingProblems below.
    std::vector<pb::kits::AdSettingProblem> read;
    // Only the shipped file: a player's own override is refused key by key when it is read.
    const pb::kits::AdKitSettings ads = pb::kits::LoadAdKitSettings(file, root / "no-such-settings.json", &read);
    // A problem without a setting name concerns no single key, so it is reported without the
    // "ads." prefix.
    for (const auto& p : read)
        report.problems.push_back(p.setting.empty() ? fmt::format("{}: {}", kSettingsFile, p.problem)
                                                    : fmt::format("{}: ads.{} {}", kSettingsFile, p.setting, p.problem));
    for (const auto& p : pb::kits::FindAdSettingProblems(ads))
        report.problems.push_back(fmt::format("{}: ads.{} {}", kSettingsFile, p.setting, p.problem));
    if (!pb::kits::IsValidSdkKey(ads.sdkKey))
        report.problems.push_back(fmt::format("{}: ads.sdkKey is not an sdk key (86 characters of A-Z a-z 0-9 - _)",
                                              kSettingsFile));
    const pb::kits::ConsentSettings consent = pb::kits::LoadConsentSettings(file, root / "no-such-settings.json");
    // Pairs each key with a pointer into consent, which has to stay alive until the loop below is
    // done.
    const std::pair<const char*, const std::string*> addresses[] = {
        {"privacyPolicyUrl", &consent.privacyPolicyUrl}, {"termsOfServiceUrl", &consent.termsOfServiceUrl}};
    // An empty address is accepted; only one that is filled in has to be a web address.
    for (const auto& [key, url] : addresses)
        if (!url->empty() && !pb::IsWebAddress(*url))
            report.problems.push_back(
                fmt::format("{}: consent.{} is not an http:// or https:// address", kSettingsFile, key));
}

} // namespace

// Needs only the folder and the level count, no world. Problems come out in the order tables,
// levels, settings.
ContentReport CheckContent(const fs::path& contentRoot, int maxLevels) {
    ContentReport report;
    CheckTables(contentRoot, report);
    CheckLevelFiles(contentRoot, maxLevels, report);
    CheckSettings(contentRoot, report);
    return report;
}

// Goes further than CheckLevelFiles by building the objects, which brings out errors that only
// show when components are loaded. Problems are added to the report passed in.
void CheckLevelBuilds(pb::World& world, int maxLevels, ContentReport& report) {
    for (int n = 1; n <= maxLevels; ++n) {
        const std::string sceneName = "Level_" + std::to_string(n);
        const std::string file = pb::SceneLoader::ScenePath(sceneName);
        if (!fs::exists(pb::SceneLoader::For(world).paths().Resolve(file))) continue; // told already
        // Each level gets its own scratch scene, named for example "ContentCheck Level_3", so the
        // name differs from that of the level itself.
        pb::Scene& scratch = world.CreateScene("ContentCheck " + sceneName);
        try {
            pb::LoadSceneFileOrThrow(world, scratch, file);
            // The tag and the component have to be on the same top-level object; one placed deeper
            // in the hierarchy does not count.
            const bool root = std::any_of(scratch.roots().begin(), scratch.roots().end(), [](const auto& g) {
                return g && g->tag() == "BallGameScene" && g->template GetComponent<BallGameScene>();
            });
            if (!root)
                report.problems.push_back(
                    fmt::format("{}: no top object tagged \"BallGameScene\" carries a BallGameScene", file));
        } catch (const pb::DataError& e) {
            // Control goes on to the unload below, so a scene whose loading failed halfway is
            // given up as well.
            report.problems.push_back(e.what());
        }
        // Left for the process's end: the check runs no frame, so nothing of it plays.
        world.UnloadSceneAsync(scratch.name());
    }
}

// The scene holding the LevelManager has to be loaded into the world before this call. Without one
// the count is 0, which CheckLevelFiles reports as a problem, and CheckLevelBuilds then builds
// nothing.
int RunContentCheck(pb::World& world, const fs::path& contentRoot) {
    const LevelManager* levels = world.FindComponent<LevelManager>(true);
    const int maxLevels = levels ? levels->MaxLevels : 0;
    ContentReport report = CheckContent(contentRoot, maxLevels);
    CheckLevelBuilds(world, maxLevels, report);
    for (const std::string& p : report.problems) std::printf("check-content: %s\n", p.c_str());
    const std::string verdict = report.ok() ? "no problems" : fmt::format("{} problem(s)", report.problems.size());
    std::printf("check-content: %d table(s), %d level(s) and the settings checked: %s\n", report.tables,
                report.levels, verdict.c_str());
    // Output to a pipe or file is buffered; flushing here gets the report out however the process
    // ends afterwards.
    std::fflush(stdout);
    return report.ok() ? 0 : 1;
}

} // namespace game
