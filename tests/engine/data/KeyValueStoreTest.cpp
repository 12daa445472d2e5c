#include "engine/data/KeyValueStore.h"

#include "engine/core/Log.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

using namespace pb;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pinbloom-kv-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Reads one PRAGMA or query result through a connection of its own.
    std::string QueryText(const char* sql) const {
        sqlite3* db = nullptr;
        std::string result;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return result;
    }

    fs::path dir_;
    std::string path_;
};

} // namespace

TEST_F(KeyValueStoreTest, ValuesSurviveCloseAndReopen) {
    using Value = std::variant<int, std::string>;
    const std::vector<std::pair<std::string, Value>> entries = {
        {"coins", 1250},
        {"lowest", INT_MIN},
        {"highest", INT_MAX},
        {"garden", std::string(R"({"cells":[)") + std::string(3000, '1') + "]}"},
        {"empty", std::string()},
        {"with\0nul"s.substr(0, 8), std::string("a\0b", 3)},
        {"名前 'quoted'", std::string("Blümchen")},
        {"", 7},
    };
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path_));
        for (const auto& [key, value] : entries) {
            if (const int* i = std::get_if<int>(&value))
                store.SetInt(key, *i);
            else
                store.SetString(key, std::get<std::string>(value));
        }
        store.SetInt("coins", 1300); // the last write wins
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path_));
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(store.Has(key)) << key;
        if (const int* i = std::get_if<int>(&value))
            EXPECT_EQ(store.GetInt(key, -1), key == "coins" ? 1300 : *i) << key;
        else
            EXPECT_EQ(store.GetString(key, "missing"), std::get<std::string>(value)) << key;
    }
}

TEST_F(KeyValueStoreTest, ReadsOfTheOtherKindGiveTheDefault) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path_));
    store.SetString("level", "42");
    EXPECT_EQ(store.GetInt("level", 7), 7);
    EXPECT_EQ(store.GetString("level"), "42");

    store.SetInt("level", 5);
    EXPECT_EQ(store.GetString("level", "none"), "none");
    EXPECT_EQ(store.GetInt("level"), 5);
    EXPECT_TRUE(store.Has("level"));

    EXPECT_EQ(store.GetInt("absent", 9), 9);
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store.Has("absent"));
}

TEST_F(KeyValueStoreTest, DeleteAndDeleteAllLastAcrossReopen) {
    log::Capture capture;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path_));
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.SetInt("c", 3);
        store.Delete("a");
        store.Delete("never-set");
        EXPECT_FALSE(store.Has("a"));
        EXPECT_TRUE(store.Has("b"));
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path_));
    EXPECT_FALSE(store.Has("a"));
    EXPECT_EQ(store.GetString("b"), "two");
    store.DeleteAll();
    store.Close();
    ASSERT_TRUE(store.Open(path_));
    EXPECT_FALSE(store.Has("b"));
    EXPECT_FALSE(store.Has("c"));
    store.SetInt("after", 1);
    EXPECT_EQ(store.GetInt("after"), 1);
    EXPECT_EQ(capture.Count("KeyValueStore"), 0u);
}

TEST_F(KeyValueStoreTest, OpeningAnotherFileClosesTheFirst) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path_));
    store.SetInt("first", 1);
    const std::string other = (dir_ / "other.db").string();
    ASSERT_TRUE(store.Open(other));
    EXPECT_FALSE(store.Has("first"));
    ASSERT_TRUE(store.Open(path_));
    EXPECT_EQ(store.GetInt("first"), 1);
}

TEST_F(KeyValueStoreTest, UsesTheWriteAheadLogAndFlushCheckpointsIt) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path_));
    EXPECT_EQ(QueryText("PRAGMA journal_mode"), "wal");
    store.SetString("garden", std::string(5000, 'x'));
    const fs::path wal = path_ + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);

    store.Flush();
    EXPECT_EQ(fs::file_size(wal), 0u);
    EXPECT_EQ(QueryText("SELECT length(value) FROM kv WHERE key = 'garden'"), "5000");
}

TEST_F(KeyValueStoreTest, StoreThatCannotOpenIsEmptyAndLogsOnce) {
    const fs::path plainFile = dir_ / "plain";
    std::ofstream(plainFile) << "not a folder";
    const fs::path corrupt = dir_ / "corrupt.db";
    std::ofstream(corrupt) << std::string(8192, 'G');
    const std::string cases[] = {
        (plainFile / "prefs.db").string(),
        (dir_ / "missing" / "folder" / "prefs.db").string(),
        corrupt.string(),
    };
    for (const std::string& path : cases) {
        log::Capture capture;
        KeyValueStore store;
        EXPECT_FALSE(store.Open(path)) << path;
        EXPECT_FALSE(store.IsOpen()) << path;
        ASSERT_EQ(capture.Lines().size(), 1u) << path;
        EXPECT_NE(capture.Lines()[0].find(path), std::string::npos) << capture.Lines()[0];

        store.SetInt("coins", 5);
        store.SetString("name", "x");
        EXPECT_FALSE(store.Has("coins"));
        EXPECT_EQ(store.GetInt("coins", 3), 3);
        EXPECT_EQ(store.GetString("name", "d"), "d");
        store.Delete("coins");
        store.DeleteAll();
        store.Flush();
        EXPECT_EQ(capture.Lines().size(), 1u) << path;
    }
}
