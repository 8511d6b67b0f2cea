#include "platform/composition.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/compositiontable.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace {

// Hangul syllables are composed by formula: a leading consonant and a
// vowel make an LV syllable, which a trailing consonant makes LVT.
constexpr char32_t kHangulBase = 0xAC00, kLeadBase = 0x1100, kVowelBase = 0x1161, kTrailBase = 0x11A7;
constexpr char32_t kLeads = 19, kVowels = 21, kTrails = 28;
constexpr char32_t kSyllables = kLeads * kVowels * kTrails;

char32_t composedHangul(char32_t first, char32_t second) {
    if (first - kLeadBase < kLeads && second - kVowelBase < kVowels)
        return kHangulBase + ((first - kLeadBase) * kVowels + (second - kVowelBase)) * kTrails;
    const char32_t syllable = first - kHangulBase;
    if (syllable < kSyllables && syllable % kTrails == 0 && second - kTrailBase - 1 < kTrails - 1)
        return first + (second - kTrailBase);
    return 0;
}

// The lowest code point that is a mark or a second character of a pair:
// text below it has nothing to compose.
constexpr char32_t kFirstComposing = 0x0300;

// The composing characters of the first plane, a bit each: a name's every
// character is asked.
constexpr auto kComposingBits = [] {
    std::array<uint64_t, 0x10000 / 64> bits{};
    for (const composition::Range& range : composition::kComposing)
        for (char32_t c = range.first; c <= range.last && c < 0x10000; ++c) bits[c / 64] |= uint64_t{1} << (c % 64);
    return bits;
}();

bool isComposing(char32_t c) {
    if (c < kFirstComposing) return false;
    if (c < 0x10000) return kComposingBits[c / 64] >> (c % 64) & 1;
    const auto& table = composition::kComposing;
    const auto* it = std::upper_bound(std::begin(table), std::end(table), c,
                                      [](char32_t code, const composition::Range& r) { return code < r.first; });
    return it != std::begin(table) && c <= std::prev(it)->last;
}

// Most names outside Latin scripts hold no mark either: one
// look at each character, and they are left as they are.
bool mayCompose(std::u32string_view text) { return std::any_of(text.begin(), text.end(), isComposing); }

// Each run of marks sorted by class, stably: marks of one class keep their
// order, which is what tells them apart.
void orderMarks(std::u32string& text, size_t from) {
    for (size_t at = from; at < text.size();) {
        if (combiningClass(text[at]) == 0) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && combiningClass(text[end]) != 0) ++end;
        if (end - at > 1)
            std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(end),
                             [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
        at = end;
    }
}

}  // namespace

uint8_t combiningClass(char32_t c) {
    if (c < kFirstComposing) return 0;
    const auto& table = composition::kCombiningClasses;
    const auto* it = std::upper_bound(std::begin(table), std::end(table), c,
                                      [](char32_t code, const composition::ClassRange& r) { return code < r.first; });
    if (it == std::begin(table)) return 0;
    --it;
    return c <= it->last ? it->combiningClass : 0;
}

char32_t composedPair(char32_t first, char32_t second) {
    if (const char32_t hangul = composedHangul(first, second)) return hangul;
    const auto& table = composition::kPairs;
    const auto* it = std::lower_bound(std::begin(table), std::end(table), std::pair{first, second},
                                      [](const composition::Pair& p, const std::pair<char32_t, char32_t>& key) {
                                          return p.first != key.first ? p.first < key.first : p.second < key.second;
                                      });
    return it != std::end(table) && it->first == first && it->second == second ? it->composite : 0;
}

void composeText(std::u32string& text, size_t from) {
    if (from >= text.size() || !mayCompose(std::u32string_view(text).substr(from))) return;
    orderMarks(text, from);
    // A mark joins the last starter unless a mark kept between them is of
    // its class or higher; a starter joins only the starter just before it
    // (a kept starter becomes the last one, so the last class is 0 only
    // right after it).
    size_t starter = 0;
    bool haveStarter = false;
    int lastClass = 0;
    size_t kept = from;
    for (size_t at = from; at < text.size(); ++at) {
        const char32_t c = text[at];
        const int cls = combiningClass(c);
        if (haveStarter && (lastClass < cls || lastClass == 0) && isComposing(c)) {
            if (const char32_t composite = composedPair(text[starter], c)) {
                text[starter] = composite;
                continue;
            }
        }
        if (cls == 0) {
            starter = kept;
            haveStarter = true;
        }
        lastClass = cls;
        text[kept++] = c;
    }
    text.resize(kept);
}

std::string composedUtf8(std::string_view text) {
    // U+0300 is the first character whose UTF-8 lead byte is 0xCC.
    if (std::none_of(text.begin(), text.end(), [](char b) { return static_cast<unsigned char>(b) >= 0xCC; }))
        return std::string(text);
    // Bytes that are no UTF-8 are given back as they were, never as '?'.
    std::u32string characters;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
        char32_t code;
        const size_t length = decodeUtf8(bytes + at, text.size() - at, code);
        if (length == 0) return std::string(text);
        characters += code;
        at += length;
    }
    composeText(characters);
    std::string out;
    out.reserve(text.size());
    for (char32_t c : characters) appendUtf8(out, c);
    return out;
}
