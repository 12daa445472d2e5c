/*
 * Checks the game's content and gathers each fault as a line of text in one ContentReport.
 * CheckContent works on the files alone: the tables, the level files, the packs of levels and the
 * settings. CheckLevelBuilds goes further and loads each level that passed into a scratch scene,
 * to look at its balls, gravity and bodies. It needs the report of the first pass, because it
 * leaves out levels already listed as broken. Faults of a single level go through LevelProblem,
 * which keeps the counts that ContentReport::playable() compares; other faults are added directly
 * and so make the content unplayable. RunContentCheck runs both passes and turns the result into
 * an exit code.
 */
#include "game/ContentCheck.h"

#include "engine/core/WebAddress.h"
#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/LevelManager.h"
#include "game/garden/ShopPanels.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/BallsScheme.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "game/screens/DailyReward.h"
#include "kits/ads/AdKitSettings.h"
#include "kits/consent/ConsentSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <functional>
#include <set>

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFile = "settings.json";

using TableCheck = std::function<void(const fs::path& file, const std::string& name)>;

/// Every table the game reads, by its file under the content folder, with its own loader.
const std::vector<std::pair<std::string, TableCheck>>& KnownTables() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const std::vector<std::pair<std::string, TableCheck>> tables = [] {
        std::vector<std::pair<std::string, TableCheck>> t;
        // The loaders are run only for the errors they throw; what they load is dropped. Those
        // that take a name get the path relative to the content folder.
        t.emplace_back("data/BallsScheme.json", [](const fs::path& f, const std::string&) { BallsScheme::Load(f.string()); });
        t.emplace_back("data/LevelNumbersFlowers.json",
                       [](const fs::path& f, const std::string&) { LevelNumbersFlowers::Load(f.string()); });
        t.emplace_back("data/FlowerNames.json",
                       [](const fs::path& f, const std::string& n) { LoadFlowerNames(f.string(), n); });
        // One table per type, such as data/ShopPanelsRose.json. A new type needs its name here, or
        // its file is only read as plain data.
        for (const char* type : {"Chamomile", "Chrysanthemum", "Rose", "Calla"})
            t.emplace_back(fmt::format("data/ShopPanels{}.json", type),
                           [](const fs::path& f, const std::string& n) { ShopPanels::Load(f.string(), n); });
        t.emplace_back("data/DailyReward.json",
                       [](const fs::path& f, const std::string& n) { LoadDailyGifts(f.string(), n); });
        t.emplace_back("data/stageProgress.json", [](const fs::path& f, const std::string& n) {
            const pb::DataDocument doc = pb::DataDocument::Load(f, n);
            try {
                const pb::DataValue list = doc.root().Get("stageProgress");
                if (!list.IsArray()) list.Expected("an array of thresholds");
                if (list.Size() == 0) list.Fail("names no threshold");
                // Each threshold has to be at least 1: a list of 1, 5, 10 passes, while a 0
                // anywhere in it is refused.
                for (size_t i = 0; i < list.Size(); ++i)
                    if (list.At(i).AsInt() < 1)
                        list.At(i).Fail("a threshold below 1 would raise the shop level on every merge");
            } catch (pb::DataError& e) {
                // Adds the file and entry to an error raised without them, then passes the same
                // error on to CheckTables, which writes it into the report.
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
        // Noted before the file is looked for, and counted even when it is missing, so the number
        // of tables includes those that could not be read.
        known.insert(name);
        ++report.tables;
        const fs::path file = root / name;
        if (!fs::exists(file)) {
            report.problems.push_back(fmt::format("{}: missing (the game reads this table)", name));
            continue;
        }
        try {
            // A DataError ends only this table's check; the loop goes on, so one run can report
            // faults in several tables.
            check(file, name);
        } catch (const pb::DataError& e) {
            report.problems.push_back(e.what());
        }
    }
    // A table no loader knows yet is at least read as data.
    std::error_code ec;
    // Collected and sorted first because a directory is listed in no fixed order; the report then
    // reads the same on each run.
    std::vector<fs::path> others;
    // With the error code, a data folder that cannot be opened gives an empty loop instead of an
    // exception. Subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(root / "data", ec))
        if (entry.path().extension() == ".json") others.push_back(entry.path());
    std::sort(others.begin(), others.end());
    for (const fs::path& file : others) {
        // Put together with a forward slash to match the spelling in KnownTables; otherwise a
        // known table would be read and counted twice.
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

// Each call adds one problem, but a level is listed as broken once: three faults in level 7 add 3
// to levelProblems and a single 7 to brokenLevels. Comparing with the last entry is enough because
// all faults of a level are reported one after another.
void LevelProblem(ContentReport& report, int n, std::string problem) {
    report.problems.push_back(std::move(problem));
    ++report.levelProblems;
    if (report.brokenLevels.empty() || report.brokenLevels.back() != n) report.brokenLevels.push_back(n);
}

void CheckLevelFiles(const fs::path& root, int maxLevels, ContentReport& report) {
    // Added directly and not through LevelProblem, so playable() is false and the game does not
    // start. A world without a LevelManager ends up here too, as its callers then pass 0.
    if (maxLevels < 1 || maxLevels > kMaxLevelScenes) {
        report.problems.push_back(fmt::format("scenes/Main.json: LevelManager.MaxLevels is {}; it must be 1 to {}",
                                              maxLevels, kMaxLevelScenes));
        return;
    }
    for (int n = 1; n <= maxLevels; ++n) {
        const std::string name = fmt::format("levels/Level_{}.json", n);
        const fs::path file = root / name;
        // Counts missing files as well, because playable() compares this number with the broken
        // levels: 39 broken of 40 still leaves one to play, 40 of 40 does not.
        ++report.levels;
        if (!fs::exists(file)) {
            LevelProblem(report, n,
                         fmt::format("{}: missing, but LevelManager.MaxLevels in scenes/Main.json is {}", name, maxLevels));
            continue;
        }
        try {
            const pb::DataDocument doc = pb::DataDocument::Load(file, name);
            const pb::DataValue objects = doc.root().Get("objects");
            if (!objects.IsArray() || objects.Size() == 0) objects.Expected("a non-empty array of objects");
            // The level is found by its root's tag; a root made from a template shows its tag
            // only when built (--check-content builds every level).
            bool rooted = false;
            // Stops at the first top object that could be the root. Entries that are not objects
            // are passed over, not reported.
            for (size_t i = 0; i < objects.Size() && !rooted; ++i) {
                const pb::DataValue top = objects.At(i);
                if (!top.IsObject()) continue;
                const pb::DataValue tag = top.Get("tag");
                rooted = top.Has("template") || (tag.IsString() && tag.AsString() == "BallGameScene");
            }
            if (!rooted) objects.Fail("holds no top object tagged \"BallGameScene\", the level's root");
        } catch (pb::DataError& e) {
            // Names the file when the error does not yet say where it arose; there is no single
            // entry to name here, so that part stays empty.
            e.SetPlaceIfUnknown(name, "");
            LevelProblem(report, n, e.what());
        }
    }
}

void CheckSettings(const fs::path& root, ContentReport& report) {
    const fs::path file = root / kSettingsFile;
    std::vector<pb::kits::AdSettingProblem> read;
    // Only the shipped file: a player's own override is refused key by key when it is read.
    const pb::kits::AdKitSettings ads = pb::kits::LoadAdKitSettings(file, root / "no-such-settings.json", &read);
    // A problem without a setting concerns the file as a whole, so its line names no ads key.
    for (const auto& p : read)
        report.problems.push_back(p.setting.empty() ? fmt::format("{}: {}", kSettingsFile, p.problem)
                                                    : fmt::format("{}: ads.{} {}", kSettingsFile, p.setting, p.problem));
    for (const auto& p : pb::kits::FindAdSettingProblems(ads))
        report.problems.push_back(fmt::format("{}: ads.{} {}", kSettingsFile, p.setting, p.problem));
    if (!pb::kits::IsValidSdkKey(ads.sdkKey))
        report.problems.push_back(fmt::format("{}: ads.sdkKey is not an sdk key (86 characters of A-Z a-z 0-9 - _)",
                                              kSettingsFile));
    const pb::kits::ConsentSettings consent = pb::kits::LoadConsentSettings(file, root / "no-such-settings.json");
    // Points into `consent`, which has to outlive the loop. An address left empty is accepted;
    // only one that is filled in has to be a web address.
    const std::pair<const char*, const std::string*> addresses[] = {
        {"privacyPolicyUrl", &consent.privacyPolicyUrl}, {"termsOfServiceUrl", &consent.termsOfServiceUrl}};
    for (const auto& [key, url] : addresses)
        if (!url->empty() && !pb::IsWebAddress(*url))
            report.problems.push_back(
                fmt::format("{}: consent.{} is not an http:// or https:// address", kSettingsFile, key));
}

// What physics can take: a level is about 10 units across, a ball 0.25 in radius and the pull
// 20 down. Far past these a body leaves the world at once, or its numbers overflow on the
// first step, and the level could never end.
constexpr float kMaxDistance = 10000.0f;
constexpr float kMaxScale = 1000.0f;
// Compared with the radius after scaling by the largest axis: radius 2 at scale 60 makes 120 and
// is refused, 0.25 at scale 40 makes 10 and passes.
constexpr float kMaxSphereRadius = 100.0f;
constexpr float kMaxGravity = 1000.0f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// The largest single axis, not the length: (3, -7, 2) gives 7. Call Finite first, since a NaN
// makes the comparisons inside std::max meaningless.
float Largest(const glm::vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Climbs to the top and puts each parent's name in front, giving for example "Level/Balls/Ball",
// so that objects with the same name can be told apart in the report.
std::string PathOf(const pb::GameObject& g) {
    std::string path = g.name();
    for (const pb::GameObject* p = g.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

// Every object of a built level in numbers physics can take; the first fault of each object,
// and none of its children's (they sit where it sits).
void CheckBodies(const pb::GameObject& g, const std::string& file, std::vector<std::string>& out) {
    const glm::vec3 position = g.transform().position();
    const glm::vec3 scale = g.transform().lossyScale();
    const std::string at = fmt::format("{}: object '{}'", file, PathOf(g));
    // Remembered to see afterwards whether this object itself added a line, as `out` already holds
    // those of objects visited before.
    const size_t before = out.size();
    // The order of the chain matters: the finite test comes first because a NaN is never greater
    // than a limit and would slip through the tests after it. The collider tests are written as
    // "not within range" for the same reason, so a NaN radius fails. A box is looked at only when
    // no earlier test found a fault.
    if (!Finite(position) || !Finite(scale))
        out.push_back(fmt::format("{}: its place or scale is not a finite number (past the float range)", at));
    else if (Largest(position) > kMaxDistance)
        out.push_back(fmt::format("{}: position ({}, {}, {}) is past {} units from the level's centre", at, position.x,
                                  position.y, position.z, kMaxDistance));
    else if (Largest(scale) > kMaxScale)
        out.push_back(fmt::format("{}: scale ({}, {}, {}) is past {}", at, scale.x, scale.y, scale.z, kMaxScale));
    else if (const auto* sphere = g.GetComponent<pb::SphereCollider>();
             sphere && !(sphere->radius() > 0 && sphere->radius() * Largest(scale) <= kMaxSphereRadius))
        out.push_back(fmt::format("{}: SphereCollider.radius {} is not above 0 and at most {}", at, sphere->radius(),
                                  kMaxSphereRadius));
    else if (const auto* box = g.GetComponent<pb::BoxCollider>();
             box && !(Finite(box->size()) && box->size().x >= 0 && box->size().y >= 0 && box->size().z >= 0 &&
                      Largest(box->size() * scale) <= kMaxDistance))
        out.push_back(fmt::format("{}: BoxCollider.size ({}, {}, {}) is not 0 to {}", at, box->size().x, box->size().y,
                                  box->size().z, kMaxDistance));
    // Children take their place and scale from this object, so one bad parent would otherwise
    // repeat its fault for everything below it.
    if (out.size() != before) return;
    for (const auto& child : g.children())
        if (child) CheckBodies(*child, file, out);
}

// A level that could never start or end: nothing to drop, or a pull that never brings a ball
// to the pot.
void CheckPlayable(const BallGameScene& scene, const std::string& file, std::vector<std::string>& out) {
    // Entries that refer to no object do not count: a list of three empty references is as good as
    // no list, while one real ball is enough.
    const bool anyBall = std::any_of(scene.Balls.begin(), scene.Balls.end(), [](const auto& b) { return b.Get(); });
    if (!anyBall) out.push_back(fmt::format("{}: BallGameScene.Balls lists no ball, so the level can never end", file));
    const glm::vec3 g = scene.Gravity;
    if (g == glm::vec3(0.0f)) return; // the world's own pull
    // The limit holds for each axis. A NaN or infinite pull is caught here, before its direction
    // is looked at.
    if (!Finite(g) || Largest(g) > kMaxGravity)
        out.push_back(fmt::format("{}: BallGameScene.Gravity ({}, {}, {}) is past {}", file, g.x, g.y, g.z, kMaxGravity));
    else if (!(g.y < 0.0f))
        out.push_back(fmt::format("{}: BallGameScene.Gravity ({}, {}, {}) does not pull down, so no ball reaches the pot",
                                  file, g.x, g.y, g.z));
}

} // namespace

/// Every level up to MaxLevels grows a flower and sits in a pack: the table has an entry for
/// each, and a pack of n levels is n entries in a row that all say n (the level panel counts
/// the pack's cells and its end from them); the last pack ends with the last level.
void CheckLevelTable(const fs::path& root, int maxLevels, ContentReport& report) {
    constexpr const char* name = "data/LevelNumbersFlowers.json";
    // Also keeps the indexing below in range, as `first` runs from 1 up to maxLevels.
    if (maxLevels < 1 || maxLevels > kMaxLevelScenes) return; // told by CheckLevelFiles
    std::shared_ptr<LevelNumbersFlowers> table;
    try {
        // Loaded a second time, because the check in CheckTables keeps nothing of what it read.
        table = LevelNumbersFlowers::Load((root / name).string());
    } catch (const std::exception&) {
        return; // told by CheckTables
    }
    // Entry 0 belongs to no level, so the last level is one less than the size: 41 entries reach
    // level 40.
    const int last = static_cast<int>(table->Levels.size()) - 1;
    if (last < maxLevels) {
        report.problems.push_back(fmt::format("{}: entries reach level {}, but LevelManager.MaxLevels in "
                                              "scenes/Main.json is {}: every level needs its flower and pack",
                                              name, last, maxLevels));
        return;
    }
    // Jumps from pack to pack, not level to level. With 10 levels saying 3, 3, 3, 4, 4, 4, 4, 3,
    // 3, 3, the packs start at 1, 4 and 8, and the last one ends at 8 + 3 - 1 = 10, just within
    // the limit.
    for (int first = 1; first <= maxLevels;) {
        const int size = table->Levels[static_cast<size_t>(first)].StagesPucks;
        // The table may go on past MaxLevels, so `last` is what keeps this inside it when a pack
        // claims more levels than there are entries.
        for (int n = first + 1; n < first + size && n <= last; ++n)
            if (table->Levels[static_cast<size_t>(n)].StagesPucks != size) {
                report.problems.push_back(fmt::format("{}: Levels[{}].StagesPucks is {}, but the pack from level {} "
                                                      "is {} levels long",
                                                      name, n, table->Levels[static_cast<size_t>(n)].StagesPucks,
                                                      first, size));
                // Stops at the first fault: where the next pack starts depends on this one's size,
                // so later lines would only be guesswork.
                return;
            }
        if (first + size - 1 > maxLevels) {
            // The level cycle starts again after MaxLevels, so such a pack's bar would count the
            // first levels' boards as its last cells and never close where the garden opens.
            report.problems.push_back(fmt::format("{}: the pack from level {} is {} levels long and runs past level "
                                                  "{}, the last before the levels begin again "
                                                  "(LevelManager.MaxLevels in scenes/Main.json)",
                                                  name, first, size, maxLevels));
            return;
        }
        // A size of 0 or less counts as a pack of one level; without the lower bound `first` would
        // not move forward and the loop would never end.
        first += std::max(size, 1);
    }
}

// The order matters for the report: CheckLevelTable returns silently on a table that does not load
// or a MaxLevels out of range, relying on the two checks before it to have said so.
ContentReport CheckContent(const fs::path& contentRoot, int maxLevels) {
    ContentReport report;
    CheckTables(contentRoot, report);
    CheckLevelFiles(contentRoot, maxLevels, report);
    CheckLevelTable(contentRoot, maxLevels, report);
    CheckSettings(contentRoot, report);
    return report;
}

void CheckLevelBuilds(pb::World& world, int maxLevels, ContentReport& report) {
    // Only the upper limit needs a test here; with 0 or less the loop below does not run at all.
    if (maxLevels > kMaxLevelScenes) return; // told by CheckContent
    for (int n = 1; n <= maxLevels; ++n) {
        const std::string sceneName = "Level_" + std::to_string(n);
        const std::string file = pb::SceneLoader::ScenePath(sceneName);
        // A level whose file already failed is not built, so its fault is not reported a second
        // time.
        if (std::find(report.brokenLevels.begin(), report.brokenLevels.end(), n) != report.brokenLevels.end()) continue;
        if (!fs::exists(pb::SceneLoader::For(world).paths().Resolve(file))) continue; // told already
        // The prefix keeps the scratch scene's name apart from that of the level itself.
        pb::Scene& scratch = world.CreateScene("ContentCheck " + sceneName);
        try {
            // The throwing form is used so that the error text, with its place, reaches the
            // report.
            pb::LoadSceneFileOrThrow(world, scratch, file);
            // Stricter than CheckLevelFiles, which lets any top object with a template pass: after
            // the build, one object has to carry both the tag and the component.
            const auto root = std::find_if(scratch.roots().begin(), scratch.roots().end(), [](const auto& g) {
                return g && g->tag() == "BallGameScene" && g->template GetComponent<BallGameScene>();
            });
            std::vector<std::string> found;
            if (root == scratch.roots().end())
                found.push_back(fmt::format("{}: no top object tagged \"BallGameScene\" carries a BallGameScene", file));
            else
                CheckPlayable(*(*root)->template GetComponent<BallGameScene>(), file, found);
            // Runs even when no root was found, so a level can show the faults of its bodies in
            // the same run.
            for (const auto& top : scratch.roots())
                if (top) CheckBodies(*top, file, found);
            for (std::string& p : found)
                LevelProblem(report, n, std::move(p));
        } catch (const pb::DataError& e) {
            LevelProblem(report, n, e.what());
        }
        // Left for the process's end: the check runs no frame, so nothing of it plays.
        world.UnloadSceneAsync(scratch.name());
    }
}

int RunContentCheck(pb::World& world, const fs::path& contentRoot) {
    const LevelManager* levels = world.FindComponent<LevelManager>(true);
    // Without a LevelManager this is 0, which CheckLevelFiles reports as out of range, so the
    // check fails instead of passing with no levels looked at.
    const int maxLevels = levels ? levels->MaxLevels : 0;
    ContentReport report = CheckContent(contentRoot, maxLevels);
    CheckLevelBuilds(world, maxLevels, report);
    for (const std::string& p : report.problems) std::printf("check-content: %s\n", p.c_str());
    // Goes by ok(), not playable(): a single broken level, which start-up would merely skip,
    // already gives exit code 1 here.
    const std::string verdict = report.ok() ? "no problems" : fmt::format("{} problem(s)", report.problems.size());
    std::printf("check-content: %d table(s), %d level(s) and the settings checked: %s\n", report.tables,
                report.levels, verdict.c_str());
    // Pushes the report out before returning, so it is not left in the buffer if the process ends
    // abruptly afterwards.
    std::fflush(stdout);
    return report.ok() ? 0 : 1;
}

} // namespace game
