/*
 * Picks the language code and locale list from an override, then the locales given to
 * SetSystemLocales, then the environment, with English last. The setters replace file-wide state
 * that the getters read afresh on each call.
 */
#include "engine/core/Language.h"

#include <cstdlib>

namespace pb {
namespace {

std::string g_override;
std::string g_overrideLocale;
std::vector<std::string> g_systemLocales;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

// "de_AT.UTF-8" gives "de"; names without a two-letter language, such as "C" or "fil", give "en".
std::string LanguageFromLocale(std::string_view locale) {
    const size_t end = locale.find_first_of("_-.@");
    const std::string_view lang = locale.substr(0, end);
    if (lang.size() != 2 || !IsAsciiLetter(lang[0]) || !IsAsciiLetter(lang[1])) return "en";
    std::string code(lang);
    // Setting this bit lowercases ASCII letters, which the check above has ensured.
    for (char& c : code)
        c = char(c | 0x20);
    return code;
}

std::string SystemLanguage() {
    if (!g_override.empty()) return g_override;
    // Only the first locale counts here, even if it reduces to "en".
    if (!g_systemLocales.empty()) return LanguageFromLocale(g_systemLocales.front());
    // POSIX precedence: the first of these that is set and not empty decides.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return LanguageFromLocale(value);
    }
    return "en";
}

void SetLanguageOverride(std::string_view code) {
    // "pt_BR" is kept as "pt" here and whole for PreferredLocales; an empty code clears both.
    g_override = code.empty() ? std::string() : LanguageFromLocale(code);
    g_overrideLocale = std::string(code);
}

std::vector<std::string> PreferredLocales() {
    if (!g_overrideLocale.empty()) return {g_overrideLocale};
    if (!g_systemLocales.empty()) return g_systemLocales;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return {value};
    }
    return {"en"};
}

void SetSystemLocales(std::vector<std::string> locales) { g_systemLocales = std::move(locales); }

} // namespace pb
