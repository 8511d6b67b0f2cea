#pragma once
// Reading UTF-8 strictly: host text on the screen, typed characters and the
// member names the archiver writes as file names all take only what is a
// character.
#include <cstddef>
#include <string>
#include <string_view>

// The length (1 to 4) of the UTF-8 character at the start of `bytes`, its
// code point in `code`; 0 when the bytes there are no character: a stray
// continuation byte, a lead byte that starts none, a sequence cut short or
// broken, an overlong form, a surrogate, or a code point past U+10FFFF.
size_t decodeUtf8(const unsigned char* bytes, size_t size, char32_t& code);

// UTF-8 text (a path as typed, a message) as code points; a byte that
// starts no character is a '?' of its own.
std::u32string utf8Text(std::string_view text);
