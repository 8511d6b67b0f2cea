#pragma once
// KeyCodes: the character code of a key when it has one, else its PC scan
// code plus 127, modulo 256.
#include <cstdint>

namespace Key {
constexpr uint8_t Backspace = 8, Tab = 9, Enter = 13, CtrlZ = 26, Esc = 27, Space = 32;
constexpr uint8_t F1 = 186, F2 = 187, F3 = 188, F4 = 189, F5 = 190, F6 = 191, F7 = 192, F8 = 193, F9 = 194,
                  F10 = 195;
constexpr uint8_t Home = 198, Up = 199, PgUp = 200, Left = 202, Right = 204, End = 206, Down = 207, PgDn = 208,
                  Ins = 209, Del = 210, CtrlLeft = 242, CtrlRight = 243;
constexpr uint8_t AltR = 146, AltT = 147, AltP = 152, AltS = 158, AltD = 159, AltH = 162, AltK = 164, AltX = 172,
                  AltC = 173;
constexpr uint8_t LeftClickOnCursor = 135;
// A typed character CP437 has no byte for: typedCharacter() says which. 0
// is the one code no PC key gives (Ctrl-Space is not delivered).
constexpr uint8_t OtherCharacter = 0;
}  // namespace Key

// Blocks until a key arrives; presents the screen before waiting. Mouse
// events queued before the key are applied to the mouse state on the way.
uint8_t readKey();
// The character the key readKey last gave was typed as, a code point; 0 for
// a key that is no character (a function key, a control key, a click).
char32_t typedCharacter();
// The key just taken came from the mouse, not from readKey.
void forgetTypedCharacter();
// The printable character a key gives: the one it was typed as, or, for a
// key that came without one (a test's script, the PC's own codes), its code
// when that is printable ASCII; 0 for none (a control, a function key).
char32_t printableCharacter(uint8_t key, char32_t typed);
// The key a screen's key table is to see: a character typed outside ASCII
// is that character, Key::OtherCharacter, not the PC key its CP437 byte also
// codes (0xA2, ó, is Alt-H's code, and 0x1B, ←, is Esc's).
uint8_t commandKey(uint8_t key, char32_t typed);
// True when the next input event is a key; consumes nothing.
bool keyWaiting();
