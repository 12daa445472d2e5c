#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

struct RedactCase {
    const char* url;
    const char* logged;
};

TEST(RedactUrl, HidesOnlyTheUserInfo) {
    const RedactCase cases[] = {
        {"https://www.example.com/", "https://www.example.com/"},
        {"https://ann:s3cret@example.com/a?b=c", "https://***@example.com/a?b=c"},
        {"http://token@example.com:8080", "http://***@example.com:8080"},
        // An '@' in the password belongs to the user info; one in the path does not.
        {"https://ann:p@ss@example.com/x@y", "https://***@example.com/x@y"},
        {"https://example.com/mail@home", "https://example.com/mail@home"},
        {"ann:pw@example.com/", "***@example.com/"},
        {"", ""},
    };
    for (const RedactCase& c : cases) EXPECT_EQ(pb::log::RedactUrl(c.url), c.logged) << c.url;
}

} // namespace
