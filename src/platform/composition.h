#pragma once
// Names written on a Mac come decomposed: "é" as "e" and U+0301, "ガ" as
// "カ" and the dakuten U+3099. A cell holds one character and a combining
// mark takes none, so such a name is shown, measured and searched composed.
// Only what is shown: the stored bytes are never touched.
#include <cstdint>
#include <string>
#include <string_view>

// Unicode's canonical combining class; 0 for a starter.
uint8_t combiningClass(char32_t c);
// The precomposed character of `first` followed by `second`, or 0 when
// Unicode has none (or excludes it from composition).
char32_t composedPair(char32_t first, char32_t second);
// The text from `from` on in canonical composition: each run of combining
// marks in canonical order, and every mark that has a composite with the
// character before it folded into it, Hangul jamo into their syllables. A
// mark with no composite stays where it was.
void composeText(std::u32string& text, size_t from = 0);
// The same for UTF-8 text; ASCII text is given back as it is.
std::string composedUtf8(std::string_view text);
