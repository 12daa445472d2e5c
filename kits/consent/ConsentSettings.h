#pragma once
#include <filesystem>
#include <string>

namespace pb::kits {

/// Texts of the consent dialogs (section "consent" of settings.json).
struct ConsentSettings {
    std::string termsTitle = "Terms of Service";
    std::string termsText = "Please accept our terms of service and privacy policy to play.";
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;
    std::string consentTitle = "Your privacy choices";
    std::string consentText = "Choose how your data may be used.";
};

/// `contentSettingsPath` overridden key by key by `userSettingsPath`; a missing user file is
/// fine, a malformed file or a wrong-typed key is logged (naming file and key) and skipped.
ConsentSettings LoadConsentSettings(const std::filesystem::path& contentSettingsPath,
                                    const std::filesystem::path& userSettingsPath);

} // namespace pb::kits
