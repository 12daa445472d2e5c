/*
 * Checks the choice and creation of the data folder: an override wins, then XDG_DATA_HOME, then
 * HOME, and failures surface as DataDirError. The fixture gives each test its own temporary root
 * and saves the two environment variables before the body runs, because they belong to the whole
 * process. TearDown puts them back and deletes the root with everything created under it.
 */
#include "engine/platform/DataDir.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace pb;
namespace fs = std::filesystem;

namespace {

class DataDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template must sit in a writable
        // string; afterwards that string holds the real path.
        std::string pattern = (fs::temp_directory_path() / "pinbloom-datadir-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The value is copied because a later setenv can invalidate the pointer getenv returned;
        // an unset variable stays nullopt.
        for (int i = 0; i < 2; ++i)
            if (const char* v = std::getenv(kVariables[i])) saved_[i] = v;
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        fs::remove_all(root_);
    }
    static void Put(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    static constexpr const char* kVariables[] = {"XDG_DATA_HOME", "HOME"};
    fs::path root_;
    std::optional<std::string> saved_[2];
};

} // namespace

TEST_F(DataDir, PicksOverrideThenXdgThenHome) {
    struct Case {
        const char* name;
        std::string overrideDir;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        fs::path expected;
    };
    const std::string xdg = (root_ / "xdg").string();
    const std::string home = (root_ / "home").string();
    // The override is used as given, without the pinbloom suffix. An empty or relative
    // XDG_DATA_HOME counts as unset, so both fall through to .local/share/pinbloom under HOME.
    const Case cases[] = {
        {"override", (root_ / "over" / "ride").string(), xdg, home, root_ / "over" / "ride"},
        {"xdg", "", xdg, home, root_ / "xdg" / "pinbloom"},
        {"home", "", std::nullopt, home, root_ / "home" / ".local" / "share" / "pinbloom"},
        {"empty xdg", "", "", home, root_ / "home" / ".local" / "share" / "pinbloom"},
        {"relative xdg", "", "relative/data", home, root_ / "home" / ".local" / "share" / "pinbloom"},
    };
    for (const Case& c : cases) {
        Put("XDG_DATA_HOME", c.xdg);
        Put("HOME", c.home);
        const fs::path dir = ResolveDataDir(c.overrideDir);
        EXPECT_EQ(dir, c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
    }
}

TEST_F(DataDir, SubfoldersAreCreatedAndReused) {
    const fs::path dir = ResolveDataDir((root_ / "data").string());
    const fs::path analytics = EnsureSubdir(dir, "analytics");
    EXPECT_EQ(analytics, root_ / "data" / "analytics");
    EXPECT_TRUE(fs::is_directory(analytics));
    // The marker file shows that a second call keeps an existing folder's contents.
    std::ofstream(analytics / "keep.txt") << "x";
    EXPECT_EQ(EnsureSubdir(dir, "analytics"), analytics);
    EXPECT_TRUE(fs::exists(analytics / "keep.txt"));
    EXPECT_TRUE(fs::is_directory(EnsureSubdir(dir, "logs")));
}

TEST_F(DataDir, FailureNamesTheFolder) {
    const fs::path file = root_ / "plain-file";
    std::ofstream(file) << "not a folder";
    const fs::path inside = file / "pinbloom";
    // A regular file blocks creation in three ways: as a parent, as the target itself, and as the
    // base of a subfolder.
    for (const auto& attempt : {std::function<void()>([&] { ResolveDataDir(inside.string()); }),
                                std::function<void()>([&] { ResolveDataDir(file.string()); }),
                                std::function<void()>([&] { EnsureSubdir(file, "logs"); })}) {
        try {
            attempt();
            ADD_FAILURE() << "no error";
        } catch (const DataDirError& e) {
            EXPECT_NE(std::string(e.what()).find(e.path().string()), std::string::npos) << e.what();
            // rfind starting at 0 is a prefix test: the reported path may be the file or something
            // beneath it.
            EXPECT_EQ(e.path().string().rfind(file.string(), 0), 0u) << e.path();
        }
    }
}

TEST_F(DataDir, NoHomeAndNoXdgIsAnError) {
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_THROW(ResolveDataDir(""), DataDirError);
}
