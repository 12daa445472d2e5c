#include "kits/ads/AdKitSettings.h"

#include "engine/core/Log.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pb::kits {
namespace {

using nlohmann::json;

bool Fits(const json& v, const std::string&) {
    return v.is_string();
}
bool Fits(const json& v, float) {
    return v.is_number();
}
bool Fits(const json& v, int) {
    return v.is_number_integer();
}

template <typename T>
void Read(const json& section, const char* key, T& out, const std::filesystem::path& file) {
    const auto it = section.find(key);
    if (it == section.end()) return;
    if (!Fits(*it, out)) {
        log::Error("ads: setting '{}' in {} has the wrong type; ignored", key, file.string());
        return;
    }
    out = it->get<T>();
}

void ApplyFile(const std::filesystem::path& file, bool required, AdKitSettings& s) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (required) log::Error("ads: settings file {} cannot be read; using defaults", file.string());
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    json root;
    try {
        root = json::parse(text.str());
    } catch (const json::parse_error& e) {
        // The parser's own message quotes the text it read, which may be the SDK key.
        log::Error("ads: settings file {} is not valid JSON (byte {}); its values are ignored", file.string(),
                   e.byte);
        return;
    }
    if (!root.is_object() || !root.contains("ads")) return;
    const json& ads = root["ads"];
    if (!ads.is_object()) {
        log::Error("ads: setting 'ads' in {} is not an object; ignored", file.string());
        return;
    }
    Read(ads, "sdkKey", s.sdkKey, file);
    Read(ads, "interstitialUnit", s.interstitialUnit, file);
    Read(ads, "rewardedUnit", s.rewardedUnit, file);
    Read(ads, "bannerUnit", s.bannerUnit, file);
    Read(ads, "initDelay", s.initDelay, file);
    Read(ads, "loadDelay", s.loadDelay, file);
    Read(ads, "failRate", s.failRate, file);
    Read(ads, "showSeconds", s.showSeconds, file);
    Read(ads, "consentDialogState", s.consentDialogState, file);
    Read(ads, "internetCheckUrl", s.internetCheckUrl, file);
}

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool IsKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

AdKitSettings LoadAdKitSettings(const std::filesystem::path& contentSettingsPath,
                                const std::filesystem::path& userSettingsPath) {
    AdKitSettings settings;
    ApplyFile(contentSettingsPath, true, settings);
    ApplyFile(userSettingsPath, false, settings);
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
    for (const auto& [name, value] : delays)
        if (!(value >= 0)) problems.push_back({name, "is negative"});
    if (!(s.failRate >= 0 && s.failRate <= 1)) problems.push_back({"failRate", "is outside 0..1"});
    if (s.consentDialogState < 0 || s.consentDialogState > 2)
        problems.push_back({"consentDialogState", "is not 0, 1 or 2"});
    return problems;
}

} // namespace pb::kits
