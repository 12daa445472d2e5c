#include "engine/core/JsonNesting.h"
#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"

#include <gtest/gtest.h>
#include <string>

using namespace pb;

namespace {

std::string Nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

} // namespace

TEST(DataLimits, NestingPastTheLimitIsRefusedByNameBeforeAnyParserSeesIt) {
    const struct {
        const char* what;
        std::string text;
        bool refused;
    } cases[] = {
        {"as deep as allowed", R"({"a": )" + Nested(kMaxJsonNesting - 1) + "}", false},
        {"one level deeper", R"({"a": )" + Nested(kMaxJsonNesting) + "}", true},
        {"20 000 deep", Nested(20000), true},
        {"objects inside objects", std::string(20000, '{'), true},
        {"brackets inside a text", R"({"a": ")" + std::string(500, '[') + R"("})", false},
        {"an escaped quote before the brackets", R"({"a": "\")" + std::string(500, '[') + R"("})", false},
        {"brackets in comments", "// " + std::string(500, '[') + "\n/* " + std::string(500, '{') + " */ {}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JsonNestedDeeperThan(c.text), c.refused);
        try {
            DataDocument::Parse(c.text, "levels/Level_9.json");
            EXPECT_FALSE(c.refused) << "accepted";
        } catch (const DataError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(c.refused) << what;
            EXPECT_NE(what.find("levels/Level_9.json"), std::string::npos) << what;
            EXPECT_NE(what.find("nested deeper"), std::string::npos) << what;
        }
    }
}

TEST(DataLimits, NumbersPastTheIntegerRangeAreNoIntegersAndNamedWhenReadAsOne) {
    // A 99-digit number once reached a cast to a 64-bit integer, which is undefined behaviour.
    for (const std::string& number : {std::string(99, '9'), "-" + std::string(99, '9'), std::string("1e300"),
                                     std::string("9223372036854775808.0"), std::string("-9.3e18")}) {
        SCOPED_TRACE(number);
        const DataDocument doc = DataDocument::Parse(R"({"n": )" + number + "}", "data/t.json");
        const DataValue n = doc.root().Get("n");
        EXPECT_TRUE(n.IsNumber());
        EXPECT_FALSE(n.IsInteger());
        EXPECT_THROW(n.AsInt(), DataError);
        EXPECT_THROW(n.AsInt64(), DataError);
    }
    const DataDocument doc = DataDocument::Parse(R"({"n": -9.0e18, "m": 7.0})", "data/t.json");
    EXPECT_TRUE(doc.root().Get("n").IsInteger());
    EXPECT_EQ(doc.root().Get("m").AsInt(), 7);
}
