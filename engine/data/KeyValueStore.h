#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pb {

/// Persistent keys holding an int or a text, in one SQLite file. Failures are logged and
/// never thrown; a store that is not open reads as empty and drops writes.
class KeyValueStore {
public:
    /// Why the last `Open` failed.
    enum class OpenFailure { None, Unavailable, Damaged };
    struct Recovery {
        bool open = false;
        /// Where a damaged file was moved to; empty when nothing was moved.
        std::string movedAside;
    };

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;

    /// Opens (creating if needed) the store at `path`, closing any store open before. A file
    /// that exists but cannot be opened for writing is opened read-only (`IsReadOnly`): it reads
    /// as it stands and every write fails. False when nothing could be opened.
    bool Open(const std::string& path);
    /// Opens the store at `path`; a file that is damaged (not a database, or pages that fail
    /// SQLite's quick check) is renamed to `<path>.damaged-<UTC date-time>` with its log files,
    /// and a fresh store is opened in its place.
    Recovery OpenRecovering(const std::string& path);
    OpenFailure lastOpenFailure() const;
    void Close();
    bool IsOpen() const;
    /// Open, but only for reading: `lastOpenFailure` says why writing was refused.
    bool IsReadOnly() const;

    /// True when the key holds a value of either kind.
    bool Has(std::string_view key);
    /// The stored int, or `def` when the key is missing or holds a text.
    int GetInt(std::string_view key, int def = 0);
    /// True when the value was written.
    bool SetInt(std::string_view key, int value);
    /// The stored text, or `def` when the key is missing or holds an int.
    std::string GetString(std::string_view key, std::string_view def = "");
    /// True when the text was written.
    bool SetString(std::string_view key, std::string_view text);
    /// The stored value as text whatever kind its row says (an int as its digits, raw bytes as
    /// they are): for keeping an unusable value aside. Empty when the key is missing.
    std::string GetAnyAsText(std::string_view key);
    void Delete(std::string_view key);
    void DeleteAll();
    /// Moves committed writes from the write-ahead log into the database file and syncs it.
    /// Every write does this already; Flush is for a write that could not finish it (a full
    /// disk). The log file keeps its size, as room for the next write.
    void Flush();
    /// Caps the database file at about `bytes` (0: no cap); writes beyond it fail as on a full
    /// disk. For quotas and for tests of a full disk.
    void SetSizeLimit(int64_t bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pb
