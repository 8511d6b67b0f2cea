#pragma once
// Code page 437: the one table through which every glyph reaches the
// terminal, and through which typed characters come back.
#include <cstdint>
#include <string>
#include <string_view>

// The glyph of a CP437 byte as the PC shows it (0x00 a blank, 0xFF a
// no-break space).
char32_t cp437ToUnicode(uint8_t byte);
// The CP437 byte of a code point, or -1 when CP437 has none.
int unicodeToCp437(char32_t codePoint);
// Every byte as its glyph, in UTF-8: no control byte survives.
std::string cp437ToUtf8(std::string_view bytes);
void appendUtf8(std::string& out, char32_t codePoint);
