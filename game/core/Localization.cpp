/*
 * Chooses the display language and installs its catalog in the engine, with English as the
 * fallback that needs no catalog. The folder must be set before ShowLanguage, since without one
 * every language but English is refused. StartLanguage and NextLanguage only work out a code; they
 * neither show nor store it.
 */
#include "game/core/Localization.h"

#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/core/Translate.h"
#include "engine/data/KeyValueStore.h"

#include <algorithm>

namespace game {
namespace {

// A local static is built on first use, so static initialisation elsewhere cannot reach it too
// early.
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

const ShippedLanguage* Find(const std::string& code) {
    for (const ShippedLanguage& l : ShippedLanguages())
        if (code == l.code) return &l;
    return nullptr;
}

} // namespace

const std::vector<ShippedLanguage>& ShippedLanguages() {
    static const std::vector<ShippedLanguage> all = {
        {"en", "English", "EN"},   {"de", "Deutsch", "DE"}, {"fr", "Français", "FR"},
        {"es", "Español", "ES"},   {"pt_BR", "Português", "PT"}, {"it", "Italiano", "IT"},
        {"ru", "Русский", "RU"},   {"tr", "Türkçe", "TR"},  {"pl", "Polski", "PL"},
    };
    return all;
}

void SetCatalogFolder(std::filesystem::path folder) { Folder() = std::move(folder); }

bool ShowLanguage(const std::string& code) {
    if (code == "en") {
        pb::SetCatalog(nullptr);
        return true;
    }
    // Clears the catalog here too, so a refused code does not leave the previous language on
    // screen.
    if (!Find(code) || Folder().empty()) {
        pb::SetCatalog(nullptr);
        return false;
    }
    const std::filesystem::path file = Folder() / (code + ".mo");
    std::string error;
    auto catalog = pb::Catalog::Load(file, &error);
    if (!catalog) {
        pb::log::Warning("Language {}: the catalog {} {}; showing English", code, file.string(), error);
        pb::SetCatalog(nullptr);
        return false;
    }
    pb::SetCatalog(std::make_shared<const pb::Catalog>(std::move(*catalog)), code);
    return true;
}

std::string StartLanguage(pb::KeyValueStore& store) {
    const std::string chosen = store.IsOpen() ? store.GetString(kLanguageKey, "") : "";
    if (Find(chosen)) return chosen;
    std::vector<std::string> available;
    // English stays out of the candidates because it has no catalog; when nothing matches, the
    // empty answer below means English.
    for (const ShippedLanguage& l : ShippedLanguages())
        if (std::string(l.code) != "en") available.emplace_back(l.code);
    const std::string nearest = pb::ChooseCatalog(pb::PreferredLocales(), available);
    return nearest.empty() ? "en" : nearest;
}

std::string NextLanguage(const std::string& code) {
    const auto& all = ShippedLanguages();
    const auto it = std::find_if(all.begin(), all.end(), [&](const ShippedLanguage& l) { return code == l.code; });
    // The last language and an unknown code both give the first entry, so "pl" is followed by
    // "en".
    if (it == all.end() || it + 1 == all.end()) return all.front().code;
    return (it + 1)->code;
}

} // namespace game
