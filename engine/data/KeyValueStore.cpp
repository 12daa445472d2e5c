#include "engine/data/KeyValueStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace pb {
namespace {

enum Kind : int { kInt = 0, kText = 1 };

// `value` has no declared type so SQLite keeps ints as ints and texts as texts; `kind` says
// which one the game wrote, so a text that looks like a number never reads as an int.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER "
                                "NOT NULL, value) WITHOUT ROWID";

// Leaves the statement ready for its next use, also on early returns, so no read stays open
// and blocks a checkpoint.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A null pointer would bind SQL NULL, and an empty view may carry one.
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    std::string path;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    OpenFailure openFailure = OpenFailure::None;
    // A full disk fails every write in a row: the log names the first of them and the end.
    bool writesFailing = false;
    bool checkpointFailing = false;
    bool readOnly = false;

    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    void Fail(std::string_view action, std::string_view key) const {
        log::Error("KeyValueStore {}: cannot {} '{}': {}", path, action, key, Error());
    }

    bool Damaged() const {
        const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_OK;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    }

    // Reads every page once: a damaged table shows now rather than as a lost save later.
    bool PagesIntact() {
        sqlite3_stmt* stmt = nullptr;
        bool ok = false;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            ok = text && std::string_view(text) == "ok";
        }
        sqlite3_finalize(stmt);
        return ok;
    }

    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool Prepare(const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    }

    std::string JournalMode() {
        sqlite3_stmt* stmt = nullptr;
        std::string mode;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return mode;
    }

    // Each step forces SQLite to touch the file, so a bad path or a corrupt file shows here
    // and not at the first save. Returns why it failed, or nothing.
    std::string Setup() {
        if (sqlite3_db_readonly(db, "main") == 1) return "the file is read-only";
        sqlite3_busy_timeout(db, 2000);
        const std::string mode = JournalMode();
        if (mode.empty()) {
            if (Damaged()) openFailure = OpenFailure::Damaged;
            return Error();
        }
        if (mode != "wal")
            log::Warning("KeyValueStore {}: write-ahead log unavailable, journal is {}", path, mode);
        const bool ready = Exec("PRAGMA synchronous=NORMAL") && Exec(kSchema) && PrepareStatements();
        if (!ready) {
            if (Damaged()) openFailure = OpenFailure::Damaged;
            return Error();
        }
        if (!PagesIntact()) {
            openFailure = OpenFailure::Damaged;
            return "the file is damaged (its pages fail the quick check)";
        }
        return "";
    }

    // Statements the store runs; on a read-only file the writes are prepared too and fail
    // when run, as writes to a full disk do.
    bool PrepareStatements() {
        return Prepare("SELECT kind, value FROM kv WHERE key = ?1", &get) &&
               Prepare("INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       &set) &&
               Prepare("DELETE FROM kv WHERE key = ?1", &remove) && Prepare("DELETE FROM kv", &removeAll);
    }

    // A file the game cannot write (read-only, a disk too full for the log files, a folder in
    // the log's place) still holds the player's game: it is read as it stands. Without the
    // log files SQLite can only read the database file itself ("immutable"), which holds every
    // write since each one is checkpointed.
    bool OpenReadOnly() {
        for (const bool immutable : {false, true}) {
            const std::string uri = "file:" + UriPath(path) + (immutable ? "?immutable=1" : "");
            if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                PrepareStatements() && PagesIntact()) {
                sqlite3_busy_timeout(db, 2000);
                readOnly = true;
                return true;
            }
            Close();
        }
        return false;
    }

    static std::string UriPath(const std::string& file) {
        std::string out;
        for (const unsigned char c : file) {
            if (c == '%' || c == '?' || c == '#' || c < 0x20) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
        return out;
    }

    void Close() {
        readOnly = false;
        for (sqlite3_stmt** stmt : {&get, &set, &remove, &removeAll}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }

    // Runs a statement that returns no rows; true when it did.
    bool Write(sqlite3_stmt* stmt, std::string_view action, std::string_view key) {
        ResetOnExit reset{stmt};
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            if (!writesFailing) Fail(action, key);
            writesFailing = true;
            return false;
        }
        if (writesFailing) log::Info("KeyValueStore {}: writes succeed again", path);
        writesFailing = false;
        Checkpoint();
        return true;
    }

    // Copies the log into the database file after every write, so the file alone always holds
    // the last write (the browser keeps files, not a process), and the next write starts the log
    // from its beginning: the log never grows past the largest single write, and the space it
    // holds stays the game's, so a save of the same size always has room on a full disk.
    // A checkpoint that cannot finish (the file cannot grow) leaves the write safe in the log.
    bool Checkpoint() {
        int logFrames = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        const bool done = rc == SQLITE_OK && copied == logFrames;
        if (!done && !checkpointFailing)
            log::Warning("KeyValueStore {}: the log could not be copied into the file yet: {}", path, Error());
        checkpointFailing = !done;
        return done;
    }

    // Steps the read statement for `key`: true with the row loaded when the key has `kind`.
    bool Find(std::string_view key, int kind) {
        BindText(get, 1, key);
        const int rc = sqlite3_step(get);
        if (rc == SQLITE_ROW) return sqlite3_column_int(get, 0) == kind;
        if (rc != SQLITE_DONE) Fail("read", key);
        return false;
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}
KeyValueStore::~KeyValueStore() {
    Close();
}
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&& other) noexcept {
    Close();
    impl_ = std::move(other.impl_);
    return *this;
}

bool KeyValueStore::Open(const std::string& path) {
    Close();
    if (!impl_) impl_ = std::make_unique<Impl>();
    Impl& s = *impl_;
    s.path = path;
    s.openFailure = OpenFailure::None;
    s.writesFailing = false;
    s.checkpointFailing = false;
    std::string failure;
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        failure = s.Error();
    else
        failure = s.Setup();
    if (failure.empty()) return true;
    if (s.openFailure == OpenFailure::None) s.openFailure = OpenFailure::Unavailable;
    s.Close();
    std::error_code ec;
    if (s.openFailure == OpenFailure::Unavailable && std::filesystem::is_regular_file(path, ec) && s.OpenReadOnly()) {
        log::Error("KeyValueStore {}: cannot open for writing: {}; the file is read as it stands and nothing will "
                   "be saved",
                   path, failure);
        return true;
    }
    log::Error("KeyValueStore {}: cannot open: {}{}", path, failure,
               s.openFailure == OpenFailure::Damaged ? "" : "; nothing will be saved");
    return false;
}

namespace {

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Renames the file and the log files beside it; the logs go too, since SQLite would otherwise
// replay a damaged file's log into the fresh one.
std::string MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string stamp = path + ".damaged-" + UtcStamp();
    std::string target = stamp;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = stamp + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return "";
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, target + suffix, ignored);
    }
    return target;
}

} // namespace

KeyValueStore::Recovery KeyValueStore::OpenRecovering(const std::string& path) {
    Recovery result;
    result.open = Open(path);
    if (result.open || lastOpenFailure() != OpenFailure::Damaged) return result;
    result.movedAside = MoveAside(path);
    if (result.movedAside.empty()) {
        log::Error("KeyValueStore {}: the damaged file could not be moved aside", path);
        return result;
    }
    log::Warning("KeyValueStore {}: the file was damaged; moved aside to {}, starting with a fresh store", path,
                 result.movedAside);
    result.open = Open(path);
    return result;
}

KeyValueStore::OpenFailure KeyValueStore::lastOpenFailure() const {
    return impl_ ? impl_->openFailure : OpenFailure::None;
}

void KeyValueStore::Close() {
    if (impl_) impl_->Close();
}

bool KeyValueStore::IsOpen() const {
    return impl_ && impl_->db;
}

bool KeyValueStore::IsReadOnly() const {
    return impl_ && impl_->db && impl_->readOnly;
}

bool KeyValueStore::Has(std::string_view key) {
    if (!IsOpen()) return false;
    Impl& s = *impl_;
    ResetOnExit reset{s.get};
    BindText(s.get, 1, key);
    const int rc = sqlite3_step(s.get);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) s.Fail("read", key);
    return rc == SQLITE_ROW;
}

int KeyValueStore::GetInt(std::string_view key, int def) {
    if (!IsOpen()) return def;
    ResetOnExit reset{impl_->get};
    return impl_->Find(key, kInt) ? sqlite3_column_int(impl_->get, 1) : def;
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
    if (!IsOpen()) return false;
    sqlite3_stmt* set = impl_->set;
    BindText(set, 1, key);
    sqlite3_bind_int(set, 2, kInt);
    sqlite3_bind_int(set, 3, value);
    return impl_->Write(set, "write", key);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) {
    if (!IsOpen()) return std::string(def);
    sqlite3_stmt* get = impl_->get;
    ResetOnExit reset{get};
    if (!impl_->Find(key, kText)) return std::string(def);
    const auto* text = static_cast<const char*>(sqlite3_column_blob(get, 1));
    return text ? std::string(text, size_t(sqlite3_column_bytes(get, 1))) : std::string();
}

std::string KeyValueStore::GetAnyAsText(std::string_view key) {
    if (!IsOpen()) return {};
    sqlite3_stmt* get = impl_->get;
    ResetOnExit reset{get};
    BindText(get, 1, key);
    const int rc = sqlite3_step(get);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) impl_->Fail("read", key);
        return {};
    }
    // Asking for the text converts a number into its digits; bytes come as they are.
    const auto* text = sqlite3_column_type(get, 1) == SQLITE_BLOB
                           ? static_cast<const char*>(sqlite3_column_blob(get, 1))
                           : reinterpret_cast<const char*>(sqlite3_column_text(get, 1));
    return text ? std::string(text, size_t(sqlite3_column_bytes(get, 1))) : std::string();
}

bool KeyValueStore::SetString(std::string_view key, std::string_view text) {
    if (!IsOpen()) return false;
    sqlite3_stmt* set = impl_->set;
    BindText(set, 1, key);
    sqlite3_bind_int(set, 2, kText);
    BindText(set, 3, text);
    return impl_->Write(set, "write", key);
}

void KeyValueStore::Delete(std::string_view key) {
    if (!IsOpen()) return;
    BindText(impl_->remove, 1, key);
    impl_->Write(impl_->remove, "delete", key);
}

void KeyValueStore::DeleteAll() {
    if (!IsOpen()) return;
    impl_->Write(impl_->removeAll, "delete", "*");
}

void KeyValueStore::Flush() {
    if (!IsOpen() || impl_->readOnly) return;
    // The log keeps its size: the room it holds is the next save's (see Checkpoint).
    if (!impl_->Checkpoint()) impl_->Fail("flush", "*");
}

void KeyValueStore::SetSizeLimit(int64_t bytes) {
    if (!IsOpen()) return;
    sqlite3_stmt* stmt = nullptr;
    int64_t pageSize = 4096;
    if (sqlite3_prepare_v2(impl_->db, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        pageSize = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    // SQLite's own cap when none is set.
    const int64_t pages = bytes > 0 ? std::max<int64_t>(1, bytes / pageSize) : 4294967294;
    impl_->Exec(("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
}

} // namespace pb
