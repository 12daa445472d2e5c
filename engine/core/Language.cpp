/*
 * Reduces locale names to a two-letter code and picks the language to use. The override lives in
 * one file-wide string that is looked at before the environment on each call, so a change takes
 * effect at once.
 */
#include "engine/core/Language.h"

#include <cstdlib>

namespace pb {
namespace {

std::string g_override;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string LanguageFromLocale(std::string_view locale) {
    const size_t end = locale.find_first_of("_-.@");
    const std::string_view lang = locale.substr(0, end);
    if (lang.size() != 2 || !IsAsciiLetter(lang[0]) || !IsAsciiLetter(lang[1])) return "en";
    std::string code(lang);
    // Setting bit 0x20 lowercases an ASCII letter ('D' 0x44 becomes 'd' 0x64); the check above
    // admits nothing else.
    for (char& c : code)
        c = char(c | 0x20);
    return code;
}

std::string SystemLanguage() {
    if (!g_override.empty()) return g_override;
    // POSIX precedence: the first of these that is set and not empty decides.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return LanguageFromLocale(value);
    }
    return "en";
}

void SetLanguageOverride(std::string_view code) {
    g_override = code.empty() ? std::string() : LanguageFromLocale(code);
}

} // namespace pb
