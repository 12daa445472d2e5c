#pragma once
#include "game/core/SaveLoadData.h"

#include <string>

namespace pb {
class KeyValueStore;
}

namespace game {

/// Holds the one saved record and writes it whole under "Data".
class SaveLoadSystem {
  public:
    static constexpr const char* DataKey = "Data";
    /// Where a stored text that cannot be read is kept, so a bad save is never overwritten unseen.
    static constexpr const char* CorruptKey = "Data.corrupt";

    /// Loads the record from the store, or starts a fresh one (not saved yet).
    explicit SaveLoadSystem(pb::KeyValueStore& store);

    SaveLoadData& Data() { return data_; }
    void Save();
    /// Fresh record in memory and in the store.
    void ClearAll();

  private:
    pb::KeyValueStore& store_;
    SaveLoadData data_;
};

} // namespace game
