#pragma once
// Turns the terminal's byte stream into input events: key sequences from a
// table (built-in forms of xterm, tmux, screen and the Linux console, plus
// the terminal's terminfo strings), Esc told apart from Alt+key, UTF-8
// characters to CP437, SGR mouse reports, and bracketed pastes, whose text
// is characters alone (no line end, control or sequence in it is a key).
#include <cstddef>
#include <cstdint>

// Adds a sequence to the table (the terminfo strings, looked up as the
// first key bytes come); added ones win over the built-in forms.
void addKeySequence(const char* sequence, uint8_t keyCode);
void keyDecoderReset();
// Feeds bytes; complete events go to the input queue. `final` says no more
// bytes follow for now (the short delay after a lone Esc has passed), so a
// pending Esc is a bare Esc and a pending partial sequence is given up.
void decodeBytes(const uint8_t* bytes, size_t count, bool final);
// True while a sequence has started and more bytes are awaited, or a paste
// is under way (its end mark is awaited).
bool decoderPending();
// True while a paste is under way: its rest may come a while after, so the
// reader waits longer for it than for an Esc's sequence.
bool decoderPasting();
