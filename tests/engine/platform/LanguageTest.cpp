/*
 * Checks how SystemLanguage reduces the locale environment, or an override, to a two-letter
 * lowercase code, with "en" as the fallback. The variables and the override are both process-wide,
 * so the fixture clears the variables before each test and restores them afterwards, along with
 * removing the override.
 */
#include "engine/core/Language.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace pb;

namespace {

const char* const kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            if (const char* v = std::getenv(kVariables[i])) saved_[i] = v;
            // Clearing all three keeps the locale of the machine running the tests out of the
            // results.
            unsetenv(kVariables[i]);
        }
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        // An override left in place would hide the variables from the next test.
        SetLanguageOverride("");
    }
    static void Put(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> saved_[3];
};

} // namespace

TEST_F(Language, ReadsTheFirstSetVariable) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // An empty variable is skipped like an unset one, so {"", "", "PT_br"} yields "pt". Text after
    // '_', '.' or '@' is cut off. C, POSIX and the three-letter "fil" all end as "en".
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", "fr"},
        {"ja_JP", "fr_CA.UTF-8", "de_DE.UTF-8", "ja"},
        {"", "", "PT_br", "pt"},
        {nullptr, nullptr, "sr@latin", "sr"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {"", nullptr, "", "en"},
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "fil_PH", "en"},
    };
    for (const Case& c : cases) {
        Put("LC_ALL", c.all);
        Put("LC_MESSAGES", c.messages);
        Put("LANG", c.lang);
        EXPECT_EQ(SystemLanguage(), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST_F(Language, OverrideWinsUntilCleared) {
    // The variable stays German throughout, so "de" at the end shows that clearing the override
    // returns to the environment.
    Put("LC_ALL", "de_DE.UTF-8");
    SetLanguageOverride("FR");
    EXPECT_EQ(SystemLanguage(), "fr");
    SetLanguageOverride("pt-BR");
    EXPECT_EQ(SystemLanguage(), "pt");
    SetLanguageOverride("");
    EXPECT_EQ(SystemLanguage(), "de");
}
