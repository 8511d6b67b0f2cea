#include "dialogs/lineeditor.h"

#include <algorithm>
#include <cstring>

#include "mouse/mouse.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/keyboard.h"

EditorState editor;

namespace {

constexpr uint8_t kLeftMark = 0x11, kRightMark = 0x10;  // ◄ ►

struct Edit {
    std::string text;
    int width;
    int capacity;     // the most characters the text holds
    int typingLimit;  // a printable key is taken at positions below it
    bool scrolls;     // the field is a window on the text (else the text is drawn from its start)
    int position = 0;
    int scroll = 0;   // the text's first index in the field
    int drawn = 0;    // columns written so far, so that a shorter text leaves blanks behind
    bool fresh = true;
    bool typedIn = false;  // a key has changed the text
    Completer complete = nullptr;
    int fieldColumn = 0, fieldRow = 0;  // window-relative, where the edit started
};

int length(const Edit& edit) { return static_cast<int>(edit.text.size()); }

int windowWidth() { return console.winRight - console.winLeft + 1; }

// The field's cells end at the window's right edge: a text written past it
// would wrap back over its own start.
int roomFromField(const Edit& edit) { return std::max(windowWidth() - edit.fieldColumn + 1, 0); }

// The columns the field shows: a window of width - 1 columns when it
// scrolls; else the text whole, or the width - 1 columns of the field.
int fieldColumns(const Edit& edit) {
    const int shown = edit.scrolls ? edit.width - 1 : std::max({edit.width - 1, length(edit), edit.drawn});
    return std::min(shown, roomFromField(edit));
}

// The cursor stays in view, off the columns the marks take: on the left
// mark only at the text's start, on the right one never.
void keepCursorInView(Edit& edit) {
    if (!edit.scrolls) return;
    const int columns = std::max(fieldColumns(edit), 3);
    if (edit.position - edit.scroll < 1) edit.scroll = std::max(edit.position - 1, 0);
    if (edit.position - edit.scroll > columns - 1) edit.scroll = edit.position - (columns - 1);
    if (length(edit) > edit.scroll + columns && edit.position - edit.scroll > columns - 2)
        edit.scroll = edit.position - (columns - 2);
    // No scroll where the whole text fits behind the cursor.
    if (length(edit) < columns && edit.position < columns) edit.scroll = 0;
}

void placeCursor(const Edit& edit) {
    const int cursorColumn = edit.fieldColumn + edit.position - edit.scroll;
    gotoXY(std::min(cursorColumn, windowWidth()), edit.fieldRow);
}

void applyCursorShape() {
    if (editor.insertMode)
        setCursorShape(0, videoMode() >= 7 ? 12 : 7);
    else
        showCursor();
}

// As glyphs: a directory name may hold control bytes, which must not move
// the cursor off the field.
void show(Edit& edit) {
    keepCursorInView(edit);
    const int columns = fieldColumns(edit);
    std::string cells = edit.text.substr(std::min(edit.scroll, length(edit)));
    cells.resize(static_cast<size_t>(std::max(columns, 0)), ' ');
    if (edit.scrolls && columns > 0) {
        if (edit.scroll > 0) cells.front() = static_cast<char>(kLeftMark);
        if (length(edit) > edit.scroll + columns) cells.back() = static_cast<char>(kRightMark);
    }
    mouseHide();
    textAttr(colours.listAttr);
    gotoXY(edit.fieldColumn, edit.fieldRow);
    putGlyphs(cells.data(), static_cast<int>(cells.size()));
    mouseShow();
    edit.drawn = std::max(edit.drawn, columns);
    placeCursor(edit);
}

// The first printable key replaces the whole text.
void typeCharacter(Edit& edit, char key) {
    if (edit.fresh) {
        edit.text.clear();
        edit.fresh = false;
    }
    // Right may have moved the cursor over the blanks behind the text: the
    // gap becomes blanks, as the screen shows it.
    if (length(edit) < edit.position) edit.text.resize(static_cast<size_t>(edit.position), ' ');
    if (edit.position < length(edit) && !editor.insertMode) {
        edit.text[static_cast<size_t>(edit.position)] = key;
    } else {
        edit.text.insert(static_cast<size_t>(edit.position), 1, key);
        // A full text loses its last character to the one put in.
        if (length(edit) > edit.capacity) edit.text.resize(static_cast<size_t>(edit.capacity));
    }
    ++edit.position;
    edit.typedIn = true;
}

void deleteAt(Edit& edit, int position) {
    if (position < 0 || position >= length(edit)) return;
    edit.text.erase(static_cast<size_t>(position), 1);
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
    const int last = edit.scrolls ? std::max(length(edit), edit.width - 2) : edit.width - 2;
    if (edit.position < last) ++edit.position;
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
    const std::optional<std::string> added = edit.complete(edit.text);
    if (!added) return false;
    const size_t room = static_cast<size_t>(edit.capacity - length(edit));
    if (added->empty() || added->size() > room) {
        putChar('\a');
        return true;
    }
    edit.text += *added;
    edit.position = length(edit);
    return true;
}

uint8_t runEdit(Edit& edit, uint8_t mouseScreen, const char* terminators) {
    edit.fieldRow = cursorY();
    edit.fieldColumn = cursorX();
    show(edit);
    applyCursorShape();
    for (;;) {
        const uint8_t key = nextKey(mouseScreen);
        if (key < Key::Esc || key > '~') edit.fresh = false;
        if (key >= ' ' && key <= '~') {
            if (edit.position < edit.typingLimit) typeCharacter(edit, static_cast<char>(key));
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

}  // namespace

uint8_t editField(std::string& text, const LineField& field) {
    Edit edit;
    edit.text = text;
    edit.width = field.width;
    edit.capacity = static_cast<int>(std::max(field.capacity, text.size()));
    edit.typingLimit = edit.capacity;
    edit.scrolls = true;
    edit.complete = field.complete;
    const uint8_t key = runEdit(edit, field.mouseScreen, field.terminators);
    text = edit.text;
    return key;
}

uint8_t editLine(std::string& text, int width, uint8_t mouseScreen, const char* terminators) {
    Edit edit;
    edit.text = std::move(text);
    edit.width = width;
    edit.capacity = std::max(width - 1, length(edit));
    edit.typingLimit = width - 1;
    edit.scrolls = false;
    const uint8_t key = runEdit(edit, mouseScreen, terminators);
    text = std::move(edit.text);
    return key;
}

uint8_t editLine(char* buffer, int width, uint8_t mouseScreen, const char* terminators) {
    std::string text = buffer;
    const uint8_t key = editLine(text, width, mouseScreen, terminators);
    // The text never grows past the initial text or the field: it fits.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return key;
}
