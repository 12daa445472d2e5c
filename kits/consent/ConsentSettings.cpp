/*
 * Builds the dialog texts in layers: the struct's defaults, then the content file, then the user
 * file, each pass overwriting just the keys it supplies. A problem in a file is logged or passed
 * over and leaves the earlier layer's values standing. The order of the two passes therefore
 * decides which file wins.
 */
#include "kits/consent/ConsentSettings.h"

#include "engine/core/JsonNesting.h"
#include "engine/core/Log.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pb::kits {
namespace {

using nlohmann::json;

// `out` is written only for a string, so an absent or wrong-typed key keeps what the layer before
// it set.
void Read(const json& section, const char* key, std::string& out, const std::filesystem::path& file) {
    const auto it = section.find(key);
    if (it == section.end()) return;
    if (!it->is_string()) {
        log::Error("consent: setting '{}' in {} is not a text; ignored", key, file.string());
        return;
    }
    out = it->get<std::string>();
}

void ApplyFile(const std::filesystem::path& file, bool required, ConsentSettings& s) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (required) log::Error("consent: settings file {} cannot be read; using defaults", file.string());
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Text nested too deep becomes the same discarded value that a failed parse gives with
    // exceptions off, so one check below covers both.
    const json root = JsonNestedDeeperThan(text.str()) ? json(json::value_t::discarded)
                                                        : json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) {
        log::Error("consent: settings file {} is not valid JSON; its values are ignored", file.string());
        return;
    }
    // The contains check must come first: operator[] on a const json is undefined for a missing
    // key.
    if (!root.is_object() || !root.contains("consent")) return;
    const json& consent = root["consent"];
    if (!consent.is_object()) {
        log::Error("consent: setting 'consent' in {} is not an object; ignored", file.string());
        return;
    }
    Read(consent, "termsTitle", s.termsTitle, file);
    Read(consent, "termsText", s.termsText, file);
    Read(consent, "privacyPolicyUrl", s.privacyPolicyUrl, file);
    Read(consent, "termsOfServiceUrl", s.termsOfServiceUrl, file);
    Read(consent, "consentTitle", s.consentTitle, file);
    Read(consent, "consentText", s.consentText, file);
}

} // namespace

ConsentSettings LoadConsentSettings(const std::filesystem::path& contentSettingsPath,
                                    const std::filesystem::path& userSettingsPath) {
    ConsentSettings settings;
    ApplyFile(contentSettingsPath, true, settings);
    ApplyFile(userSettingsPath, false, settings);
    return settings;
}

} // namespace pb::kits
