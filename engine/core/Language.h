#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pb {

/// Two-letter lowercase language of a locale name ("de_DE.UTF-8" -> "de"); "en" for "C",
/// "POSIX", empty or unreadable names.
std::string LanguageFromLocale(std::string_view locale);

/// The device's language: the override when set, else the first of SetSystemLocales, else
/// LC_ALL, LC_MESSAGES, then LANG.
std::string SystemLanguage();

/// Forces SystemLanguage() (the `--lang` option); an empty code removes the override.
void SetLanguageOverride(std::string_view code);

/// The device's locales, most wanted first, with their regions ("pt-BR"): the override alone
/// when one is set, else what the platform reported (SetSystemLocales), else LC_ALL,
/// LC_MESSAGES, then LANG.
std::vector<std::string> PreferredLocales();
/// What the platform reports (a window's preferred locales, the browser's languages).
void SetSystemLocales(std::vector<std::string> locales);

} // namespace pb
