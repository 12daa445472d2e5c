/*
 * Scans the raw text once with a single depth counter, jumping over strings and comments, and
 * stops at the first bracket past the limit.
 */
#include "engine/core/JsonNesting.h"

namespace pb {

bool JsonNestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return false; // the parser refuses the open comment
            i = end + 1;
        } else if (c == '{' || c == '[') {
            // With limit 2, "[[" passes and "[[[" returns true.
            if (++depth > limit) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

} // namespace pb
