#include "catalogue/memberlist.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool passesPlain(unsigned char c) { return c > 0x20 && c < 0x7F && c != '%'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<uint64_t> parsePosition(std::string_view digits) {
    if (digits.empty() || digits.size() > 19) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + uint64_t(c - '0');
    }
    return value;
}

std::optional<std::string> decodePath(std::string_view coded) {
    std::string path;
    path.reserve(coded.size());
    for (size_t i = 0; i < coded.size(); ++i) {
        const auto c = static_cast<unsigned char>(coded[i]);
        if (c != '%') {
            if (!passesPlain(c)) return std::nullopt;
            path += char(c);
            continue;
        }
        if (i + 2 >= coded.size()) return std::nullopt;
        const int high = hexValue(coded[i + 1]), low = hexValue(coded[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        path += char(high * 16 + low);
        i += 2;
    }
    if (path.empty()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<MemberRef> parseMemberListLine(std::string_view line) {
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    auto position = parsePosition(line.substr(0, blank));
    auto path = decodePath(line.substr(blank + 1));
    if (!position || !path) return std::nullopt;
    return MemberRef{*position, std::move(*path)};
}

std::string memberListLine(uint64_t position, std::string_view path) {
    std::string line = std::to_string(position);
    line += ' ';
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (passesPlain(c)) {
            line += ch;
        } else {
            line += '%';
            line += kHex[c >> 4];
            line += kHex[c & 15];
        }
    }
    line += '\n';
    return line;
}

bool isMemberList(std::string_view text) { return text.substr(0, kMemberListMagic.size()) == kMemberListMagic; }

std::optional<std::vector<MemberRef>> parseMemberList(std::string_view text) {
    if (!isMemberList(text)) return std::nullopt;
    text.remove_prefix(kMemberListMagic.size());
    std::vector<MemberRef> members;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // a cut list
        auto member = parseMemberListLine(text.substr(0, end));
        if (!member) return std::nullopt;
        members.push_back(std::move(*member));
        text.remove_prefix(end + 1);
    }
    return members;
}
