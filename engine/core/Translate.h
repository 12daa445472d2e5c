#pragma once
#include "engine/core/Catalog.h"

#include <fmt/format.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

/// The catalog every text is shown from; null (the default) shows the English source texts.
void SetCatalog(std::shared_ptr<const Catalog> catalog, std::string code = "");
const Catalog* CurrentCatalog();
/// The shown catalog's code ("de", "pt_BR"), "en" when none.
std::string CurrentCatalogCode();
/// Changes at every SetCatalog, so texts that cache a translation know to look again.
unsigned CatalogGeneration();

/// The player's text for an English source text. Extracted by scripts/po-extract.sh: every
/// literal passed to these functions lands in po/pinbloom.pot.
std::string Tr(std::string_view id);
/// The same, for an English text that means two things (`context` tells them apart).
std::string TrCtx(std::string_view context, std::string_view id);
/// The plural form for `n` ("1 coin", "2 coins"), as the language's rule chooses.
std::string TrN(std::string_view one, std::string_view many, unsigned long n);

/// Formats `pattern` (fmt's "{}" fields) with `args`; when a translated pattern does not fit
/// the arguments, the English one is used, so a translator's slip never stops the game.
std::string FormatTranslated(std::string_view pattern, std::string_view english, fmt::format_args args);

template <typename... Args> std::string TrFormat(std::string_view id, const Args&... args) {
    return FormatTranslated(Tr(id), id, fmt::make_format_args(args...));
}
template <typename... Args>
std::string TrNFormat(std::string_view one, std::string_view many, unsigned long n, const Args&... args) {
    return FormatTranslated(TrN(one, many, n), n == 1 ? one : many, fmt::make_format_args(args...));
}

/// The catalog for the player's locales, most wanted first ("pt-PT", "de_AT.UTF-8", "en"):
/// the same language and region, else the same language in another region (pt-PT reads
/// pt_BR), else the next locale. English, or nothing that matches, gives "".
std::string ChooseCatalog(const std::vector<std::string>& preferred, const std::vector<std::string>& available);

} // namespace pb

namespace pb {

/// What a label shows for its English source text: looked up again only when the text or the
/// catalog changed, so drawing stays free of lookups.
class ShownText {
public:
    const std::string& Of(const std::string& source, bool translate) {
        const unsigned generation = translate ? CatalogGeneration() : ~0u;
        if (!valid_ || source != source_ || generation != generation_) {
            source_ = source;
            generation_ = generation;
            shown_ = translate ? Tr(source) : source;
            valid_ = true;
        }
        return shown_;
    }

private:
    std::string source_, shown_;
    unsigned generation_ = 0;
    bool valid_ = false;
};

} // namespace pb

namespace pb {

/// Marks a literal for the catalog template without looking it up: the label it ends up in
/// shows its translation when drawn (labels translate their English source text).
constexpr const char* N_(const char* id) { return id; }

} // namespace pb
