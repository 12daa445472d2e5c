#pragma once
#include "game/core/SaveLoadData.h"

#include <string>
#include <vector>

namespace pb {
class KeyValueStore;
}

namespace game::WaitingFlowers {

/// The store key of the flowers that wait for a place and find no free entry in the record's
/// 16 (docs/storage.md).
inline constexpr const char* kKey = "Data.waiting";
/// Where a text under kKey that cannot be read, or flowers refused from it, are kept.
inline constexpr const char* kCorruptKey = "Data.waiting.corrupt";
/// The most flowers that wait for a place, in the record and under kKey together: more than six
/// full stands. A record holding more was edited; the rest are refused (kept aside), so a visit
/// never has to bring thousands of flowers.
inline constexpr size_t kMost = 100;

/// The waiting flowers written together with one state of the record's `Flowers`, named by a
/// tag of those 16 entries. The key holds the version the stored record was saved with and the
/// newest: the record and the key are two writes, and a game killed between them must find the
/// list that goes with the record it left.
struct Version {
    std::string tag;
    std::vector<LastFlower> flowers;
    bool operator==(const Version&) const = default;
};

/// A short text that names the record's flower entries (equal entries, equal tag).
std::string Tag(const std::vector<ShopSaver>& recordFlowers);
std::string ToText(const std::vector<Version>& versions);
/// False when the text is not a list of versions (it is damaged or was edited).
bool FromText(const std::string& text, std::vector<Version>& out);
/// The list that goes with the record's entries: the newest version with their tag, else (the
/// record was replaced or edited since) the newest version. `matched` tells which.
std::vector<LastFlower> For(const std::vector<Version>& versions, const std::vector<ShopSaver>& recordFlowers,
                            bool* matched = nullptr);

/// For --print-save: the flowers waiting under kKey that go with the stored record text, as
/// {"waitingFlowers":[{"Type":..,"Stage":..,"earning":..},...]}; empty when there are none.
std::string PrintedLine(pb::KeyValueStore& store, const std::string& recordText);

} // namespace game::WaitingFlowers
