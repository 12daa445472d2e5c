#pragma once
#include <string>
#include <string_view>

namespace pb {

/// Two-letter lowercase language of a locale name ("de_DE.UTF-8" -> "de"); "en" for "C",
/// "POSIX", empty or unreadable names.
std::string LanguageFromLocale(std::string_view locale);

/// The player's language: the override when set, else LC_ALL, LC_MESSAGES, then LANG.
std::string SystemLanguage();

/// Forces SystemLanguage() (the `--lang` option); an empty code removes the override.
void SetLanguageOverride(std::string_view code);

} // namespace pb
