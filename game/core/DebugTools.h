/*
 * Turns vectors and maps into text, converting each value through TextOf, and passes the result to
 * Write. Write is defined outside the header, so users of these templates do not pull in the log.
 */
#pragma once
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace game {

/// Lists as text for the debug log (the merge display lists its reveals this way).
struct DebugTools {
    // Items 5 and 7 with caption "L" and delimiter ", " give "L", a line break, then "0: 5, 1: 7".
    template <typename T>
    static std::string ItemsToString(const std::vector<T>& items, const std::string& caption,
                                     const std::string& delim, bool skipNumbers) {
        std::ostringstream list;
        bool empty = true;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!empty) list << delim;
            if (!skipNumbers) list << i << ": ";
            list << TextOf(items[i]);
            // Stays true until something is written, so with skipNumbers leading items without
            // text add no delimiter.
            empty = list.tellp() == 0;
        }
        return caption.empty() ? list.str() : caption + "\n" + list.str();
    }

    template <typename T>
    static void ListAllItems(const std::vector<T>& items, const std::string& caption, bool skipNumbers) {
        Write(ItemsToString(items, caption, "\n", skipNumbers));
    }

    template <typename K, typename V>
    static void ListAllItems(const std::map<K, V>& table, const std::string& caption) {
        std::ostringstream text;
        if (!caption.empty()) text << caption;
        // After a caption even the first entry needs a line break.
        bool first = caption.empty();
        for (const auto& [key, value] : table) {
            if (!first) text << "\n";
            first = false;
            text << TextOf(key) << ": " << TextOf(value);
        }
        Write(text.str());
    }

  private:
    static void Write(const std::string& text);
    template <typename T> static std::string TextOf(const T& v) {
        // Tries ToString on the value, then through a pointer, where null prints "null"; other
        // types need operator<<.
        if constexpr (requires { v.ToString(); }) {
            return v.ToString();
        } else if constexpr (requires { v->ToString(); }) {
            return v ? v->ToString() : "null";
        } else {
            std::ostringstream s;
            s << v;
            return s.str();
        }
    }
};

} // namespace game
