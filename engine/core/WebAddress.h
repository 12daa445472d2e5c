#pragma once
#include <string_view>

namespace pb {

/// An http:// or https:// address with a host: what the game may open or ask the network for
/// (no file:, javascript: or other schemes from a settings file).
inline bool IsWebAddress(std::string_view url) {
    auto startsWith = [url](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    const size_t rest = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    if (rest == 0 || rest >= url.size()) return false;
    const char first = url[rest];
    return first != '/' && first != '?' && first != '#' && first != ':' && first != '@';
}

} // namespace pb
