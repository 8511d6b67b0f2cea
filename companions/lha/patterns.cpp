#include "patterns.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/asciicase.h"
#include "platform/filehandle.h"

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool needsScan(std::string_view pattern) {
    return pattern.empty() || pattern.find_first_of("*?") != std::string_view::npos || pattern.back() == '.';
}

// Eight bytes at a time, each with bit 5 set: that makes a letter's two
// cases one, and keeps every other byte as it is, so that names equal but
// for case hash alike.
size_t CaseBlindHash::operator()(std::string_view text) const {
    constexpr uint64_t kFold = 0x2020202020202020u, kMix = 0x9E3779B97F4A7C15u;
    uint64_t hash = text.size() * kMix;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ (word | kFold)) * kMix;
        hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    for (size_t shift = 0; i < text.size(); ++i, shift += 8) tail |= uint64_t(uint8_t(text[i]) | 0x20) << shift;
    hash = (hash ^ tail) * kMix;
    return size_t(hash ^ (hash >> 32));
}

bool CaseBlindEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

int readListFile(const char* path, std::vector<std::string>& out) {
    FileStream stream(std::fopen(path, "rb"));
    FILE* file = stream.get();
    if (!file) return -1;
    std::string token;
    bool inToken = false, quoted = false;
    for (int c = std::fgetc(file);; c = std::fgetc(file)) {
        bool ends = c == EOF || (!quoted && isBlank(c)) || (quoted && c == '"');
        if (ends) {
            if (inToken && !token.empty()) out.push_back(token);
            token.clear();
            inToken = quoted = false;
            if (c == EOF) break;
            continue;
        }
        if (!inToken && c == '"') {
            inToken = quoted = true;
            continue;
        }
        inToken = true;
        token += char(c);
    }
    return std::ferror(file) ? -1 : 0;
}
