/*
 * Builds the ad settings by laying two JSON files over built-in defaults, and checks finished
 * settings for values that cannot work. LoadAdKitSettings runs ApplyFile on the content file and
 * then on the user file, both writing into the same AdKitSettings, so the later file wins key by
 * key. Inside ApplyFile a Reader converts one key at a time and leaves the field alone when the
 * value does not fit. Range and format checks are a separate step: loading keeps a delay of -1,
 * and FindAdSettingProblems reports it when called.
 */
#include "kits/ads/AdKitSettings.h"

#include "engine/core/JsonNesting.h"
#include "engine/core/Log.h"
#include "engine/core/WebAddress.h"

#include <cmath>
#include <limits>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pb::kits {
namespace {

using nlohmann::json;

// Reads the keys of one file's section and reports those it refuses. It holds a reference to the
// path and a bare pointer to the list, so it must not outlive the ApplyFile call that made it; a
// null list means the problem is only logged.
struct Reader {
    const std::filesystem::path& file;
    std::vector<AdSettingProblem>* problems;

    // Names the key and the file but not the value, which could be the SDK key.
    void Problem(const std::string& key, const std::string& problem) const {
        log::Error("ads: setting '{}' in {} {}; ignored", key, file.string(), problem);
        if (problems) problems->push_back({key, problem, file.string()});
    }

    // Each returns false (and tells why) when the value cannot be held.
    bool Take(const std::string& key, const json& v, std::string& out) const {
        if (!v.is_string()) return Problem(key, "has the wrong type (a text is needed)"), false;
        out = v.get<std::string>();
        return true;
    }
    bool Take(const std::string& key, const json& v, float& out) const {
        if (!v.is_number()) return Problem(key, "has the wrong type (a number is needed)"), false;
        const double d = v.get<double>();
        // 1e39 is finite as a double but lies above the largest float, about 3.4e38, so it is
        // refused before the narrowing below.
        if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max()))
            return Problem(key, "is a number out of range"), false;
        out = float(d);
        return true;
    }
    bool Take(const std::string& key, const json& v, int& out) const {
        // A number written as 2.0 is held as floating point and is refused too, though its value
        // is whole.
        if (!v.is_number_integer()) return Problem(key, "has the wrong type (a whole number is needed)"), false;
        // Read wide first: a narrowing read would wrap 2^40 into a harmless-looking 0.
        const bool fits = v.is_number_unsigned()
                              ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                              : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) return Problem(key, "is a number out of range"), false;
        out = int(v.get<int64_t>());
        return true;
    }

    // The type of the field picks the Take overload. The value lands in a temporary first, so a
    // refused one leaves what the defaults or the earlier file put in the field; an absent key
    // does the same without a report.
    template <typename T>
    void Read(const json& section, const char* key, T& out) const {
        const auto it = section.find(key);
        if (it == section.end()) return;
        T value{};
        if (Take(key, *it, value)) out = value;
    }
};

void ApplyFile(const std::filesystem::path& file, bool required, AdKitSettings& s,
               std::vector<AdSettingProblem>* problems) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (required) {
            log::Error("ads: settings file {} cannot be read; using defaults", file.string());
            if (problems) problems->push_back({"", "cannot be read", file.string()});
        }
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    json root;
    // Depth is measured on the raw text, before the parser builds a tree from it.
    if (JsonNestedDeeperThan(text.str())) {
        log::Error("ads: settings file {} is nested deeper than {} levels; its values are ignored", file.string(),
                   kMaxJsonNesting);
        if (problems) problems->push_back({"", "is nested too deep to be read", file.string()});
        return;
    }
    try {
        root = json::parse(text.str());
    } catch (const json::parse_error& e) {
        // The parser's own message quotes the text it read, which may be the SDK key.
        log::Error("ads: settings file {} is not valid JSON (byte {}); its values are ignored", file.string(),
                   e.byte);
        if (problems) problems->push_back({"", fmt::format("is not valid JSON (byte {})", e.byte), file.string()});
        return;
    } catch (const json::out_of_range&) {
        log::Error("ads: settings file {} holds a number out of range; its values are ignored", file.string());
        if (problems) problems->push_back({"", "is not valid JSON (a number out of range)", file.string()});
        return;
    }
    // A file without an "ads" section is accepted silently and changes nothing, while an empty
    // file has already been reported as invalid JSON above.
    if (!root.is_object() || !root.contains("ads")) return;
    const json& ads = root["ads"];
    const Reader r{file, problems};
    if (!ads.is_object()) {
        r.Problem("ads", "is not an object");
        return;
    }
    r.Read(ads, "sdkKey", s.sdkKey);
    r.Read(ads, "interstitialUnit", s.interstitialUnit);
    r.Read(ads, "rewardedUnit", s.rewardedUnit);
    r.Read(ads, "bannerUnit", s.bannerUnit);
    r.Read(ads, "initDelay", s.initDelay);
    r.Read(ads, "loadDelay", s.loadDelay);
    r.Read(ads, "failRate", s.failRate);
    r.Read(ads, "showSeconds", s.showSeconds);
    r.Read(ads, "consentDialogState", s.consentDialogState);
    r.Read(ads, "internetCheckUrl", s.internetCheckUrl);
}

// Uppercase A-F is refused, so an otherwise correct unit id written in capitals does not pass.
bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool IsKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

AdKitSettings LoadAdKitSettings(const std::filesystem::path& contentSettingsPath,
                                const std::filesystem::path& userSettingsPath,
                                std::vector<AdSettingProblem>* problems) {
    AdKitSettings settings;
    // The order decides who wins. With loadDelay 2 in the content file and "fast" in the user
    // file, the user value is refused and 2 stays.
    ApplyFile(contentSettingsPath, true, settings, problems);
    ApplyFile(userSettingsPath, false, settings, problems);
    return settings;
}

bool IsValidAdUnitId(const std::string& unit) {
    if (unit.size() != 16) return false;
    for (char c : unit)
        if (!IsLowerHex(c)) return false;
    return true;
}

bool IsValidSdkKey(const std::string& key) {
    if (key.size() != 86) return false;
    for (char c : key)
        if (!IsKeyChar(c)) return false;
    return true;
}

std::vector<AdSettingProblem> FindAdSettingProblems(const AdKitSettings& s) {
    std::vector<AdSettingProblem> problems;
    const std::pair<const char*, const std::string*> units[] = {{"interstitialUnit", &s.interstitialUnit},
                                                                {"rewardedUnit", &s.rewardedUnit},
                                                                {"bannerUnit", &s.bannerUnit}};
    for (const auto& [name, unit] : units)
        if (!IsValidAdUnitId(*unit))
            problems.push_back({name, "is not an ad unit id (16 lowercase hex characters)"});
    const std::pair<const char*, float> delays[] = {
        {"initDelay", s.initDelay}, {"loadDelay", s.loadDelay}, {"showSeconds", s.showSeconds}};
    // The test is negated so that NaN, which fails both comparisons, counts as a problem; 0 and
    // kMaxAdSeconds themselves pass.
    for (const auto& [name, value] : delays)
        if (!(value >= 0 && value <= kMaxAdSeconds))
            problems.push_back({name, fmt::format("is outside 0..{} seconds", kMaxAdSeconds)});
    if (!(s.failRate >= 0 && s.failRate <= 1)) problems.push_back({"failRate", "is outside 0..1"});
    if (s.consentDialogState < 0 || s.consentDialogState > 2)
        problems.push_back({"consentDialogState", "is not 0, 1 or 2"});
    if (!IsWebAddress(s.internetCheckUrl))
        problems.push_back({"internetCheckUrl", "is not an http:// or https:// address"});
    return problems;
}

} // namespace pb::kits
