/*
 * Checks KeyValueStore on real SQLite files inside a temporary folder that the fixture makes for
 * each test and removes afterwards. The usual path is to write through one store, let it close,
 * then read back through a second one or through a raw SQLite connection, so that values must come
 * from disk and not from memory. Later tests spoil the surroundings on purpose, with damaged
 * bytes, missing folders, a size limit, full disks and read-only files, and check what the store
 * returns, logs and leaves on disk. log::Capture has to exist before the calls whose log lines a
 * test examines.
 */
#include "engine/data/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/support/SmallDisk.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>
#include <string>
#include <variant>
#include <vector>

using namespace pb;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, so side files such as the -wal log or a moved-aside
// database cannot leak from one test into the next. Tests may place further files under dir_,
// since the whole tree is removed.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, which is why the pattern is a mutable
        // string and why it holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "pinbloom-kv-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Reads one PRAGMA or query result through a connection of its own.
    std::string QueryText(const char* sql) const {
        // Both pointers start as null because finalize and close run on every path, and SQLite
        // accepts null in both. A failed open, a failed prepare or a query without rows therefore
        // gives an empty string.
        sqlite3* db = nullptr;
        std::string result;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The text was copied into result first: the pointer from sqlite3_column_text dies with
        // the statement. The statement in turn has to go before the connection, or sqlite3_close
        // would refuse with a busy error.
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
    // Values picked to break a careless binding: both ends of the int range, a text of 3012
    // characters, an empty text, an empty key, non-ASCII letters and quotes. The key "with\0nul"
    // has eight bytes and its value three, so code that stops at the first NUL would shorten them
    // to "with" and "a".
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
        // The inner scope destroys this store without a Close call, so the destructor alone has to
        // leave the file complete for the second store.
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
        // "coins" is listed as 1250 but was overwritten with 1300 before closing, so it is the one
        // entry whose expected value differs from the table. The default -1 is not among the
        // stored numbers, so a lost row cannot pass unnoticed.
        if (const int* i = std::get_if<int>(&value))
            EXPECT_EQ(store.GetInt(key, -1), key == "coins" ? 1300 : *i) << key;
        else
            EXPECT_EQ(store.GetString(key, "missing"), std::get<std::string>(value)) << key;
    }
}

// A key has one value with one kind. Text "42" is not parsed as a number, and writing an int
// replaces the text instead of standing beside it; Has ignores the kind.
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
    // Installed before the first Open, so the zero count at the end covers the whole test,
    // including the deletion of a key that was never set.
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
    // Close follows at once with no Flush between, so the deletion itself must reach the file. The
    // same store object is then opened again and has to accept new writes.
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
    // Open is called on a store that is already open. It must switch files completely: "first" is
    // invisible in the other file, yet still there when the first path is opened again.
    ASSERT_TRUE(store.Open(other));
    EXPECT_FALSE(store.Has("first"));
    ASSERT_TRUE(store.Open(path_));
    EXPECT_EQ(store.GetInt("first"), 1);
}

TEST_F(KeyValueStoreTest, EveryWriteReachesTheDatabaseFileItself) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path_));
    EXPECT_EQ(QueryText("PRAGMA journal_mode"), "wal");
    // In WAL mode SQLite puts commits into this side file and moves them into the database at a
    // checkpoint. A copy of prefs.db alone therefore shows a write only if it has already been
    // checkpointed.
    const fs::path wal = path_ + "-wal";
    const fs::path copyDir = dir_ / "copy";
    fs::create_directory(copyDir);
    // The browser keeps the files as they are between two frames: the database file without its
    // log must hold each write, texts as long as a garden and ints alike.
    for (int i = 0; i < 30; ++i) {
        // The number in front makes each text distinct, and the length grows by 400 a round, from
        // 1 byte at i = 0 to 2 + 29 * 400 = 11602 at i = 29. Rows thus go from fitting in a page
        // to spilling over several.
        const std::string text = std::to_string(i) + std::string(size_t(i) * 400, 'x');
        ASSERT_TRUE(store.SetString("garden", text));
        ASSERT_TRUE(store.SetInt("coins", i));
        fs::copy_file(path_, copyDir / "prefs.db", fs::copy_options::overwrite_existing);
        KeyValueStore copy;
        ASSERT_TRUE(copy.Open((copyDir / "prefs.db").string()));
        EXPECT_EQ(copy.GetString("garden"), text) << i;
        EXPECT_EQ(copy.GetInt("coins", -1), i) << i;
        copy.Close();
        // Opening the copy may create side files next to it. The folder is emptied so that the
        // next copied database is never paired with a log from an earlier round.
        fs::remove_all(copyDir);
        fs::create_directory(copyDir);
    }
    // The log is started again at every write, so it stays the size of the largest one.
    ASSERT_TRUE(fs::exists(wal));
    // The bound is 49152 bytes. The largest text needs about three pages, while the 30 texts
    // together hold over 174000 bytes, so a log that kept them all would exceed it.
    EXPECT_LT(fs::file_size(wal), 12u * 4096) << "the log must not grow with the number of writes";
    store.Flush();
    EXPECT_EQ(QueryText("SELECT length(value) FROM kv WHERE key = 'garden'"), std::to_string(2 + 29 * 400));
}

TEST_F(KeyValueStoreTest, StoreThatCannotOpenIsEmptyAndLogsOnce) {
    const fs::path plainFile = dir_ / "plain";
    std::ofstream(plainFile) << "not a folder";
    const fs::path corrupt = dir_ / "corrupt.db";
    std::ofstream(corrupt) << std::string(8192, 'G');
    // Three ways to fail: the parent is a plain file, the parent folders do not exist, and the
    // file exists but holds 8192 bytes that are no database.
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

        // Calls on a store that is not open do nothing, return the defaults and stay silent. The
        // line count checked below must still be the single one from Open, or a game that keeps
        // saving would flood the log.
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

namespace {

// Binary mode keeps the bytes exact for the comparisons below. A file that cannot be opened reads
// as an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are in place before a store opens the file.
void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

TEST_F(KeyValueStoreTest, ADamagedFileIsMovedAsideAndAFreshStoreTakesItsPlace) {
    // A real store with a few pages of data, checkpointed into its file.
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path_));
        for (int i = 0; i < 40; ++i)
            store.SetString("key" + std::to_string(i), std::string(900, char('a' + i % 26)));
        store.Flush();
    }
    const std::string good = ReadAll(path_);
    // The 40 values hold 36000 bytes, well over four pages. The damaged-page case overwrites the
    // third page, bytes 8192 to 12287, and needs real data on both sides of it.
    ASSERT_GT(good.size(), 4u * 4096);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", std::string(12000, '\x5a')},
        {"truncated inside its header", good.substr(0, 60)},
        {"a bad header", "not a database!" + good.substr(15)},
        {"a damaged table page", good.substr(0, 2 * 4096) + std::string(4096, '\xff') + good.substr(3 * 4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the moved-aside file and any side files of the previous case, so a stale log
        // cannot be applied to the new bytes.
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove_all(e.path());
        WriteAll(path_, c.bytes);
        log::Capture capture;
        KeyValueStore store;
        const KeyValueStore::Recovery r = store.OpenRecovering(path_);
        ASSERT_TRUE(r.open);
        ASSERT_FALSE(r.movedAside.empty());
        EXPECT_EQ(fs::path(r.movedAside).parent_path(), dir_);
        // rfind with position 0 can match only at the start, so this is a prefix test; whatever
        // follows the prefix is left open.
        EXPECT_EQ(fs::path(r.movedAside).filename().string().rfind("prefs.db.damaged-", 0), 0u) << r.movedAside;
        EXPECT_EQ(ReadAll(r.movedAside), c.bytes) << "the damaged bytes are kept as they were";
        EXPECT_TRUE(capture.Contains(r.movedAside));
        EXPECT_FALSE(store.Has("key1")) << "the fresh store starts empty";
        EXPECT_TRUE(store.SetString("Data", "{}"));
        EXPECT_EQ(store.GetString("Data"), "{}");
    }
}

TEST_F(KeyValueStoreTest, AStoreThatIsOnlyUnavailableIsNeverMovedAside) {
    // The file cannot be reached here, which says nothing about its contents. Recovery must report
    // Unavailable and leave things alone, because moving a file aside is meant for damaged data.
    const fs::path missing = dir_ / "no" / "such" / "folder" / "prefs.db";
    KeyValueStore store;
    const KeyValueStore::Recovery r = store.OpenRecovering(missing.string());
    EXPECT_FALSE(r.open);
    EXPECT_TRUE(r.movedAside.empty());
    EXPECT_EQ(store.lastOpenFailure(), KeyValueStore::OpenFailure::Unavailable);

    KeyValueStore good;
    // path_ does not exist yet in this test, so this also covers a first start: the store is
    // created and no damage is reported.
    ASSERT_TRUE(good.OpenRecovering(path_).open);
    EXPECT_EQ(good.lastOpenFailure(), KeyValueStore::OpenFailure::None);
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << "a sound file opens in place";
}

TEST_F(KeyValueStoreTest, WritesPastTheSizeLimitFailUntilThereIsRoomAgain) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path_));
    // Leaves no room for the 20000-byte text, while a small int still fits. Passing 0 further down
    // lifts the limit again.
    store.SetSizeLimit(1);
    log::Capture capture;
    const std::string big(20000, 'g');
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(store.SetString("garden", big));
    // A write that fails leaves no partial row behind.
    EXPECT_FALSE(store.Has("garden"));
    EXPECT_EQ(capture.Count("full"), 1u) << "a run of failing writes is logged once";
    EXPECT_TRUE(store.SetInt("small", 3)) << "what still fits is written";

    store.SetSizeLimit(0);
    EXPECT_TRUE(store.SetString("garden", big));
    EXPECT_EQ(store.GetString("garden"), big);
    EXPECT_TRUE(capture.Contains("writes succeed again"));
}

TEST_F(KeyValueStoreTest, OnAFullDiskASaveFitsWheneverThePreviousOneOfItsSizeDid) {
    testsupport::SmallDisk disk(dir_ / "disk", "512k");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string path = (dir_ / "disk" / "prefs.db").string();
    // A small record, one of a garden's size and one spread over several overflow pages.
    for (const size_t size : {200u, 3000u, 20000u}) {
        SCOPED_TRACE(size);
        disk.Empty();
        // The database goes together with the two side files SQLite keeps beside it, so each
        // record size starts with a new store and not with space won by the previous size.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(path + suffix);
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        // Builds a text of exactly the given size that differs for each save: i = 27 gives "27:"
        // followed by the letter b. An old record left in place would therefore fail the final
        // comparison.
        const auto record = [size](int i) {
            std::string text = std::to_string(i) + ":";
            text.resize(size, char('a' + i % 26));
            return text;
        };
        // A few saves first, as a game's first minutes make them, then the disk fills up.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(store.SetString("Data", record(i)));
            ASSERT_TRUE(store.SetInt("coins", i));
        }
        disk.FillUp();
        log::Capture capture;
        // 297 further rounds of same-sized saves on a full disk can succeed only if the space of
        // replaced records and of the log is used again.
        for (int i = 3; i < 300; ++i) {
            ASSERT_TRUE(store.SetString("Data", record(i))) << "save " << i << " found no room";
            ASSERT_TRUE(store.SetInt("coins", i)) << "save " << i << " found no room";
        }
        store.Flush();
        store.Close();
        ASSERT_TRUE(store.Open(path)) << "the store opens again on the full disk";
        EXPECT_EQ(store.GetString("Data"), record(299));
        EXPECT_EQ(store.GetInt("coins"), 299);
    }
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeWrittenIsReadAsItStands) {
    // File permissions do not stop root, so the read-only case makes the disk itself read-only for
    // root and changes access rights for other users.
    const bool root = geteuid() == 0;
    const struct {
        const char* what;
        // Spoils the store's folder after a good store was written there; false: not possible here.
        bool (*spoil)(const testsupport::SmallDisk& disk, const fs::path& folder);
    } cases[] = {
        {"a folder where the log file belongs",
         [](const testsupport::SmallDisk&, const fs::path& folder) {
             // SQLite cannot open its log where a directory has the same name, so the normal way
             // of opening fails although the database is sound.
             return fs::create_directory(folder / "prefs.db-wal");
         }},
        {"a read-only disk",
         [](const testsupport::SmallDisk& disk, const fs::path& folder) {
             if (geteuid() == 0) return disk.MakeReadOnly();
             fs::permissions(folder / "prefs.db", fs::perms::owner_read | fs::perms::group_read);
             // Without write permission on the folder, SQLite cannot create its side files there
             // either.
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         }},
        {"a full disk at start-up",
         [](const testsupport::SmallDisk& disk, const fs::path&) {
             if (!disk.mounted()) return false;
             disk.FillUp();
             return true;
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path at = dir_ / ("disk" + std::to_string(n++));
        testsupport::SmallDisk disk(at, "1m");
        // Without a mounted disk the case runs in an ordinary folder, which is enough for those
        // that need no real disk.
        const fs::path folder = disk.mounted() ? at : at / "plain";
        fs::create_directories(folder);
        const std::string path = (folder / "prefs.db").string();
        {
            KeyValueStore store;
            ASSERT_TRUE(store.Open(path));
            ASSERT_TRUE(store.SetString("Data", R"({"Level":27})"));
            ASSERT_TRUE(store.SetInt("tt", 1));
        }
        // Taken after the first store has closed and before the folder is spoiled, so the
        // comparison at the end shows any change made by the read-only store.
        const std::string bytes = ReadAll(path);
        if (!c.spoil(disk, folder)) {
            std::printf("skipped here (needs root): %s\n", c.what);
            continue;
        }
        log::Capture capture;
        KeyValueStore store;
        const KeyValueStore::Recovery r = store.OpenRecovering(path);
        EXPECT_TRUE(r.open);
        EXPECT_TRUE(r.movedAside.empty()) << "a sound file is never moved aside";
        EXPECT_TRUE(store.IsReadOnly());
        EXPECT_EQ(store.GetString("Data"), R"({"Level":27})") << "the player's game is read";
        EXPECT_EQ(store.GetInt("tt"), 1);
        EXPECT_FALSE(store.SetString("Data", "{}"));
        EXPECT_FALSE(store.SetInt("tt", 2));
        store.Flush();
        EXPECT_TRUE(capture.Contains("read as it stands")) << "the log says why nothing is saved";
        store.Close();
        EXPECT_EQ(ReadAll(path), bytes) << "the file is left as it was";
        // Gives the rights back so that TearDown can delete the folder's contents. Only EXPECT
        // checks lie between the spoiling and this line, so a failed check does not skip it.
        if (!root) fs::permissions(folder, fs::perms::owner_all);
    }
}

TEST_F(KeyValueStoreTest, AnyValueCanBeReadAsTextWhateverItsKind) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path_));
        ASSERT_TRUE(store.SetString("text", "{\"Level\":3}"));
        ASSERT_TRUE(store.SetInt("int", -42));
    }
    // Rows as an edited file may hold them: a kind the store never writes, bytes, a null.
    sqlite3* db = nullptr;
    // The first store is closed by now, and this connection is opened for writing, unlike the one
    // in QueryText.
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES ('odd', 7, '{\"Level\":12}'), ('bytes', 1, x'410042'), "
                           "('null', 1, NULL), ('real', 0, 2.5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path_));
    // GetString is strict about the kind and gives the default, whereas GetAnyAsText below returns
    // the same row's text.
    EXPECT_EQ(store.GetString("odd", "none"), "none") << "a kind the store does not know is no text";
    // Numbers come back in decimal form and the blob x'410042' as its three bytes, with the NUL
    // kept. A null value and a missing key both give an empty text, so the two cannot be told
    // apart by this call.
    const std::pair<const char*, std::string> cases[] = {
        {"text", "{\"Level\":3}"}, {"int", "-42"}, {"odd", "{\"Level\":12}"},
        {"bytes", std::string("A\0B", 3)}, {"null", ""}, {"real", "2.5"}, {"missing", ""},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(store.GetAnyAsText(key), text) << key;
}
