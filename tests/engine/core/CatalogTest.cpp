#include "engine/core/Catalog.h"
#include "engine/core/Translate.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pb;

namespace {

struct Message {
    std::string id;  // "ctx\x04id" for a context, "one\0many" for a plural
    std::string text; // plural forms joined by '\0'
};

/// A .mo image as msgfmt writes it (no hash table), in either byte order.
std::string BuildMo(std::vector<Message> messages, bool bigEndian = false) {
    std::sort(messages.begin(), messages.end(), [](const Message& a, const Message& b) { return a.id < b.id; });
    const uint32_t n = uint32_t(messages.size());
    const uint32_t originals = 28, translations = originals + 8 * n;
    uint32_t data = translations + 8 * n;
    std::string out;
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            out.push_back(char((v >> shift) & 0xff));
        }
    };
    word(0x950412de);
    word(0);
    word(n);
    word(originals);
    word(translations);
    word(0);
    word(0);
    std::string strings;
    std::vector<std::pair<uint32_t, uint32_t>> ids, texts;
    for (const Message& m : messages) {
        ids.push_back({uint32_t(m.id.size()), data + uint32_t(strings.size())});
        strings += m.id;
        strings.push_back('\0');
    }
    for (const Message& m : messages) {
        texts.push_back({uint32_t(m.text.size()), data + uint32_t(strings.size())});
        strings += m.text;
        strings.push_back('\0');
    }
    for (auto [len, off] : ids) word(len), word(off);
    for (auto [len, off] : texts) word(len), word(off);
    return out + strings;
}

const char* const kRussianRule =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

std::string Plural(const char* one, const char* many) { return std::string(one) + '\0' + many; }
std::string Forms(std::initializer_list<const char*> forms) {
    std::string s;
    for (const char* f : forms) {
        if (!s.empty()) s.push_back('\0');
        s += f;
    }
    return s;
}

std::vector<Message> RussianCatalog() {
    return {{"", std::string("Content-Type: text/plain; charset=UTF-8\nPlural-Forms: ") + kRussianRule + "\n"},
            {"PLAY", "ИГРАТЬ"},
            {"Back", ""}, // an untranslated entry shows the English text
            {std::string("door\x04Open"), "Открыть дверь"},
            {"Open", "Открыть"},
            {Plural("{} coin", "{} coins"), Forms({"{} монета", "{} монеты", "{} монет"})}};
}

} // namespace

TEST(Catalog, LooksUpByEnglishTextAndContextInEitherByteOrder) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        std::string error;
        const auto c = Catalog::Parse(BuildMo(RussianCatalog(), big), &error);
        ASSERT_TRUE(c) << error;
        EXPECT_EQ(c->Get("", "PLAY"), "ИГРАТЬ");
        EXPECT_EQ(c->Get("", "Open"), "Открыть");
        EXPECT_EQ(c->Get("door", "Open"), "Открыть дверь");
        EXPECT_EQ(c->Get("lid", "Open"), "Open") << "an unknown context falls back to the English text";
        EXPECT_EQ(c->Get("", "Back"), "Back");
        EXPECT_EQ(c->Get("", "Never seen"), "Never seen");
        EXPECT_EQ(c->plural().count(), 3);
    }
}

TEST(Catalog, ChoosesPluralFormsByTheLanguagesRule) {
    const auto c = Catalog::Parse(BuildMo(RussianCatalog()));
    ASSERT_TRUE(c);
    const struct {
        unsigned long n;
        const char* form;
    } cases[] = {{1, "{} монета"}, {2, "{} монеты"}, {4, "{} монеты"}, {5, "{} монет"},  {11, "{} монет"},
                 {12, "{} монет"}, {21, "{} монета"}, {22, "{} монеты"}, {111, "{} монет"}, {0, "{} монет"}};
    for (const auto& k : cases) EXPECT_EQ(c->GetPlural("", "{} coin", "{} coins", k.n), k.form) << k.n;
    EXPECT_EQ(c->GetPlural("", "{} key", "{} keys", 1), "{} key") << "untranslated: English's own choice";
    EXPECT_EQ(c->GetPlural("", "{} key", "{} keys", 3), "{} keys");
}

TEST(PluralRule, ParsesGettextRulesAndRefusesBrokenOnes) {
    const struct {
        const char* rule;
        unsigned long n;
        int index;
    } good[] = {
        {"nplurals=2; plural=(n != 1);", 1, 0},
        {"nplurals=2; plural=(n != 1);", 0, 1},
        {"nplurals=2; plural=(n > 1);", 0, 0}, // French: zero is singular
        {"nplurals=2; plural=(n > 1);", 2, 1},
        {"nplurals=1; plural=0;", 7, 0},
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 22, 1},
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 12, 2},
        {"nplurals=2; plural=n%0;", 5, 0}, // a division by zero reads as 0, never a crash
        {"nplurals=2; plural=7;", 5, 0},   // an index past the forms reads as the first
    };
    for (const auto& k : good) {
        const auto r = PluralRule::Parse(k.rule);
        ASSERT_TRUE(r) << k.rule;
        EXPECT_EQ(r->Index(k.n), k.index) << k.rule << " n=" << k.n;
    }
    const std::string deep = "nplurals=2; plural=" + std::string(5000, '(') + "n" + std::string(5000, ')') + ";";
    for (const std::string& bad : {std::string("plural=(n != 1);"), std::string("nplurals=2; plural=(n != ;"),
                                   std::string("nplurals=2; plural=n ? 1;"), std::string("nplurals=0; plural=0;"),
                                   std::string("nplurals=2; plural=(n != 1) junk;"), deep})
        EXPECT_FALSE(PluralRule::Parse(bad)) << bad.substr(0, 60);
}

TEST(Catalog, RefusesDamagedFiles) {
    const std::string good = BuildMo(RussianCatalog());
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string outside = good;
    outside[28 + 4] = char(0xff); // the first message's offset points past the end
    outside[28 + 5] = char(0xff);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"too short", good.substr(0, 10)}, {"wrong magic", badMagic},
                 {"truncated strings", good.substr(0, good.size() - 20)}, {"offset outside", outside}};
    for (const auto& k : cases) {
        std::string error;
        EXPECT_FALSE(Catalog::Parse(k.bytes, &error)) << k.name;
        EXPECT_FALSE(error.empty()) << k.name;
    }
}

TEST(Translate, ShowsTheCurrentCatalogAndFallsBackOnABadPattern) {
    auto c = Catalog::Parse(BuildMo({{"", "Plural-Forms: nplurals=2; plural=(n != 1);\n"},
                                           {"LEVEL {}", "LEVEL {} {}"}, // the translator's slip
                                           {"Reward in {} s", "Награда через {} с"},
                                           {Plural("{} coin", "{} coins"), Forms({"{} Münze", "{} Münzen"})}}));
    ASSERT_TRUE(c);
    SetCatalog(std::make_shared<const Catalog>(std::move(*c)), "xx");
    const unsigned generation = CatalogGeneration();
    EXPECT_EQ(CurrentCatalogCode(), "xx");
    EXPECT_EQ(TrFormat("Reward in {} s", 5), "Награда через 5 с");
    EXPECT_EQ(TrFormat("LEVEL {}", 7), "LEVEL 7") << "a pattern that does not fit its arguments shows English";
    EXPECT_EQ(TrNFormat("{} coin", "{} coins", 1, 1), "1 Münze");
    EXPECT_EQ(TrNFormat("{} coin", "{} coins", 3, 3), "3 Münzen");

    ShownText label;
    const std::string source = "Reward in {} s";
    EXPECT_EQ(label.Of(source, true), "Награда через {} с");
    EXPECT_EQ(label.Of(source, false), source) << "a label that does not translate shows its text as it is";
    SetCatalog(nullptr);
    EXPECT_NE(CatalogGeneration(), generation);
    EXPECT_EQ(label.Of(source, true), source) << "a label looks again when the catalog changes";
    EXPECT_EQ(CurrentCatalogCode(), "en");
    EXPECT_EQ(Tr("Reward in {} s"), "Reward in {} s");
}

TEST(Translate, ChoosesTheNearestCatalogForTheDevicesLocales) {
    const std::vector<std::string> shipped = {"de", "fr", "es", "pt_BR", "it", "ru", "tr", "pl"};
    const struct {
        std::vector<std::string> preferred;
        const char* chosen;
    } cases[] = {
        {{"de-DE"}, "de"},
        {{"de-AT"}, "de"},             // another region of a shipped language
        {{"pt-PT"}, "pt_BR"},          // the nearest Portuguese
        {{"pt_BR.UTF-8"}, "pt_BR"},
        {{"ja-JP", "fr-CA"}, "fr"},    // the first locale with a catalog
        {{"ja-JP", "ko"}, ""},         // nothing near: English
        {{"en-GB", "de-DE"}, ""},      // English wanted first stays English
        {{"C"}, ""},
        {{}, ""},
        {{"RU"}, "ru"},
    };
    for (const auto& k : cases) {
        std::string all;
        for (const auto& p : k.preferred) all += p + " ";
        EXPECT_EQ(ChooseCatalog(k.preferred, shipped), k.chosen) << all;
    }
    EXPECT_EQ(ChooseCatalog({"pt-PT"}, {"pt_BR", "pt"}), "pt") << "a catalog of the bare language beats another region";
}
