#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pb::kits {

/// Account values and test-mode behaviour of the ad kit (section "ads" of settings.json).
struct AdKitSettings {
    std::string sdkKey;
    std::string interstitialUnit, rewardedUnit, bannerUnit;
    float initDelay = 0.5f;
    float loadDelay = 1.0f;
    /// Share of loads that end with no fill, 0..1.
    float failRate = 0.0f;
    float showSeconds = 5.0f;
    /// Reported by OnInitialized: 0 unknown, 1 consent rules apply, 2 they do not.
    int consentDialogState = 2;
    std::string internetCheckUrl;
};

/// A setting whose value cannot work, by name only (values may be secret).
struct AdSettingProblem {
    std::string setting;
    std::string problem;
    /// The file that held it; empty for a problem of the settings as loaded.
    std::string file;
};

/// Longest delay or advertisement a setting may ask for, in seconds.
inline constexpr float kMaxAdSeconds = 600;

/// `contentSettingsPath` overridden key by key by `userSettingsPath`; a missing user file is
/// fine, a malformed file, a wrong-typed key or a number its type cannot hold (an integer past
/// the int range, a float past the float range) is logged (naming file and key), added to
/// `problems` when given, and skipped.
AdKitSettings LoadAdKitSettings(const std::filesystem::path& contentSettingsPath,
                                const std::filesystem::path& userSettingsPath,
                                std::vector<AdSettingProblem>* problems = nullptr);

/// 16 lowercase hexadecimal characters.
bool IsValidAdUnitId(const std::string& unit);
/// 86 characters of A-Z, a-z, 0-9, '-' and '_'.
bool IsValidSdkKey(const std::string& key);
/// Everything except the SDK key, which the kit checks when it is handed over.
std::vector<AdSettingProblem> FindAdSettingProblems(const AdKitSettings& settings);

} // namespace pb::kits
