/*
 * Looks up the player's texts in one process-wide catalog and falls back to the English source
 * text when none is set. SetCatalog replaces the catalog, its code and the generation together,
 * and the generation tells ShownText to drop its cached text. ChooseCatalog only picks a code from
 * a list; loading that catalog and passing it to SetCatalog is the caller's part.
 */
#include "engine/core/Translate.h"

#include "engine/core/Language.h"

namespace pb {
namespace {

struct Current {
    std::shared_ptr<const Catalog> catalog;
    std::string code = "en";
    unsigned generation = 0;
};

Current& State() {
    static Current c;
    return c;
}

/// "pt-BR", "pt_BR.UTF-8" -> {"pt", "BR"}; the language lowercased, the region uppercased.
std::pair<std::string, std::string> Split(std::string_view locale) {
    const std::string language = LanguageFromLocale(locale);
    std::string region;
    const size_t sep = locale.find_first_of("_-");
    if (sep != std::string_view::npos) {
        const std::string_view rest = locale.substr(sep + 1);
        // Only the part up to the next separator counts: "zh_Hans_CN" gives the region "HANS".
        const std::string_view r = rest.substr(0, rest.find_first_of("_-.@"));
        for (char c : r) region.push_back(char(c >= 'a' && c <= 'z' ? c - 32 : c));
    }
    return {language, region};
}

} // namespace

void SetCatalog(std::shared_ptr<const Catalog> catalog, std::string code) {
    Current& c = State();
    c.catalog = std::move(catalog);
    // Tests the member, since the parameter has been moved from. Without a catalog the code is
    // "en" whatever was passed; a catalog without a code shows as "?".
    c.code = c.catalog ? (code.empty() ? std::string("?") : std::move(code)) : std::string("en");
    ++c.generation;
}

const Catalog* CurrentCatalog() { return State().catalog.get(); }
std::string CurrentCatalogCode() { return State().code; }
unsigned CatalogGeneration() { return State().generation; }

std::string Tr(std::string_view id) {
    const Catalog* c = CurrentCatalog();
    return std::string(c ? c->Get({}, id) : id);
}

std::string TrCtx(std::string_view context, std::string_view id) {
    const Catalog* c = CurrentCatalog();
    return std::string(c ? c->Get(context, id) : id);
}

std::string TrN(std::string_view one, std::string_view many, unsigned long n) {
    const Catalog* c = CurrentCatalog();
    return std::string(c ? c->GetPlural({}, one, many, n) : (n == 1 ? one : many));
}

// Tries the translation, then the English pattern; if neither fits the arguments, the English text
// is returned with its fields unfilled.
std::string FormatTranslated(std::string_view pattern, std::string_view english, fmt::format_args args) {
    try {
        return fmt::vformat(pattern, args);
    } catch (const fmt::format_error&) {
    }
    try {
        return fmt::vformat(english, args);
    } catch (const fmt::format_error&) {
        return std::string(english);
    }
}

std::string ChooseCatalog(const std::vector<std::string>& preferred, const std::vector<std::string>& available) {
    for (const std::string& want : preferred) {
        const auto [language, region] = Split(want);
        // English needs no catalog, so it ends the search: {"en", "de"} gives "" even when "de" is
        // available.
        if (language == "en") return "";
        std::string sameLanguage;
        for (const std::string& have : available) {
            const auto [l, r] = Split(have);
            if (l != language) continue;
            if (r == region) return have;
            // The first match in another region is kept until one without a region replaces it:
            // for "pt-PT", {"pt_BR", "pt"} gives "pt". An exact region match returns at once.
            if (sameLanguage.empty() || r.empty()) sameLanguage = have;
        }
        if (!sameLanguage.empty()) return sameLanguage;
    }
    return "";
}

} // namespace pb
