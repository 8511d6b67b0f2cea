#include "dialogs/lineeditor.h"

#include <algorithm>
#include <cstring>

#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/colours.h"

EditorState editor;

namespace {

// One edit: the text lives in the caller's buffer; `limit` is the most
// characters it may hold, the field's width - 1, or the initial text's
// length when that was longer (the buffer held it, so it has room for it).
struct Edit {
    char* text;
    int width;
    int limit;
    int position;
    bool fresh;
};

int textLength(const char* text) { return static_cast<int>(std::strlen(text)); }

int windowWidth() { return console.winRight - console.winLeft + 1; }

// The field's cells end at the window's right edge. A text longer than the
// field (an archive directory deep in the tree) is cut there, since written
// on it would wrap back over its own start; the cursor of a position past
// the edge stays on the last column.
int roomFromCursor() { return std::max(windowWidth() - cursorX() + 1, 0); }

void putClipped(const char* text, int length) { putGlyphs(text, std::min(length, roomFromCursor())); }

void blanksClipped(int count) {
    for (int i = std::min(count, roomFromCursor()); i > 0; --i) putChar(' ');
}

void placeCursor() { gotoXY(std::min(editor.cursorColumn, windowWidth()), editor.fieldRow); }

void applyCursorShape() {
    if (editor.insertMode)
        setCursorShape(0, videoMode() >= 7 ? 12 : 7);
    else
        showCursor();
}

// As glyphs: a directory name may hold control bytes, which must not move
// the cursor off the field.
void writeHidden(const char* text) {
    mouseHide();
    textAttr(colours.listAttr);
    putClipped(text, textLength(text));
    mouseShow();
}

void writeCharHidden(char c) {
    const char one[2] = {c, '\0'};
    writeHidden(one);
}

void moveTo(int position) {
    editor.cursorColumn = editor.fieldColumn + position;
    placeCursor();
}

// The first printable key replaces the whole text. An initial text longer
// than the field was shown beyond it: its cells are blanked the way it was
// written before the empty field is drawn.
void startAfresh(Edit& edit) {
    const int shown = textLength(edit.text);
    edit.text[0] = '\0';
    gotoXY(editor.fieldColumn, editor.fieldRow);
    if (shown > edit.width - 1) {
        mouseHide();
        blanksClipped(shown);
        mouseShow();
        gotoXY(editor.fieldColumn, editor.fieldRow);
    }
    drawField(edit.text, edit.width);
    edit.fresh = false;
}

void typeCharacter(Edit& edit, char key) {
    if (edit.fresh) startAfresh(edit);
    char* text = edit.text;
    int length = textLength(text);
    // Right may have moved the cursor over the blanks behind the text: the
    // gap becomes blanks, as the screen shows it.
    while (length < edit.position) text[length++] = ' ';
    text[length] = '\0';
    if (editor.insertMode && edit.position < length) {
        const int kept = std::min(length, edit.limit - 1);  // characters before the insert that stay
        std::memmove(text + edit.position + 1, text + edit.position, kept - edit.position);
        text[kept + 1] = '\0';
        text[edit.position] = key;
        writeHidden(text + edit.position);
        ++edit.position;
    } else {
        if (edit.position == length) text[edit.position + 1] = '\0';
        text[edit.position] = key;
        ++edit.position;
        writeCharHidden(key);
    }
    ++editor.cursorColumn;
    placeCursor();
}

void keyBackspace(Edit& edit) {
    if (edit.position == 0) return;
    --edit.position;
    deleteCharAt(edit.position, edit.text);
    --editor.cursorColumn;
    placeCursor();
}

void keyHome(Edit& edit) {
    edit.position = 0;
    moveTo(0);
}

void keyLeft(Edit& edit) {
    if (edit.position == 0) return;
    --edit.position;
    --editor.cursorColumn;
    placeCursor();
}

void keyRight(Edit& edit) {
    if (edit.position >= edit.width - 2) return;
    ++edit.position;
    ++editor.cursorColumn;
    placeCursor();
}

void keyEnd(Edit& edit) {
    edit.position = textLength(edit.text);
    moveTo(edit.position);
}

void keyIns(Edit&) {
    editor.insertMode = !editor.insertMode;
    applyCursorShape();
}

void keyDel(Edit& edit) {
    deleteCharAt(edit.position, edit.text);
    placeCursor();
}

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

}  // namespace

void drawField(const char* buffer, int width) {
    textAttr(colours.listAttr);
    editor.fieldRow = cursorY();
    editor.fieldColumn = editor.cursorColumn = cursorX();
    mouseHide();
    const int room = roomFromCursor();
    const int shown = std::min(textLength(buffer), room);
    putGlyphs(buffer, shown);
    for (int i = std::min(width - 1, room) - shown; i > 0; --i) putChar(' ');
    mouseShow();
    gotoXY(editor.fieldColumn, editor.fieldRow);
}

void redrawField(const char* buffer) {
    hideCursor();
    gotoXY(editor.fieldColumn, editor.fieldRow);
    writeHidden(buffer);
    placeCursor();
    applyCursorShape();
}

void deleteCharAt(int position, char* buffer) {
    const int length = textLength(buffer);
    if (position >= 0 && position < length) std::memmove(buffer + position, buffer + position + 1, length - position);
    redrawField(buffer);
    const int end = editor.fieldColumn + textLength(buffer);
    if (end > windowWidth()) return;  // the column the last character left is past the edge
    gotoXY(end, editor.fieldRow);
    writeCharHidden(' ');
}

uint8_t editLine(char* buffer, int width, uint8_t mouseScreen, const char* terminators) {
    Edit edit{buffer, width, std::max(width - 1, textLength(buffer)), 0, true};
    drawField(buffer, width);
    applyCursorShape();
    for (;;) {
        const uint8_t key = nextKey(mouseScreen);
        if (key < Key::Esc || key > '~') edit.fresh = false;
        if (key >= ' ' && key <= '~') {
            if (edit.position < width - 1) typeCharacter(edit, static_cast<char>(key));
        } else {
            for (const EditingKey& k : kEditingKeys)
                if (k.key == key) k.act(edit);
        }
        if (isTerminator(terminators, key)) return key;
    }
}
