// The terminal's byte stream into input events.
//
// Bytes are cut into sequences by their shape first (where an escape
// sequence ends is known from its bytes alone), and a complete sequence is
// then looked up in one table of sequences and KeyCodes. A sequence the
// table does not hold is swallowed whole, so an unknown key never turns into
// stray letters.
#include "platform/keydecoder.h"

#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/input.h"
#include "platform/utf8.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kMaxPending = 64;
// The marks a terminal in bracketed-paste mode puts around pasted text.
constexpr std::string_view kPasteStart = "\033[200~";
constexpr std::string_view kPasteEnd = "\033[201~";

// How the bytes held so far stand.
enum class Shape : uint8_t {
    Incomplete,  // more bytes belong to it
    Complete,    // the last byte ended it
    Broken,      // the last byte cannot belong to it
};

struct KeyDecoderState {
    // complete sequence -> KeyCode; empty until it is first needed (as the
    // first bytes arrive or a sequence is added), not built as the terminal
    // starts: it was a twentieth of the viewer's way to its first screen.
    std::map<std::string, uint8_t> table;
    uint8_t pending[kMaxPending];
    size_t length;
    bool overlong;     // an escape sequence grew past the buffer: drop it up to its end
    bool pasting;      // between the bracketed-paste marks: characters only
    uint8_t utf8[4];   // a UTF-8 character in progress
    size_t utf8Length, utf8Needed;
};

KeyDecoderState decoder;

// ---- the built-in table ----------------------------------------------------

// PC scan codes of a key alone and with Shift, Ctrl and Alt. The KeyCode is
// the scan code plus 127; where that passes 255 it would wrap onto a control
// code, and such a key is not delivered at all.
struct PcKey {
    const char* csiFinal;   // "A" for CSI A and CSI 1;m A; "" when none
    const char* tilde;      // "2" for CSI 2~ and CSI 2;m ~; "" when none
    const char* ss3Final;   // "A" for SS3 A; "" when none
    uint8_t plain, shift, ctrl, alt;
};

constexpr PcKey kPcKeys[] = {
    {"A", "", "A", 0x48, 0x48, 0x8D, 0x98},   // Up
    {"B", "", "B", 0x50, 0x50, 0x91, 0xA0},   // Down
    {"C", "", "C", 0x4D, 0x4D, 0x74, 0x9D},   // Right
    {"D", "", "D", 0x4B, 0x4B, 0x73, 0x9B},   // Left
    {"H", "1", "H", 0x47, 0x47, 0x77, 0x97},  // Home
    {"F", "4", "F", 0x4F, 0x4F, 0x75, 0x9F},  // End
    {"", "7", "", 0x47, 0x47, 0x77, 0x97},    // Home (rxvt)
    {"", "8", "", 0x4F, 0x4F, 0x75, 0x9F},    // End (rxvt)
    {"", "2", "", 0x52, 0x52, 0x92, 0xA2},    // Ins
    {"", "3", "", 0x53, 0x53, 0x93, 0xA3},    // Del
    {"", "5", "", 0x49, 0x49, 0x84, 0x99},    // PgUp
    {"", "6", "", 0x51, 0x51, 0x76, 0xA1},    // PgDn
    {"P", "11", "P", 0x3B, 0x54, 0x5E, 0x68}, // F1
    {"Q", "12", "Q", 0x3C, 0x55, 0x5F, 0x69}, // F2
    {"R", "13", "R", 0x3D, 0x56, 0x60, 0x6A}, // F3
    {"S", "14", "S", 0x3E, 0x57, 0x61, 0x6B}, // F4
    {"", "15", "", 0x3F, 0x58, 0x62, 0x6C},   // F5
    {"", "17", "", 0x40, 0x59, 0x63, 0x6D},   // F6
    {"", "18", "", 0x41, 0x5A, 0x64, 0x6E},   // F7
    {"", "19", "", 0x42, 0x5B, 0x65, 0x6F},   // F8
    {"", "20", "", 0x43, 0x5C, 0x66, 0x70},   // F9
    {"", "21", "", 0x44, 0x5D, 0x67, 0x71},   // F10
    {"", "23", "", 0x85, 0x87, 0x89, 0x8B},   // F11
    {"", "24", "", 0x86, 0x88, 0x8A, 0x8C},   // F12
};

// Sequences outside the pattern above: the Linux console's F1-F5, Shift-Tab
// and the keypad's Enter in application mode.
struct FixedSequence {
    const char* bytes;
    uint8_t keyCode;
};

constexpr FixedSequence kFixed[] = {
    {"\033[[A", 186}, {"\033[[B", 187}, {"\033[[C", 188}, {"\033[[D", 189}, {"\033[[E", 190},
    {"\033[Z", 142},  {"\033OM", 13},
};

// PC scan codes of the letters A to Z, for Alt+letter.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

void addScan(const std::string& sequence, int scan) {
    if (scan + 127 > 255) return;  // wraps onto a control code: not delivered
    decoder.table[sequence] = static_cast<uint8_t>(scan + 127);
}

// The xterm modifier parameter m is 1 + Shift 1 + Alt 2 + Ctrl 4. Ctrl wins
// over Alt, Alt over Shift, as one PC scan code holds one modifier.
int modifiedScan(const PcKey& key, int m) {
    const int bits = m - 1;
    if (bits & 4) return key.ctrl;
    if (bits & 2) return key.alt;
    if (bits & 1) return key.shift;
    return key.plain;
}

void addPcKey(const PcKey& key) {
    const std::string csi = "\033[";
    if (*key.csiFinal) addScan(csi + key.csiFinal, key.plain);
    if (*key.ss3Final) addScan(std::string("\033O") + key.ss3Final, key.plain);
    if (*key.tilde) addScan(csi + key.tilde + "~", key.plain);
    for (int m = 2; m <= 8; ++m) {
        // Built by appends: ";" + to_string gives GCC 12 a false -Wrestrict at -O3.
        std::string modifier = ";";
        modifier += std::to_string(m);
        if (*key.csiFinal) addScan(csi + "1" + modifier + key.csiFinal, modifiedScan(key, m));
        if (*key.tilde) addScan(csi + key.tilde + modifier + "~", modifiedScan(key, m));
    }
}

// The built-in sequences, once after a reset.
void ensureTable() {
    if (!decoder.table.empty()) return;
    for (const PcKey& key : kPcKeys) addPcKey(key);
    for (const FixedSequence& fixed : kFixed) decoder.table[fixed.bytes] = fixed.keyCode;
    for (int i = 0; i < 26; ++i) {
        const int code = kLetterScan[i] + 127;
        decoder.table[std::string("\033") + static_cast<char>('a' + i)] = static_cast<uint8_t>(code);
        decoder.table[std::string("\033") + static_cast<char>('A' + i)] = static_cast<uint8_t>(code);
    }
}

// ---- the shape of escape sequences -----------------------------------------

bool isFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool isParameterOrIntermediate(uint8_t b) { return b >= 0x20 && b <= 0x3F; }

// Expects: ESC [ then parameter and intermediate bytes 0x20-0x3F and one
// final byte 0x40-0x7E; or ESC [ [ and one more byte (the Linux console's
// F1-F5); or ESC [ M and three bytes (an old-style mouse report, which is
// swallowed).
Shape csiShape(const uint8_t* s, size_t n) {
    if (n == 2) return Shape::Incomplete;
    const uint8_t first = s[2];
    if (first == '[') return n == 3 ? Shape::Incomplete : (isFinal(s[3]) ? Shape::Complete : Shape::Broken);
    if (first == 'M') return n < 6 ? Shape::Incomplete : Shape::Complete;
    const uint8_t last = s[n - 1];
    if (isFinal(last)) return Shape::Complete;
    return isParameterOrIntermediate(last) ? Shape::Incomplete : Shape::Broken;
}

// Expects: ESC O, optional parameter bytes 0x30-0x3F, one final byte 0x40-0x7E.
Shape ss3Shape(const uint8_t* s, size_t n) {
    if (n == 2) return Shape::Incomplete;
    const uint8_t last = s[n - 1];
    if (isFinal(last)) return Shape::Complete;
    return last >= 0x30 && last <= 0x3F ? Shape::Incomplete : Shape::Broken;
}

// Expects: ESC alone (pending), ESC [ (CSI), ESC O (SS3), or ESC and one
// printable byte (Alt with that key). A control byte or a non-ASCII byte
// after ESC does not belong to it.
Shape escapeShape(const uint8_t* s, size_t n) {
    if (n == 1) return Shape::Incomplete;
    const uint8_t second = s[1];
    if (second < 0x20 || second >= 0x7F) {
        // DEL after ESC is Alt+Backspace; everything else starts anew.
        return second == 0x7F && n == 2 ? Shape::Complete : Shape::Broken;
    }
    if (second == '[') return csiShape(s, n);
    if (second == 'O') return ss3Shape(s, n);
    return n == 2 ? Shape::Complete : Shape::Broken;
}

// ---- events ----------------------------------------------------------------

void pushKey(uint8_t code, char32_t character = 0) {
    InputEvent event{};
    event.kind = EventKind::Key;
    event.key = code;
    event.character = character;
    pushEvent(event);
}

// Reads a decimal number, capped so that no report can overflow it.
bool readNumber(const uint8_t*& p, const uint8_t* end, int& value) {
    if (p == end || *p < '0' || *p > '9') return false;
    value = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (value < 100000) value = value * 10 + (*p - '0');
        ++p;
    }
    return true;
}

// SGR button numbers 0 left, 1 middle, 2 right to the driver's mask bits.
constexpr uint8_t kSgrButtonMask[4] = {1, 4, 2, 0};

// Expects the whole report: ESC [ < b ; x ; y followed by M (press, motion,
// wheel) or m (release). b: low two bits the button (3 none), +32 motion,
// +64 wheel (64 up, 65 down); Shift, Alt and Ctrl (+4, +8, +16) are ignored.
// False when the bytes are not such a report.
bool decodeSgrMouse(const uint8_t* s, size_t n) {
    if (n < 4 || s[2] != '<') return false;
    const uint8_t* p = s + 3;
    const uint8_t* end = s + n - 1;
    const uint8_t final = s[n - 1];
    int b, x, y;
    if (!readNumber(p, end, b) || p == end || *p++ != ';') return false;
    if (!readNumber(p, end, x) || p == end || *p++ != ';') return false;
    if (!readNumber(p, end, y) || p != end || (final != 'M' && final != 'm')) return false;
    InputEvent event{};
    event.kind = EventKind::Mouse;
    event.column = static_cast<uint16_t>(x < 1 ? 1 : x > 0xFFFF ? 0xFFFF : x);
    event.row = static_cast<uint16_t>(y < 1 ? 1 : y > 0xFFFF ? 0xFFFF : y);
    const uint8_t mask = kSgrButtonMask[b & 3];
    // Buttons 8 to 11 (+128: back, forward and the like) are none of the
    // driver's three; taken by their low bits they would click as left.
    if (b & 128) return true;
    if (b & 64) {
        if (final != 'M' || (b & 3) > 1) return true;  // wheel release, sideways wheel
        event.action = (b & 3) == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    } else if (b & 32) {
        event.action = MouseAction::Motion;
        event.heldButtons = mask;
    } else {
        event.action = final == 'M' ? MouseAction::Press : MouseAction::Release;
        event.button = mask;
        event.heldButtons = final == 'M' ? mask : 0;
    }
    pushEvent(event);
    return true;
}

void finishSequence(const uint8_t* s, size_t n) {
    const std::string_view sequence(reinterpret_cast<const char*>(s), n);
    if (sequence == kPasteStart || sequence == kPasteEnd) {
        decoder.pasting = sequence == kPasteStart;
        return;
    }
    // Pasted bytes are text: no sequence in them is a key or a click.
    if (decoder.pasting) return;
    if (n >= 3 && s[1] == '[' && s[2] == '<' && decodeSgrMouse(s, n)) return;
    auto it = decoder.table.find(std::string(reinterpret_cast<const char*>(s), n));
    if (it != decoder.table.end()) pushKey(it->second);
}

// ---- plain bytes and UTF-8 -------------------------------------------------

size_t utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A character outside ASCII is its CP437 byte when CP437 has it, as the PC
// typed it, else Key::OtherCharacter; either way the event carries it.
void finishUtf8() {
    const size_t n = decoder.utf8Length;
    decoder.utf8Length = decoder.utf8Needed = 0;
    char32_t c = 0;
    if (decodeUtf8(decoder.utf8, n, c) != n) return;
    const int byte = unicodeToCp437(c);
    pushKey(byte > 0 ? static_cast<uint8_t>(byte) : Key::OtherCharacter, c);
}

// What a byte outside any sequence means.
struct PlainByte {
    uint8_t byte;
    uint8_t keyCode;  // 0: not delivered
};

constexpr PlainByte kPlainBytes[] = {
    {0x00, 0},     // Ctrl-Space: no PC character
    {0x7F, 8},     // Backspace as most terminals send it
    {'\n', 13},    // Enter where the terminal translates CR
};

void plainByte(uint8_t b) {
    // A pasted line end, tab or control byte is no key: only its
    // characters are typed.
    if (decoder.pasting && (b < 0x20 || b == 0x7F)) return;
    for (const PlainByte& plain : kPlainBytes)
        if (plain.byte == b) {
            if (plain.keyCode) pushKey(plain.keyCode);
            return;
        }
    pushKey(b, b >= 0x20 && b < 0x7F ? b : 0);
}

// A byte >= 0x80: the start or the continuation of a UTF-8 character.
// Expects: a lead byte C2-DF, E0-EF or F0-F4 and then one, two or three
// continuation bytes 80-BF; anything else is no character. False when it does not belong to the character in progress (which is
// dropped), so the caller takes the byte afresh.
bool utf8Byte(uint8_t b) {
    if (decoder.utf8Needed == 0) {
        const size_t n = utf8Length(b);
        if (n == 0) return true;  // a stray continuation or an invalid lead: dropped
        decoder.utf8[0] = b;
        decoder.utf8Length = 1;
        decoder.utf8Needed = n;
        return true;
    }
    if ((b & 0xC0) != 0x80) {
        decoder.utf8Length = decoder.utf8Needed = 0;
        return false;
    }
    decoder.utf8[decoder.utf8Length++] = b;
    if (decoder.utf8Length == decoder.utf8Needed) finishUtf8();
    return true;
}

// ---- the byte loop ---------------------------------------------------------

void startByte(uint8_t b) {
    if (decoder.utf8Needed) {
        if (utf8Byte(b)) return;
    }
    if (b == kEsc) {
        decoder.pending[0] = b;
        decoder.length = 1;
    } else if (b >= 0x80) {
        utf8Byte(b);
    } else {
        plainByte(b);
    }
}

// Drops an escape sequence that grew past the buffer, up to its final byte.
void overlongByte(uint8_t b) {
    if (isParameterOrIntermediate(b)) return;
    decoder.overlong = false;
    if (!isFinal(b)) startByte(b);
}

void escapeByte(uint8_t b) {
    if (decoder.length == kMaxPending) {
        decoder.length = 0;
        decoder.overlong = true;
        overlongByte(b);
        return;
    }
    decoder.pending[decoder.length++] = b;
    switch (escapeShape(decoder.pending, decoder.length)) {
    case Shape::Incomplete:
        return;
    case Shape::Complete:
        finishSequence(decoder.pending, decoder.length);
        decoder.length = 0;
        return;
    case Shape::Broken: {
        // A lone ESC followed by something that cannot continue it was Esc;
        // a longer unfinished sequence is dropped. The byte starts anew.
        const bool bareEsc = decoder.length == 2;
        decoder.length = 0;
        if (bareEsc && !decoder.pasting) pushKey(27);
        startByte(b);
        return;
    }
    }
}

void decodeByte(uint8_t b) {
    if (decoder.overlong)
        overlongByte(b);
    else if (decoder.length > 0)
        escapeByte(b);
    else
        startByte(b);
}

// No more bytes for now: a paste has ended, a lone ESC is the Esc key, ESC and a letter that
// could have begun a sequence (ESC O, Alt+Shift+O) is that Alt key, and
// anything else unfinished is given up.
void flushPending() {
    // A paste comes in the reader's longer wait: a pause past it means its
    // end mark was lost, and what follows is typed again. Its unfinished
    // sequence is dropped.
    if (decoder.pasting) {
        decoder.pasting = false;
        decoder.length = 0;
    }
    if (decoder.length == 1)
        pushKey(27);
    else if (decoder.length > 1)
        finishSequence(decoder.pending, decoder.length);
    decoder.length = 0;
    decoder.overlong = false;
    decoder.utf8Length = decoder.utf8Needed = 0;
}

}  // namespace

void addKeySequence(const char* sequence, uint8_t keyCode) {
    // Only sequences whose shape ends exactly where they end can ever be
    // matched; anything else (a plain byte, a malformed string) is ignored.
    if (!sequence || sequence[0] != kEsc) return;
    const auto* s = reinterpret_cast<const uint8_t*>(sequence);
    const size_t n = std::strlen(sequence);
    if (n > kMaxPending) return;
    for (size_t i = 1; i < n; ++i) {
        const Shape shape = escapeShape(s, i + 1);
        if (shape == Shape::Broken || (shape == Shape::Complete && i + 1 < n)) return;
        if (shape == Shape::Incomplete && i + 1 == n) return;
    }
    if (n == 1) return;
    ensureTable();
    decoder.table[sequence] = keyCode;
}

void keyDecoderReset() {
    decoder.length = 0;
    decoder.overlong = false;
    decoder.pasting = false;
    decoder.utf8Length = decoder.utf8Needed = 0;
    decoder.table.clear();
}

bool decoderPasting() { return decoder.pasting; }

bool decoderPending() {
    return decoder.length > 0 || decoder.overlong || decoder.utf8Needed > 0 || decoder.pasting;
}

void decodeBytes(const uint8_t* bytes, size_t count, bool final) {
    ensureTable();
    for (size_t i = 0; i < count; ++i) decodeByte(bytes[i]);
    if (final) flushPending();
}
