#pragma once
// Upper and lower case as DOS compares names and hot keys: the ASCII letters only,
// whatever the locale; every other byte or character stays itself.
#include <concepts>
#include <string>
#include <string_view>

template <std::integral Char>
constexpr Char asciiUpper(Char c) {
    return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
}

template <std::integral Char>
constexpr Char asciiLower(Char c) {
    return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

inline std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiUpper(c);
    return out;
}
