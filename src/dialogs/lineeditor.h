#pragma once
// The one-line editor of the dialogs: the extract dialog's directory and the
// archiver's command text. It edits characters, not bytes: the text comes
// and goes as the host's bytes (UTF-8, a byte that is none kept as it was),
// each key acts on a whole character, and a wide one takes two columns.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <string>

struct EditorState {
    bool insertMode;  // survives from one edit to the next
};

// What Ins set, for every field of the run (the DOS editor kept it so);
// reached only by the editor here and its tests.
extern EditorState editor;

// What Tab adds to the text, for a field that completes it: the characters
// to append (empty when the candidates share nothing more than what is
// typed: the terminal beeps); nullopt where there is nothing to complete,
// and Tab is then a terminator like any other.
using Completer = std::function<std::optional<std::string>(const std::string& text)>;

// A field that holds more than it shows: its `width` - 1 columns are a
// window on the text, which scrolls sideways to keep the cursor in view,
// with a mark (◄ ►) in the column at a cut edge. Tab completes the text at
// its end, once the user has typed in it, where `complete` finds something
// to complete; otherwise it ends the edit when it is a terminator.
struct LineField {
    int width;
    size_t capacity;  // the most bytes the text holds (a path's limit)
    uint8_t mouseScreen;
    const char* terminators;
    Completer complete = nullptr;
};

// Edits `text` in the field drawn at the cursor; returns the terminator key
// that ended the edit.
uint8_t editField(std::string& text, const LineField& field);

// The fixed field: the text takes at most `width` - 1 columns, or the
// initial text's columns when that was more (shown whole as far as the
// window reaches, never grown); a wide character that would cross the
// field's last column is not taken.
uint8_t editLine(std::string& text, int width, uint8_t mouseScreen, const char* terminators);
// The same on a buffer edited in place, which the text never outgrows: it
// holds at most the initial text's bytes or `width` - 1, whichever is more.
uint8_t editLine(char* buffer, int width, uint8_t mouseScreen, const char* terminators);
