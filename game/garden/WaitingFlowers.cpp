/*
 * Keeps the flowers waiting for a place as JSON text holding several versions, each tagged with a
 * hash of the record's flowers it belongs to. Writing and reading mirror each other, and a lookup
 * hashes the record at hand to find its version, falling back to the last one. The printed line
 * joins these steps: stored text to versions, versions to the record's waiting flowers, and those
 * to one JSON object.
 */
#include "game/garden/WaitingFlowers.h"

#include "engine/data/KeyValueStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game::WaitingFlowers {

namespace {

// Our own texts hold two versions of at most kMost short entries; anything far larger or deeper
// was not written by the game, and refusing it before parsing keeps it cheap.
constexpr size_t kMostTextBytes = 1 << 20;
constexpr int kMostDepth = 8;

// Counts open brackets outside quoted strings, without parsing; a bracket inside a string adds no
// depth. The ninth level is the first refused.
bool TooDeep(const std::string& text) {
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMostDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Writes out only when every test passes. A missing key, a fraction such as 1.5, or 3000000000,
// which does not fit an int, gives false.
bool ReadInt(const nlohmann::json& j, const char* key, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

} // namespace

// Both the order of the flowers and their four fields count, so swapping two different entries
// gives another tag. Changing what is mixed in, or its order, would leave tags already stored
// without a match.
std::string Tag(const std::vector<ShopSaver>& recordFlowers) {
    // FNV-1a over the entries: a name for one state of the record, not a secret.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int v) {
        for (int i = 0; i < 4; ++i) {
            // Taking bytes by shifting, lowest first, gives the same tag whatever the machine's
            // byte order.
            h ^= uint8_t(uint32_t(v) >> (8 * i));
            h *= 1099511628211ull;
        }
    };
    mix(int(recordFlowers.size()));
    for (const ShopSaver& s : recordFlowers) {
        mix(s.Type);
        mix(s.Stage);
        mix(s.place);
        mix(s.earning);
    }
    return fmt::format("{:016x}", h);
}

// Keys in the order they are written, as in the record.
using Ordered = nlohmann::ordered_json;

// The order of versions is kept, because For treats the last one as the newest. The keys must stay
// those FromText looks up.
std::string ToText(const std::vector<Version>& versions) {
    Ordered out = Ordered::array();
    for (const Version& v : versions) {
        Ordered flowers = Ordered::array();
        for (const LastFlower& f : v.flowers)
            flowers.push_back({{"Type", f.Type}, {"Stage", f.Stage}, {"earning", f.Earing}});
        out.push_back({{"for", v.tag}, {"Flowers", std::move(flowers)}});
    }
    return out.dump();
}

// One bad entry refuses the whole text. On false, out may still hold versions read before the bad
// one, so use it only on true.
bool FromText(const std::string& text, std::vector<Version>& out) {
    out.clear();
    if (text.size() > kMostTextBytes || TooDeep(text)) return false;
    // With exceptions turned off, malformed text yields a discarded value, which fails the array
    // test below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_array()) return false;
    for (const nlohmann::json& v : j) {
        if (!v.is_object()) return false;
        const auto tag = v.find("for");
        const auto flowers = v.find("Flowers");
        if (tag == v.end() || !tag->is_string() || flowers == v.end() || !flowers->is_array()) return false;
        Version version{tag->get<std::string>(), {}};
        for (const nlohmann::json& f : *flowers) {
            LastFlower w;
            if (!f.is_object() || !ReadInt(f, "Type", w.Type) || !ReadInt(f, "Stage", w.Stage) ||
                !ReadInt(f, "earning", w.Earing))
                return false;
            version.flowers.push_back(w);
        }
        out.push_back(std::move(version));
    }
    return true;
}

std::vector<LastFlower> For(const std::vector<Version>& versions, const std::vector<ShopSaver>& recordFlowers,
                            bool* matched) {
    const std::string tag = Tag(recordFlowers);
    // Searches from the back, so of two versions with the same tag the later one wins.
    for (auto it = versions.rbegin(); it != versions.rend(); ++it)
        if (it->tag == tag) {
            if (matched) *matched = true;
            return it->flowers;
        }
    // The fallback is still returned as flowers; only matched tells the caller that the tag was
    // not found.
    if (matched) *matched = false;
    return versions.empty() ? std::vector<LastFlower>{} : versions.back().flowers;
}

// Gives an empty string when nothing is stored, the text is refused or no flower waits, so a
// caller never gets an empty list to print.
std::string PrintedLine(pb::KeyValueStore& store, const std::string& recordText) {
    if (!store.Has(kKey)) return "";
    std::vector<Version> versions;
    if (!FromText(store.GetString(kKey, ""), versions)) return "";
    SaveLoadData record;
    SaveLoadData::FromJson(recordText, record);
    const std::vector<LastFlower> waiting = For(versions, record.Flowers);
    if (waiting.empty()) return "";
    Ordered flowers = Ordered::array();
    for (const LastFlower& f : waiting)
        flowers.push_back({{"Type", f.Type}, {"Stage", f.Stage}, {"earning", f.Earing}});
    return Ordered{{"waitingFlowers", std::move(flowers)}}.dump();
}

} // namespace game::WaitingFlowers
