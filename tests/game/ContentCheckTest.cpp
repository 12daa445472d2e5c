/*
 * Checks that the content check accepts the shipped content and names the file and field at fault
 * in spoiled content. A test copies the content into a temporary folder, spoils one thing in the
 * copy, then hands the copy to CheckContent, to a game start or to a bare world. Level faults that
 * parsing does not see go a step further: the game is launched on the copy and CheckLevelBuilds
 * builds its levels in that world. The spoiling has to come before the launch, and the findings
 * are then looked up in the report's problem lines or in the captured log.
 */
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/ContentCheck.h"
#include "game/core/LevelManager.h"
#include "game/levels/BallsScheme.h"
#include "game/levels/LevelTypes.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/FullGameWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The level count to fall back on when Main.json has no MaxLevels number that the pattern in
// ShippedMaxLevels can find.
constexpr int kShippedLevels = 10;

// A file that cannot be opened reads as an empty string, not as an error. Edit then finds nothing
// to replace and fails with the file's name.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A copy of the shipped content in `dir`.
fs::path CopyContent(const fs::path& dir) {
    const fs::path copy = dir / "content";
    // Without an overwrite option fs::copy throws on a file that is already there, so a folder can
    // take this copy just once.
    fs::copy(gametest::ContentRoot(), copy, fs::copy_options::recursive);
    return copy;
}

/// Replaces the first match of `pattern` in a content file (short patterns: the library's regex
/// recurses once a character, and a pattern spanning a whole table overflows the stack).
void Edit(const fs::path& content, const std::string& file, const std::string& pattern, const std::string& with) {
    const std::string text = Read(content / file);
    // The replacement is a format string, in which a dollar sign starts a reference to a matched
    // group. A literal dollar sign in `with` would have to be doubled.
    const std::string edited = std::regex_replace(text, std::regex(pattern), with, std::regex_constants::format_first_only);
    // A pattern that no longer fits the shipped file would leave the copy sound and the case
    // without meaning. The assert returns from Edit alone, so the calling test runs on, already
    // marked as failed.
    ASSERT_NE(edited, text) << pattern << " not found in " << file;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads the copy again.
    std::ofstream(content / file) << edited;
}

int ShippedMaxLevels() {
    // The match keeps iterators into the searched text. That text is therefore static: as a plain
    // local it would be gone when the lambda returns, and m[1] below would point into freed
    // memory. It also means that Main.json is read once for the whole test program.
    const std::smatch m = [] {
        static const std::string main = Read(gametest::ContentRoot() / "scenes" / "Main.json");
        std::smatch found;
        std::regex_search(main, found, std::regex(R"("MaxLevels":\s*(\d+))"));
        return found;
    }();
    return m.empty() ? kShippedLevels : std::stoi(m[1].str());
}

/// Arrays inside arrays, `depth` deep.
std::string Deep(int depth) {
    // Deep(3) is "[[[]]]". The brackets balance, so the text is sound JSON and its depth is the
    // one thing about it to refuse.
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

/// A flower table for every shipped level in packs of three, but level 2 says its pack is two.
std::string BrokenPack() {
    std::string levels;
    // Entry n speaks for level n and counting starts at 0, so a table reaching level 10 needs 11
    // entries. Levels 1, 2 and 3 form the first pack; entry 2 says 2 where entry 1 said 3, and the
    // check must name both the entry and the pack it belongs to.
    for (int n = 0; n <= ShippedMaxLevels(); ++n)
        levels += std::string(n ? ", " : "") + R"({"Type": 0, "Stage": 0, "earning": 1, "StagesPucks": )" +
                  (n == 2 ? "2" : "3") + "}";
    return R"({"Levels": [)" + levels + "]}";
}

/// A flower table whose one pack holds every shipped level and one more.
std::string PackPastTheLastLevel() {
    // With 10 levels the size is 11 and the table has entries 0 to 11, all of them saying 11. The
    // pack from level 1 then covers levels 1 to 11, one more than MaxLevels allows, while its
    // entries agree with one another.
    const int size = ShippedMaxLevels() + 1;
    std::string levels;
    for (int n = 0; n <= size; ++n)
        levels += std::string(n ? ", " : "") + R"({"Type": 0, "Stage": 0, "earning": 1, "StagesPucks": )" +
                  std::to_string(size) + "}";
    return R"({"Levels": [)" + levels + "]}";
}

// One way to spoil the content, and the words by which the check must report it.
struct BadContent {
    const char* what;
    // Null leaves the files alone, for the cases in which just the level count handed to the check
    // is wrong.
    const char* file;
    const char* pattern; // null: the file is written whole, as `with`
    std::string with;
    int maxLevelsExtra; // MaxLevels above the shipped one
    std::vector<const char*> named; // every one appears in one problem line
};

} // namespace

// Turns each problem into a failure of its own, so one run lists everything that is wrong with the
// content instead of the first finding alone.
TEST(ContentCheck, TheShippedContentIsSound) {
    const game::ContentReport report = game::CheckContent(gametest::ContentRoot(), ShippedMaxLevels());
    for (const std::string& p : report.problems) ADD_FAILURE() << p;
    // An empty problem list proves little if nothing was looked at, so the counts are checked too.
    // The table count is a lower bound and lets tables be added; the level count has to match
    // exactly.
    EXPECT_GE(report.tables, 8);
    EXPECT_EQ(report.levels, ShippedMaxLevels());
}

TEST(ContentCheck, EachKindOfBadContentIsNamedByFileEntryAndField) {
    // Patterns are regular expressions, so brackets and dots are escaped in them but not in the
    // replacements. Some numbers sit just outside a type: 1099511627776 is 2 to the power 40, too
    // large for a 32-bit int, and 1e39 is above the largest float, about 3.4e38. The
    // billion-levels row subtracts the shipped count because the loop adds it again, which makes
    // the checked value exactly 1000000000, the number its message must show.
    const BadContent cases[] = {
        {"no ball colour", "data/BallsScheme.json", nullptr, R"({"BallSizes": [1, 1, 1, 1, 1], "Materials": [], "Skins": []})", 0,
         {"data/BallsScheme.json", "Materials", "at least one colour"}},
        {"a colour that is no colour", "data/BallsScheme.json", R"("#FF4D5E")", R"("#GG4D5E")", 0,
         {"data/BallsScheme.json", "Materials[1].color"}},
        {"no ball sizes", "data/BallsScheme.json", R"("BallSizes": \[1\.0, 0\.85, 0\.7, 2\.2, 0\.55\])", R"("BallSizes": [])", 0,
         {"data/BallsScheme.json", "BallSizes", "5 ball sizes"}},
        {"a ball size of nothing", "data/BallsScheme.json", R"("BallSizes": \[1\.0)", R"("BallSizes": [0)", 0,
         {"data/BallsScheme.json", "BallSizes[0]"}},
        {"a ball scheme that is not JSON", "data/BallsScheme.json", R"(\}\s*$)", "", 0, {"data/BallsScheme.json"}},
        {"an empty shop table", "data/ShopPanelsRose.json", nullptr, R"({"Panel": []})", 0,
         {"data/ShopPanelsRose.json", "Panel", "at least one row"}},
        {"a first flower nobody can pay", "data/ShopPanelsChamomile.json", R"("Cost": 100,)", R"("Cost": 1e12,)", 0,
         {"data/ShopPanelsChamomile.json", "Panel[0].Cost"}},
        {"a price past any number shown", "data/ShopPanelsChamomile.json", R"("Cost": 850,)", R"("Cost": 1e30,)", 0,
         {"data/ShopPanelsChamomile.json", "Panel[1].Cost"}},
        {"an empty level table", "data/LevelNumbersFlowers.json", nullptr, R"({"Levels": []})", 0,
         {"data/LevelNumbersFlowers.json", "Levels", "at least one entry"}},
        {"a flower table that stops before the last level", "data/LevelNumbersFlowers.json", nullptr,
         R"({"Levels": [{"Type": 0, "Stage": 0, "earning": 1, "StagesPucks": 1}, {"Type": 0, "Stage": 0, "earning": 1, "StagesPucks": 1}]})",
         0, {"data/LevelNumbersFlowers.json", "entries reach level 1", "MaxLevels"}},
        {"a pack whose second level says another size", "data/LevelNumbersFlowers.json", nullptr, BrokenPack(), 0,
         {"data/LevelNumbersFlowers.json", "Levels[2].StagesPucks is 2", "pack from level 1"}},
        {"a last pack that runs past the last level", "data/LevelNumbersFlowers.json", nullptr, PackPastTheLastLevel(), 0,
         {"data/LevelNumbersFlowers.json", "pack from level 1", "runs past level", "MaxLevels"}},
        {"a flower type that does not exist", "data/LevelNumbersFlowers.json", R"("Type": 0)", R"("Type": 9)", 0,
         {"data/LevelNumbersFlowers.json", "Levels[0].Type"}},
        {"too few flower names", "data/FlowerNames.json", R"(, "Incognito")", "", 0,
         {"data/FlowerNames.json", "FlowerName", "5 flower types"}},
        {"a shop-level threshold of zero", "data/stageProgress.json", R"("stageProgress": \[\s*\d+)",
         R"("stageProgress": [0)", 0, {"data/stageProgress.json", "stageProgress[0]"}},
        {"a table no loader knows, not JSON", "data/Extra.json", nullptr, R"({"half": )", 0, {"data/Extra.json"}},
        {"more levels promised than shipped", nullptr, nullptr, "", 1, {"MaxLevels", ".json: missing"}},
        {"a level file that is not JSON", "levels/Level_4.json", R"(\}\s*$)", "", 0, {"levels/Level_4.json"}},
        {"a level file nested 20 000 deep", "levels/Level_4.json", R"("title")", R"("deep": )" + Deep(20000) + R"(, "title")",
         0, {"levels/Level_4.json", "nested deeper than 64"}},
        {"a table nested 20 000 deep", "data/Extra.json", nullptr, Deep(20000), 0, {"data/Extra.json", "nested deeper"}},
        {"a level table nested deep", "data/LevelNumbersFlowers.json", nullptr, R"({"Levels": )" + Deep(5000) + "}", 0,
         {"data/LevelNumbersFlowers.json", "nested deeper"}},
        {"a billion levels", nullptr, nullptr, "", 1000000000 - ShippedMaxLevels(),
         {"scenes/Main.json", "MaxLevels is 1000000000", "1 to 10000"}},
        {"a level whose root lost its tag", "levels/Level_2.json", R"("tag": "BallGameScene")", R"("tag": "Board")", 0,
         {"levels/Level_2.json", "BallGameScene"}},
        {"a level without objects", "levels/Level_2.json", R"("objects")", R"("object")", 0,
         {"levels/Level_2.json", "objects"}},
        {"an internet check that is not a web address", "settings.json", R"(https://www\.example\.com/)",
         "file:///etc/passwd", 0, {"settings.json", "ads.internetCheckUrl"}},
        {"a consent state past the int range", "settings.json", R"("consentDialogState": 2)",
         R"("consentDialogState": 1099511627776)", 0, {"settings.json", "ads.consentDialogState", "out of range"}},
        {"a delay past the float range", "settings.json", R"("initDelay": 0\.5)", R"("initDelay": 1e39)", 0,
         {"settings.json", "ads.initDelay", "out of range"}},
        {"a delay of a day", "settings.json", R"("initDelay": 0\.5)", R"("initDelay": 86400)", 0,
         {"settings.json", "ads.initDelay"}},
        {"a privacy policy that is no web page", "settings.json", R"(https://example\.com/pinbloom/privacy)",
         "javascript:alert(1)", 0, {"settings.json", "consent.privacyPolicyUrl"}},
    };
    for (const BadContent& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and copy per row keep one row's damage out of the next.
        gametest::TempDir dir;
        const fs::path content = CopyContent(dir.path());
        if (c.file && c.pattern) Edit(content, c.file, c.pattern, c.with);
        // Opening the file for writing empties an existing one and creates one that is not there,
        // so a row can also add a table, which Edit could not do.
        if (c.file && !c.pattern) std::ofstream(content / c.file) << c.with;
        // Each ends in a named problem, never in a crash or a hang.
        const game::ContentReport report = game::CheckContent(content, ShippedMaxLevels() + c.maxLevelsExtra);
        ASSERT_FALSE(report.ok());
        // One problem line has to hold all the words. If they were searched across the whole
        // report, a file named in one line and a field named in another would pass, though neither
        // line tells where the fault is. Further problem lines are allowed, since one fault can
        // have several consequences.
        const bool one = std::any_of(report.problems.begin(), report.problems.end(), [&](const std::string& p) {
            return std::all_of(c.named.begin(), c.named.end(), [&](const char* n) { return p.find(n) != std::string::npos; });
        });
        EXPECT_TRUE(one) << "first problem: " << report.problems.front();
    }
}

TEST(ContentCheck, TheGameRefusesToStartOnBadContentAndSaysWhy) {
    fullgame::FullGameWorld g;
    const fs::path content = CopyContent(g.dir.path());
    // Read only when the first level starts, where it used to end the game with an uncaught error.
    std::ofstream(content / "data" / "BallsScheme.json") << R"({"BallSizes": [1, 1, 1, 1, 1], "Materials": [], "Skins": []})";
    // The capture has to exist before Launch, because the refusal and its reasons are logged
    // during the start.
    pb::log::Capture log;
    EXPECT_FALSE(g.Launch(content));
    EXPECT_TRUE(log.Contains("data/BallsScheme.json"));
    EXPECT_TRUE(log.Contains("at least one colour"));
    EXPECT_TRUE(log.Contains("the game does not start"));
}

TEST(ContentCheck, BuildingTheLevelsFindsWhatParsingCannot) {
    fullgame::FullGameWorld g;
    const fs::path content = CopyContent(g.dir.path());
    // Sound JSON with every object in place; only a build sees the field no component has.
    Edit(content, "levels/Level_3.json", R"("type": "BallGameScene")", R"("type": "BallGameScene", "notAField": 1)");
    ASSERT_TRUE(g.Launch(content)) << "start-up reads the level files, it does not build them";
    game::ContentReport report;
    game::CheckLevelBuilds(*g.world, ShippedMaxLevels(), report);
    // Exactly one problem also says that the other levels build without complaint in the same
    // world. The assert guards problems[0] below, which must not be read from an empty list.
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("levels/Level_3.json"), std::string::npos) << report.problems[0];
    EXPECT_NE(report.problems[0].find("notAField"), std::string::npos) << report.problems[0];
}

TEST(ContentCheck, ABallSchemeBrokenAfterStartUpLeavesPlainBallsInsteadOfStoppingTheGame) {
    gametest::TempDir dir;
    const fs::path content = CopyContent(dir.path());
    // The text breaks off inside the Materials array, so the parser fails before any value can be
    // judged.
    std::ofstream(content / "data" / "BallsScheme.json") << R"({"BallSizes": [1, 1, 1, 1, 1], "Materials": [)";
    pb::World world;
    // A bare world with the scene builder and the level resources takes the place of a launched
    // game, since a start on a broken ball scheme is refused before the resource would be asked
    // for.
    pb::InstallSceneBuilder(world, pb::ContentPaths(content));
    game::RegisterLevelResources(world);
    pb::log::Capture log;
    std::shared_ptr<game::BallsScheme> scheme;
    // The broken file is met when the resource is requested, so this is the call that must not
    // throw. The fallback it returns has one material and five sizes, enough for what the content
    // check demands of a scheme.
    ASSERT_NO_THROW(scheme = world.resources().Get<game::BallsScheme>(game::kBallsSchemeResource));
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->Materials.size(), 1u);
    EXPECT_EQ(scheme->BallSizes.size(), 5u);
    EXPECT_TRUE(log.Contains("data/BallsScheme.json"));
}

TEST(ContentCheck, ALevelThatCouldNeverStartOrEndIsRefusedByItsBuild) {
    // These values are sound JSON and fail for what they mean in a level. Two rows move the same
    // ball: 1e308 fits a double but not a float and must be reported as not finite, while 1e20
    // still fits a float and has to be caught by the limit of 10000. The gravity rows likewise
    // separate a size that is too large from a direction that is wrong.
    const struct {
        const char* what;
        const char* pattern;
        const char* with;
        std::vector<const char*> named;
    } cases[] = {
        {"no balls", R"("Balls": \[[^\]]*\])", R"("Balls": [])", {"BallGameScene.Balls", "no ball"}},
        {"a ball as large as a galaxy", R"("id": "b1")", R"("id": "b1", "fields": {"SphereCollider.radius": 1e30})",
         {"object 'Level_1/", "SphereCollider.radius"}},
        {"a ball at the end of the numbers", R"("id": "b2", "transform": \{"position": \[[^\]]*\])",
         R"("id": "b2", "transform": {"position": [1e308, 0, 0])", {"object 'Level_1/", "not a finite number"}},
        {"a ball far out of the level", R"("id": "b2", "transform": \{"position": \[[^\]]*\])",
         R"("id": "b2", "transform": {"position": [0, 1e20, 0])", {"object 'Level_1/", "position", "past 10000"}},
        {"a board scaled past reason", R"("templates/levels/board.json", "transform": \{)",
         R"("templates/levels/board.json", "transform": {"scale": [1e6, 1, 1], )", {"object 'Level_1/", "scale"}},
        {"a gravity past any number", R"("Gravity": \[0, -20, 0\])", R"("Gravity": [0, -1e308, 0])",
         {"BallGameScene.Gravity", "past 1000"}},
        {"a gravity that pulls up", R"("Gravity": \[0, -20, 0\])", R"("Gravity": [0, 20, 0])",
         {"BallGameScene.Gravity", "does not pull down"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fullgame::FullGameWorld g;
        const fs::path content = CopyContent(g.dir.path());
        Edit(content, "levels/Level_1.json", c.pattern, c.with);
        // The start has to succeed on the spoiled level, or there would be no world in which to
        // build it.
        ASSERT_TRUE(g.Launch(content));
        game::ContentReport report;
        game::CheckLevelBuilds(*g.world, ShippedMaxLevels(), report);
        ASSERT_FALSE(report.ok());
        // All levels are built in one world, so this also shows that the fault in level 1 is not
        // carried over to the levels after it.
        EXPECT_EQ(report.brokenLevels, std::vector<int>{1});
        const bool one = std::any_of(report.problems.begin(), report.problems.end(), [&](const std::string& p) {
            return p.find("levels/Level_1.json") != std::string::npos &&
                   std::all_of(c.named.begin(), c.named.end(), [&](const char* n) { return p.find(n) != std::string::npos; });
        });
        EXPECT_TRUE(one) << "first problem: " << report.problems.front();
    }
}

TEST(ContentCheck, ABrokenLevelFileIsSkippedInPlayButStopsNoPlayer) {
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; the folder
        // they spoil comes in as the argument.
        void (*spoil)(const fs::path& content);
    } cases[] = {
        {"a missing level file", [](const fs::path& content) { fs::remove(content / "levels" / "Level_2.json"); }},
        {"a level file nested 20 000 deep",
         [](const fs::path& content) {
             // Objects inside objects: what the scene builder walks by recursion.
             std::string deep;
             // A round opens one array and one object, so 20000 rounds nest 40000 deep. The
             // closing loop must run equally often, or the file would be refused as broken JSON
             // and its depth would not be tested.
             for (int i = 0; i < 20000; ++i) deep += R"([{"name": "a", "children": )";
             deep += "[]";
             for (int i = 0; i < 20000; ++i) deep += "}]";
             std::ofstream(content / "levels" / "Level_2.json") << R"({"objects": [{"name": "Level_2", "tag": )"
                                                                    R"("BallGameScene", "children": )"
                                                                 << deep << "}]}";
         }},
        {"a level whose root lost its tag",
         [](const fs::path& content) {
             Edit(content, "levels/Level_2.json", R"("tag": "BallGameScene")", R"("tag": "Board")");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fullgame::FullGameWorld g;
        const fs::path content = CopyContent(g.dir.path());
        c.spoil(content);
        // The report separates two questions. One unusable level makes it not ok, but it stays
        // playable while other levels are left, and the launch below goes ahead on such a report.
        const game::ContentReport report = game::CheckContent(content, ShippedMaxLevels());
        EXPECT_FALSE(report.ok()) << "--check-content refuses it";
        EXPECT_TRUE(report.playable());
        EXPECT_EQ(report.brokenLevels, std::vector<int>{2});

        pb::log::Capture log;
        ASSERT_TRUE(g.Launch(content)) << "the game starts";
        EXPECT_TRUE(log.Contains("levels/Level_2.json")) << "the log names the file";
        auto* levels = g.world->FindComponent<game::LevelManager>(true);
        ASSERT_NE(levels, nullptr);
        // Level 2 cannot be loaded, so the manager moves on to level 3 and curLevel tells the
        // scene really played.
        levels->LoadLevel(2, [] {});
        EXPECT_EQ(levels->curLevel, 3) << "level 2 plays the next sound scene";
        EXPECT_TRUE(log.Contains("Level_3 is played instead"));
        // With 10 levels this asks for level 12, which comes round to level 2 and must be passed
        // over again. Level 4 below is sound and is played as asked.
        levels->LoadLevel(2 + ShippedMaxLevels(), [] {});
        EXPECT_EQ(levels->curLevel, 3) << "and so it does on every round through the levels";
        levels->LoadLevel(4, [] {});
        EXPECT_EQ(levels->curLevel, 4);
        // The deeper look of --check-content builds the file: it must end in a named problem too.
        game::ContentReport built;
        game::CheckLevelBuilds(*g.world, ShippedMaxLevels(), built);
        // The list may be empty for some of the cases. What counts is that the build returns even
        // from the deeply nested file and that no other level is blamed.
        for (const std::string& p : built.problems)
            EXPECT_NE(p.find("levels/Level_2.json"), std::string::npos) << p;
    }
    // With no level left to play the game cannot start, and says why.
    fullgame::FullGameWorld g;
    const fs::path content = CopyContent(g.dir.path());
    // Removes the level files from 1 to MaxLevels and leaves the tables and the main scene in
    // place, so the lack of levels is the sole reason to refuse.
    for (int n = 1; n <= ShippedMaxLevels(); ++n)
        fs::remove(content / "levels" / ("Level_" + std::to_string(n) + ".json"));
    EXPECT_FALSE(game::CheckContent(content, ShippedMaxLevels()).playable());
    pb::log::Capture log;
    EXPECT_FALSE(g.Launch(content));
    EXPECT_TRUE(log.Contains("the game does not start"));
}

TEST(ContentCheck, AFaultInTheShopLevelTableIsBlamedOnThatTable) {
    for (const char* with : {R"("stageProgress": [0)", R"("stageProgress": ["six")"}) {
        SCOPED_TRACE(with);
        fullgame::FullGameWorld g;
        const fs::path content = CopyContent(g.dir.path());
        // The pattern ends after the first number, so the rest of the list survives: [5, 8] would
        // become [0, 8] or ["six", 8]. One row breaks the value and the other its type, and both
        // must be blamed on entry 0.
        Edit(content, "data/stageProgress.json", R"("stageProgress": \[\s*\d+)", with);
        pb::log::Capture log;
        EXPECT_FALSE(g.Launch(content));
        bool named = false;
        // The table and the entry must stand in the same log line, for the same reason as in the
        // problem lines above.
        for (const std::string& line : log.Lines())
            if (line.find("data/stageProgress.json") != std::string::npos &&
                line.find("stageProgress[0]") != std::string::npos)
                named = true;
        EXPECT_TRUE(named) << "the table and its entry are named";
        EXPECT_FALSE(log.Contains("ui/stage_demo.json: ")) << "not the screen that reads it";
    }
}
