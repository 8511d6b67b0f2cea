#pragma once
// Upper case as DOS compares names and hot keys: the ASCII letters only,
// whatever the locale; every other byte or character stays itself.
#include <concepts>
#include <string>
#include <string_view>

template <std::integral Char>
constexpr Char asciiUpper(Char c) {
    return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
}

inline std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiUpper(c);
    return out;
}
