#pragma once
// Text in the encodings LZH archivers wrote: names from Japan in Shift-JIS,
// from the Amiga in Latin-1, from newer Unix and Windows archivers in UTF-8,
// from DOS elsewhere in CP437. Everything becomes code points here, once,
// and the rest of the program deals in characters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TextEncoding : uint8_t { Cp437, ShiftJis, Latin1, Utf8 };

// The name a status line or message shows: "CP437", "Shift-JIS", ...
std::string_view encodingTitle(TextEncoding encoding);
// The spelling users type on a command line: cp437, sjis, latin1, utf8.
std::string_view encodingKeyword(TextEncoding encoding);
std::optional<TextEncoding> encodingFromKeyword(std::string_view keyword);

bool hasNonAscii(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);
// The byte ranges of Shift-JIS (CP932): a lead byte starts a two-byte
// character; a trail byte can follow one (whether CP932 assigns the pair or not).
inline bool isShiftJisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool isShiftJisTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
// Every byte part of a Shift-JIS (CP932) character: ASCII, half-width
// katakana, or a lead byte with a trail byte that CP932 assigns.
// `doubleBytes`, when given, is set when at least one two-byte character
// was seen.
bool isValidShiftJis(std::string_view bytes, bool* doubleBytes = nullptr);
// The bytes of the Shift-JIS character at `at` by its form alone: 2 for a
// lead byte with a byte of the trail range after it (assigned or not), else 1.
size_t shiftJisCharLength(std::string_view bytes, size_t at);

// C0 controls, DEL and C1 controls.
inline bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }
// A code point as the screen shows it, never a control: a C0 control or DEL
// is the PC's glyph of its byte, a C1 control U+FFFD.
char32_t shownCharacter(char32_t c);

// Format characters (Unicode category Cf: zero-width spaces and joiners,
// the bidirectional marks, embeddings, overrides and isolates, the byte
// order mark) and the line and paragraph separators (Zl, Zp): they take no
// cell, or reorder or break the text around them, so that a name holding
// one reads as another. Every place that shows a name shows them visibly:
// text output as their label, the screen as a marked glyph.
bool isInvisibleCharacter(char32_t c);
// "<U+202E>": how text output spells such a character.
std::string invisibleCharacterLabel(char32_t c);

// Appends the code points of `bytes` read in `encoding`. Control bytes
// (and C1 controls) come out as the PC's glyphs of their bytes, as on the
// DOS screen: nothing from an archive may reach the terminal as a control.
// A byte that starts no character in the encoding comes out as its CP437
// glyph too, so that every byte is seen.
void decodeText(std::string_view bytes, TextEncoding encoding, std::u32string& out);
std::u32string decodeText(std::string_view bytes, TextEncoding encoding);
// The same as shown: a base character and the combining marks after it
// composed where Unicode has a precomposed character (platform/composition.h).
// Names, paths and comments are shown, measured and searched in this form.
void decodeShownText(std::string_view bytes, TextEncoding encoding, std::u32string& out);
std::u32string decodeShownText(std::string_view bytes, TextEncoding encoding);
// The bytes of `text` in `encoding`, or nothing when a character of it has
// no bytes there (such a text cannot be in a file of that encoding).
// Outside CP437, the PC glyphs that control bytes are shown as are not
// taken back to those bytes: a search is for text.
std::optional<std::string> encodeText(std::u32string_view text, TextEncoding encoding);
// The text as shown (composed, as decodeShownText), in UTF-8.
std::string decodeToUtf8(std::string_view bytes, TextEncoding encoding);
// Every character as stored, none composed, and ASCII control bytes kept as
// they are: for file names, which the checks made for terminals and paths
// then judge as the bytes they were, and which must name the files stored.
std::string decodeNameToUtf8(std::string_view bytes, TextEncoding encoding);

// Columns a character takes on a terminal: 2 for wide (CJK) characters,
// 0 for combining marks, 1 otherwise (an invisible character too: the
// screen shows it as one marked cell); measured by wcwidth under a UTF-8
// locale whatever the program's own locale is.
int measuredWidth(char32_t codePoint);  // the table, for what lies past Latin
// Below the combining marks every character is one cell: the PC's glyphs
// and Latin-1 need no table, and rows of them are measured inline.
inline int displayWidth(char32_t codePoint) {
    return codePoint >= 0x20 && codePoint < 0x300 ? 1 : measuredWidth(codePoint);
}
int displayWidth(std::u32string_view text);
// Keeps the characters that fit in `columns` columns: a wide character that
// would cross the last one is left out.
void cutToColumns(std::u32string& text, int columns);
// UTF-8 text (a message) that fits in `columns` columns: cut where it does
// not, with `ellipsis` in its last columns then.
std::string fitToColumns(std::string_view text, int columns, std::string_view ellipsis = {});
// The same keeping the text's end: cut at its start, with `ellipsis` in its
// first columns then.
std::string fitEndToColumns(std::string_view text, int columns, std::string_view ellipsis = {});
