#pragma once
#include "engine/data/KeyValueStore.h"
#include "engine/scene/WorldSystem.h"

#include <string>

namespace pb {

/// The world's key-value store (saves, flags). The app opens it on the data folder; tests
/// open it on a temporary file.
class StorageSystem final : public WorldSystem {
public:
    explicit StorageSystem(World& world) : WorldSystem(world) {}
    KeyValueStore& store() { return store_; }
    /// Where a damaged store file was moved when it was opened; empty when none was.
    std::string movedAside;

private:
    KeyValueStore store_;
};

} // namespace pb
