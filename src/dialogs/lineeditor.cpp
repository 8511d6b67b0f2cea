#include "dialogs/lineeditor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "dialogs/fieldcharacters.h"

#include "mouse/mouse.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"

EditorState editor;

namespace {

constexpr uint8_t kLeftMark = 0x11, kRightMark = 0x10;  // ◄ ►
// The cell after a wide character's first, while the field's cells are laid out.
constexpr char32_t kSecondCell = kRightHalf;
constexpr int kNoLimit = std::numeric_limits<int>::max();

// Positions count characters; past the text's end each is one blank column.
struct Edit {
    std::vector<FieldCharacter> text;
    int width;
    int columnCapacity;   // the most columns the text takes
    size_t byteCapacity;  // the most bytes it holds
    int typingLimit;      // a typed character is taken where it ends at or before this column
    bool scrolls;         // the field is a window on the text (else the text is drawn from its start)
    int position = 0;
    int scroll = 0;   // the text's first character in the field
    int drawn = 0;    // columns written so far, so that a shorter text leaves blanks behind
    bool fresh = true;
    bool typedIn = false;  // a key has changed the text
    Completer complete = nullptr;
    int fieldColumn = 0, fieldRow = 0;  // window-relative, where the edit started
};

int length(const Edit& edit) { return static_cast<int>(edit.text.size()); }

// The columns of the positions from..to: the characters', and a blank's for
// each position past the text.
int columnsBetween(const std::vector<FieldCharacter>& text, int from, int to) {
    const int size = static_cast<int>(text.size());
    int columns = std::max(to - std::max(from, size), 0);
    for (int i = std::max(from, 0); i < std::min(to, size); ++i) columns += text[static_cast<size_t>(i)].columns;
    return columns;
}
int columnsBetween(const Edit& edit, int from, int to) { return columnsBetween(edit.text, from, to); }
int textColumns(const Edit& edit) { return columnsBetween(edit, 0, length(edit)); }

size_t byteCount(const std::vector<FieldCharacter>& text) {
    size_t bytes = 0;
    for (const FieldCharacter& c : text) bytes += c.bytes.size();
    return bytes;
}

bool overCapacity(const Edit& edit, const std::vector<FieldCharacter>& text) {
    return columnsBetween(text, 0, static_cast<int>(text.size())) > edit.columnCapacity ||
           byteCount(text) > edit.byteCapacity;
}

int windowWidth() { return console.winRight - console.winLeft + 1; }

// The field's cells end at the window's right edge: a text written past it
// would wrap back over its own start.
int roomFromField(const Edit& edit) { return std::max(windowWidth() - edit.fieldColumn + 1, 0); }

// The columns the field shows: a window of width - 1 columns when it
// scrolls; else the text whole, or the width - 1 columns of the field.
int fieldColumns(const Edit& edit) {
    const int shown = edit.scrolls ? edit.width - 1 : std::max({edit.width - 1, textColumns(edit), edit.drawn});
    return std::min(shown, roomFromField(edit));
}

// The columns the character under the cursor takes: a blank's past the text.
int cursorColumns(const Edit& edit) {
    return edit.position < length(edit) ? edit.text[static_cast<size_t>(edit.position)].columns : 1;
}

// Scrolls right until the columns from the field's start to the cursor,
// and `after` more, are at most `most`.
void scrollUntilCursorFits(Edit& edit, int most, int after) {
    int before = columnsBetween(edit, edit.scroll, edit.position);
    while (edit.scroll < edit.position && before + after > most) {
        before -= columnsBetween(edit, edit.scroll, edit.scroll + 1);
        ++edit.scroll;
    }
}

// The cursor stays in view, off the columns the marks take: on the left
// mark only at the text's start, on the right one never (nor the character
// under it).
void keepCursorInView(Edit& edit) {
    if (!edit.scrolls) return;
    const int columns = std::max(fieldColumns(edit), 3);
    if (edit.position - edit.scroll < 1) edit.scroll = std::max(edit.position - 1, 0);
    scrollUntilCursorFits(edit, columns - 1, 0);
    if (columnsBetween(edit, edit.scroll, length(edit)) > columns)
        scrollUntilCursorFits(edit, columns - 1, cursorColumns(edit));
    // No scroll where the whole text fits behind the cursor.
    if (textColumns(edit) < columns && columnsBetween(edit, 0, edit.position) < columns) edit.scroll = 0;
}

void placeCursor(const Edit& edit) {
    const int cursorColumn = edit.fieldColumn + columnsBetween(edit, edit.scroll, edit.position);
    gotoXY(std::min(cursorColumn, windowWidth()), edit.fieldRow);
}

void applyCursorShape() {
    if (editor.insertMode)
        setCursorShape(0, videoMode() >= 7 ? 12 : 7);
    else
        showCursor();
}

// One entry a cell, a wide character's second cell kSecondCell; a wide
// character that would cross the field's end leaves its cell blank.
std::u32string fieldCells(const Edit& edit, int columns) {
    std::u32string cells;
    for (int i = edit.scroll; i < length(edit); ++i) {
        const FieldCharacter& c = edit.text[static_cast<size_t>(i)];
        if (static_cast<int>(cells.size()) + c.columns > columns) break;
        cells += c.shown;
        if (c.columns == 2) cells += kSecondCell;
    }
    cells.resize(static_cast<size_t>(columns), U' ');
    return cells;
}

// A mark over a wide character blanks its other half.
void putMarks(const Edit& edit, std::u32string& cells) {
    const size_t columns = cells.size();
    if (!edit.scrolls || columns == 0) return;
    if (edit.scroll > 0) {
        if (columns > 1 && cells[1] == kSecondCell) cells[1] = U' ';
        cells.front() = cp437ToUnicode(kLeftMark);
    }
    if (columnsBetween(edit, edit.scroll, length(edit)) > static_cast<int>(columns)) {
        if (cells.back() == kSecondCell) cells[columns - 2] = U' ';
        cells.back() = cp437ToUnicode(kRightMark);
    }
}

// A directory name may hold control bytes, which show as their glyphs and
// must not move the cursor off the field.
void show(Edit& edit) {
    keepCursorInView(edit);
    const int columns = std::max(fieldColumns(edit), 0);
    std::u32string cells = fieldCells(edit, columns);
    putMarks(edit, cells);
    std::erase(cells, kSecondCell);
    mouseHide();
    textAttr(colours.listAttr);
    gotoXY(edit.fieldColumn, edit.fieldRow);
    putCodePoints(cells);
    mouseShow();
    edit.drawn = std::max(edit.drawn, columns);
    placeCursor(edit);
}

// The first printable key replaces the whole text.
void typeCharacter(Edit& edit, char32_t typed) {
    const std::optional<FieldCharacter> c = fieldCharacterOf(typed);
    if (!c || columnsBetween(edit, 0, edit.position) + c->columns > edit.typingLimit) return;
    std::vector<FieldCharacter> text = edit.fresh ? std::vector<FieldCharacter>() : edit.text;
    const size_t at = static_cast<size_t>(edit.position);
    // Right may have moved the cursor over the blanks behind the text: the
    // gap becomes blanks, as the screen shows it.
    if (text.size() < at) text.resize(at, FieldCharacter{" ", U' ', 1});
    if (at < text.size() && !editor.insertMode)
        text[at] = *c;
    else
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), *c);
    // A full text loses its last characters to the one put in.
    while (text.size() > at + 1 && overCapacity(edit, text)) text.pop_back();
    if (overCapacity(edit, text)) return;
    edit.text = std::move(text);
    edit.fresh = false;
    ++edit.position;
    edit.typedIn = true;
}

void deleteAt(Edit& edit, int position) {
    if (position < 0 || position >= length(edit)) return;
    edit.text.erase(edit.text.begin() + position);
    edit.typedIn = true;
}

void keyBackspace(Edit& edit) {
    if (edit.position == 0) return;
    --edit.position;
    deleteAt(edit, edit.position);
}

void keyHome(Edit& edit) { edit.position = 0; }

void keyLeft(Edit& edit) {
    if (edit.position > 0) --edit.position;
}

// Right goes over the field's blanks behind the text, as far as the last
// column where a character can be typed; in a scrolling field also to the
// end of a longer text.
void keyRight(Edit& edit) {
    const int next = edit.position + 1;
    if ((edit.scrolls && next <= length(edit)) || columnsBetween(edit, 0, next) <= edit.width - 2) ++edit.position;
}

void keyEnd(Edit& edit) { edit.position = length(edit); }

void keyIns(Edit&) {
    editor.insertMode = !editor.insertMode;
    applyCursorShape();
}

void keyDel(Edit& edit) { deleteAt(edit, edit.position); }

struct EditingKey {
    uint8_t key;
    void (*act)(Edit&);
};

constexpr EditingKey kEditingKeys[] = {
    {Key::Backspace, keyBackspace}, {Key::Home, keyHome}, {Key::Left, keyLeft}, {Key::Right, keyRight},
    {Key::End, keyEnd},             {Key::Ins, keyIns},   {Key::Del, keyDel},
};

bool isTerminator(const char* terminators, uint8_t key) {
    for (const char* t = terminators; *t; ++t)
        if (static_cast<uint8_t>(*t) == key) return true;
    return false;
}

// Tab at the end of a text the user has typed in; false when it is no
// completion there.
bool completeText(Edit& edit) {
    if (!edit.complete || !edit.typedIn || edit.position != length(edit)) return false;
    const std::string typed = fieldBytes(edit.text);
    const std::optional<std::string> added = edit.complete(typed);
    if (!added) return false;
    const size_t room = edit.byteCapacity - std::min(typed.size(), edit.byteCapacity);
    if (added->empty() || added->size() > room) {
        putChar('\a');
        return true;
    }
    edit.text = fieldCharacters(typed + *added);
    edit.position = length(edit);
    return true;
}

uint8_t runEdit(Edit& edit, uint8_t mouseScreen, const char* terminators) {
    edit.fieldRow = cursorY();
    edit.fieldColumn = cursorX();
    show(edit);
    applyCursorShape();
    for (;;) {
        const uint8_t pressed = nextKey(mouseScreen);
        const char32_t typed = typedCharacter();
        // A character typed outside ASCII is text, never the key its CP437
        // byte also codes (an Alt key, Esc, Enter).
        const uint8_t key = commandKey(pressed, typed);
        const char32_t printable = printableCharacter(pressed, typed);
        if (!printable && (key < Key::Esc || key > '~')) edit.fresh = false;
        if (printable) {
            typeCharacter(edit, printable);
        } else if (key == Key::Tab && completeText(edit)) {
            show(edit);
            continue;
        } else {
            for (const EditingKey& k : kEditingKeys)
                if (k.key == key) k.act(edit);
        }
        show(edit);
        if (isTerminator(terminators, key)) return key;
    }
}

// The fixed field: at most width - 1 columns of text, or the initial
// text's columns when that was longer; and at most `byteCapacity` bytes.
uint8_t editFixed(std::string& text, int width, size_t byteCapacity, uint8_t mouseScreen, const char* terminators) {
    Edit edit;
    edit.text = fieldCharacters(text);
    edit.width = width;
    edit.columnCapacity = std::max(width - 1, textColumns(edit));
    edit.byteCapacity = std::max(byteCapacity, text.size());
    edit.typingLimit = width - 1;
    edit.scrolls = false;
    const uint8_t key = runEdit(edit, mouseScreen, terminators);
    text = fieldBytes(edit.text);
    return key;
}

}  // namespace

uint8_t editField(std::string& text, const LineField& field) {
    Edit edit;
    edit.text = fieldCharacters(text);
    edit.width = field.width;
    edit.columnCapacity = kNoLimit;
    edit.byteCapacity = std::max(field.capacity, text.size());
    edit.typingLimit = kNoLimit;
    edit.scrolls = true;
    edit.complete = field.complete;
    const uint8_t key = runEdit(edit, field.mouseScreen, field.terminators);
    text = fieldBytes(edit.text);
    return key;
}

uint8_t editLine(std::string& text, int width, uint8_t mouseScreen, const char* terminators) {
    return editFixed(text, width, std::numeric_limits<size_t>::max(), mouseScreen, terminators);
}

uint8_t editLine(char* buffer, int width, uint8_t mouseScreen, const char* terminators) {
    std::string text = buffer;
    // The buffer holds the initial text or width - 1 bytes, whichever is
    // more: the text never outgrows it, whatever its characters' bytes.
    const uint8_t key = editFixed(text, width, static_cast<size_t>(std::max(width - 1, 0)), mouseScreen, terminators);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return key;
}
