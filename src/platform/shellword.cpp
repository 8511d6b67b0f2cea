#include "platform/shellword.h"

namespace {

bool isPlain(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("_-./+,:@%").find(c) != std::string_view::npos;
}

}  // namespace

std::string shellWord(std::string_view word) {
    bool plain = !word.empty();
    for (char c : word) plain = plain && isPlain(c);
    if (plain) return std::string(word);
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}
