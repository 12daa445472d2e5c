#pragma once
#include "game/core/SaveLoadData.h"

#include <string>
#include <vector>

namespace pb {
class KeyValueStore;
}

namespace game {

/// Holds the one saved record and writes it whole under "Data".
class SaveLoadSystem {
  public:
    static constexpr const char* DataKey = "Data";
    /// Where a stored text that could not be read whole is kept, so a bad save is never
    /// overwritten unseen.
    static constexpr const char* CorruptKey = "Data.corrupt";

    /// Loads the record from the store, or starts a fresh one (not saved yet).
    explicit SaveLoadSystem(pb::KeyValueStore& store);

    SaveLoadData& Data() { return data_; }
    /// Writes the record when its text differs from what the store last accepted, so calling
    /// it every frame costs no write; a write that fails is tried again by the next call.
    /// True when the store now holds the record.
    bool Save();
    /// Fresh record in memory and in the store.
    void ClearAll();
    /// The last write failed, or the store cannot be written at all (read-only or not open):
    /// the record lives in memory only until a save succeeds.
    bool SaveFailing() const;
    /// Copies the text the record was loaded from to CorruptKey (once), when a part of the game
    /// finds a value in it that it cannot use and drops it: the next save would lose it.
    void KeepLoadedTextAside(const std::string& why);
    /// Writes the store has accepted since this system was made.
    int writes() const { return writes_; }

  private:
    pb::KeyValueStore& store_;
    SaveLoadData data_;
    // The text the store holds under DataKey as far as this system knows.
    std::string stored_;
    // The record that text was made from: an unchanged record needs no text built at all,
    // which keeps the every-frame save nearly free.
    SaveLoadData storedData_;
    bool storedDataKnown_ = false;
    // The text the record was loaded from, and whether it is kept aside already.
    std::string loaded_;
    bool keptAside_ = false;
    bool failing_ = false;
    int writes_ = 0;
};

} // namespace game
