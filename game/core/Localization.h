#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pb {
class KeyValueStore;
}

namespace game {

/// A language the game ships: its catalog's code, its own name, the code the settings
/// corner shows.
struct ShippedLanguage {
    const char* code;
    const char* name;
    const char* label;
};

/// English first, then the order the settings corner cycles through.
const std::vector<ShippedLanguage>& ShippedLanguages();

/// The player's own choice in the settings corner lives here in the store, not in the saved
/// record (a translation is never part of a player's progress).
inline constexpr const char* kLanguageKey = "lang";

/// Where the compiled catalogs (<code>.mo) are; an empty folder means English only.
void SetCatalogFolder(std::filesystem::path folder);

/// Shows every text in `code`'s language ("en": the English source texts). False, and English
/// shown, when the code is not shipped or its catalog cannot be read.
bool ShowLanguage(const std::string& code);

/// The language to start in: the choice stored under kLanguageKey when it names a shipped
/// language, else the nearest shipped catalog to the device's locales, else English.
std::string StartLanguage(pb::KeyValueStore& store);

/// The language after `code` in ShippedLanguages(), wrapping round.
std::string NextLanguage(const std::string& code);

} // namespace game
