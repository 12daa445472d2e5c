#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pb {

/// A gettext plural rule ("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);"), compiled
/// once into a small tree. Unknown or broken rules read as English's (n != 1).
class PluralRule {
public:
    PluralRule();
    /// The rule of a catalog header's Plural-Forms value; nullopt when it does not parse.
    static std::optional<PluralRule> Parse(std::string_view forms);
    ~PluralRule();
    PluralRule(PluralRule&&) noexcept;
    PluralRule& operator=(PluralRule&&) noexcept;

    int count() const { return count_; }
    /// Which form `n` takes, always within [0, count()).
    int Index(unsigned long n) const;

    struct Node;

private:
    int count_ = 2;
    std::unique_ptr<Node> root_;
};

/// One language's compiled message catalog (a GNU `.mo` file). Looked up by the English
/// source text, with a context where one English text means two things.
class Catalog {
public:
    /// Reads a `.mo` image of either byte order; nullopt and `error` on anything malformed.
    static std::optional<Catalog> Parse(std::string_view bytes, std::string* error = nullptr);
    static std::optional<Catalog> Load(const std::filesystem::path& file, std::string* error = nullptr);

    /// The translation, or nullptr when the catalog has none (an empty one counts as none).
    const std::string* Find(std::string_view context, std::string_view id) const;
    /// The text to show: the translation, else `id` itself.
    std::string_view Get(std::string_view context, std::string_view id) const;
    /// The plural form for `n`, else English's choice between `one` and `many`.
    std::string_view GetPlural(std::string_view context, std::string_view one, std::string_view many,
                               unsigned long n) const;

    const PluralRule& plural() const { return plural_; }
    size_t size() const { return messages_.size(); }
    /// Every (context, id) the catalog translates, for checks over whole catalogs.
    std::vector<std::pair<std::string, std::string>> Entries() const;

private:
    static std::string Key(std::string_view context, std::string_view id);
    std::unordered_map<std::string, std::string> messages_;
    PluralRule plural_;
};

} // namespace pb
