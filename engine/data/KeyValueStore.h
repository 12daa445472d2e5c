#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace pb {

/// Persistent keys holding an int or a text, in one SQLite file. Failures are logged and
/// never thrown; a store that is not open reads as empty and drops writes.
class KeyValueStore {
public:
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;

    /// Opens (creating if needed) the store at `path`, closing any store open before.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;

    /// True when the key holds a value of either kind.
    bool Has(std::string_view key);
    /// The stored int, or `def` when the key is missing or holds a text.
    int GetInt(std::string_view key, int def = 0);
    void SetInt(std::string_view key, int value);
    /// The stored text, or `def` when the key is missing or holds an int.
    std::string GetString(std::string_view key, std::string_view def = "");
    void SetString(std::string_view key, std::string_view text);
    void Delete(std::string_view key);
    void DeleteAll();
    /// Moves committed writes from the write-ahead log into the database file and syncs it.
    void Flush();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pb
