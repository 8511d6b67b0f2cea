#include "catalogue/memberpattern.h"

#include "catalogue/memberpath.h"
#include "platform/asciicase.h"
#include "platform/textcodec.h"

namespace {

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The bytes of the character at `at`: one, in UTF-8 text its continuation
// bytes too, in Shift-JIS a lead byte's trail byte.
size_t characterLength(std::string_view text, size_t at, PatternText kind) {
    if (kind == PatternText::ShiftJis) return shiftJisCharLength(text, at);
    size_t end = at + 1;
    if (kind == PatternText::Utf8)
        while (end < text.size() && isContinuation(text[end])) ++end;
    return end - at;
}

// '*' and '?' never cross a '\', so "DOCS\*.*" stays in DOCS. What a '*'
// gives back goes a character at a time: a Shift-JIS trail byte may be an
// ASCII letter, which is no character of the name.
bool wildMatch(std::string_view pattern, std::string_view text, PatternText kind) {
    size_t p = 0, t = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == '?' && text[t] != '\\') {
            ++p;
            t += characterLength(text, t, kind);
        } else if (p < pattern.size() && text[t] != '\\' && asciiUpper(pattern[p]) == asciiUpper(text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '\\' && text[t] == '\\') {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos && text[starT] != '\\') {
            p = starP + 1;
            t = starT += characterLength(text, starT, kind);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool dosMatch(std::string_view pattern, std::string_view text, PatternText kind) {
    if (wildMatch(pattern, text, kind)) return true;
    // DOS reads "NAME" as "NAME." so that "*.*" and "READ*.*" take it.
    if (bareName(text).find('.') != std::string_view::npos) return false;
    std::string dotted(text);
    dotted += '.';
    return wildMatch(pattern, dotted, kind);
}

}  // namespace

std::string normalizePattern(std::string_view pattern) {
    std::string out(pattern);
    for (char& c : out)
        if (c == '/') c = '\\';
    while (out.size() >= 2 && out[0] == '.' && out[1] == '\\') out.erase(0, 2);
    while (out.size() > 1 && out.back() == '\\') out.pop_back();
    return out;
}

std::string_view bareName(std::string_view path) {
    size_t lastSep = path.rfind('\\');
    return lastSep == std::string_view::npos ? path : path.substr(lastSep + 1);
}

bool matchPath(std::string_view pattern, std::string_view path, PatternText text) {
    if (pattern.find('\\') != std::string_view::npos) return dosMatch(pattern, path, text);
    if (text != PatternText::ShiftJis) return dosMatch(pattern, bareName(path), text);
    // A Shift-JIS character may end in the byte of '\\': the bare name
    // starts after the last separator that is a character of its own.
    size_t bareStart = 0;
    for (size_t at = 0; at < path.size(); at += characterLength(path, at, text))
        if (path[at] == '\\') bareStart = at + 1;
    return dosMatch(pattern, path.substr(bareStart), text);
}

bool matchMember(std::string_view pattern, std::string_view dirPath, std::string_view name) {
    return matchPath(pattern, joinMemberPath(dirPath, name));
}
