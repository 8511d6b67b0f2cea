#pragma once
// The encoding the text view reads a file in: found from the file's first
// bytes when it opens, changed by the user with E. Characters are decoded
// one at a time where they are drawn or searched, never the whole file.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/textcodec.h"

// How much of the file the guess reads: enough for any text file's
// character set to show, little enough that a huge file opens at once.
constexpr uint64_t kDetectBytes = 1 << 20;

// UTF-8 when the bytes are valid UTF-8 with non-ASCII bytes among them;
// Latin-1 when none is at 0x80-0x9F and its accented letters stand inside
// words (beside ASCII letters) more often than not; Shift-JIS when they are
// valid Shift-JIS with at least one two-byte character; else CP437 (which
// pure ASCII is too). Only the first
// kDetectBytes are read; when the file goes on past them, the sample ends
// at its last LF (a character cut by the bound is not held against the
// file), or, in a line longer than the sample, a cut character at its end
// is forgiven.
TextEncoding detectEncoding(const uint8_t* data, uint64_t size);

// The next one in the order E steps through: UTF-8, Shift-JIS, Latin-1,
// CP437, and round again.
TextEncoding nextEncoding(TextEncoding encoding);

struct DecodedChar {
    char32_t ch;      // as shown: a control byte is its PC glyph
    uint32_t length;  // bytes it takes, at least 1
};

// The character whose first byte is at `at` (< size).
DecodedChar characterAt(const uint8_t* data, uint64_t size, uint64_t at, TextEncoding encoding);

// A printable ASCII byte where a character starts is that character, one
// column wide, in every one of the four encodings (no Shift-JIS lead byte
// is ASCII): what most text is made of needs no decoding.
inline bool isPrintableAscii(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// A place at or before `at`, and not before `floor` (a character start
// already known), where a character surely starts. Only Shift-JIS needs
// looking back: its trail bytes can look like ASCII, but a byte below 0x40
// is never one.
uint64_t characterStartBefore(const uint8_t* data, uint64_t at, uint64_t floor, TextEncoding encoding);

// A file name from the command line, or a message that carries one, as the
// viewer shows it: UTF-8 when it is valid UTF-8 (the locale's names, and
// typed text), else every byte its PC glyph.
std::u32string hostText(std::string_view bytes);
