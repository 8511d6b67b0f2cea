#include "kopran/box.h"

#include <algorithm>

#include "kopran/encoding.h"
#include "kopran/viewer.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/fieldtext.h"
#include "platform/keyboard.h"
#include "platform/utf8.h"

BoxColours viewerBoxColours() { return {viewer.hotKeyAttr, viewer.barAttr, alertAttr()}; }

namespace {

void placeBox(OpenBox& box, int left, int top, int right, int bottom) {
    static_cast<Box&>(box) = Box(left, top, right, bottom, true);
}

}  // namespace

void openBox(OpenBox& box, int left, int top, int right, int bottom) {
    placeBox(box, left, top, right, bottom);
    box.open(viewerBoxColours());
}

void closeBox(OpenBox& box) { box.close(); }

namespace {

// A box keeps its usual place where the screen is tall enough; on a short
// one it moves up so that its last row and its shadow are still shown.
int boxTop(int usualTop, int rows) { return std::min(usualTop, std::max(1, screenRows() - rows)); }

}  // namespace

void showMessage(const std::string& message) {
    static const char kButton[] = "[ Press Any Key To Continue ]";
    constexpr int kButtonLength = sizeof kButton - 1;
    constexpr int kMaxText = kScreenCols - 12;  // the box and its shadow fit in 80 columns
    std::u32string text = hostText(message);
    cutToColumns(text, kMaxText);
    const int length = displayWidth(text);
    const int inner = (length > kButtonLength ? length : kButtonLength) + 6;
    const int left = (kScreenCols - inner - 2) / 2 + 1;
    const int top = boxTop(5, 7);
    OpenBox box;
    placeBox(box, left, top, left + inner + 1, top + 6);
    box.addButton((inner - kButtonLength) / 2 + 1, 4, kButton, Key::Enter);
    box.open(viewerBoxColours());
    gotoXY(4, 2);
    // The text names a file, whose characters are shown, never obeyed.
    putCodePoints(text);
    readKey();
    closeBox(box);
}

namespace {

// The field: a listAttr strip one column wider than the text it holds, so
// that the cursor has a place after the last character.
void drawField(const FieldText& field) {
    gotoXY(3, 2);
    textAttr(viewer.listAttr);
    putCodePoints(field.text());
    for (int i = field.columns(); i <= kFieldWidth; ++i) putChar(' ');
    gotoXY(3 + field.columns(), 2);
}

}  // namespace

bool askText(const char* prompt, std::string& text) {
    constexpr int kLeft = 16;
    const int top = boxTop(7, 5);
    OpenBox box;
    openBox(box, kLeft, top, kLeft + kFieldWidth + 5, top + 4);
    gotoXY(3, 1);
    putText(prompt);
    FieldText field(kFieldWidth);
    for (char32_t c : utf8Text(text)) field.add(c);
    bool fresh = true;
    showCursor();
    for (;;) {
        drawField(field);
        const uint8_t key = readKey();
        // A typed character first: its CP437 byte may be Enter's, Esc's or
        // Backspace's code (13 is also the glyph of U+266A).
        if (const char32_t c = printableCharacter(key, typedCharacter())) {
            if (fresh) field.clear();
            field.add(c);
        } else if (key == Key::Enter || key == Key::Esc) {
            hideCursor();
            closeBox(box);
            if (key == Key::Esc) return false;
            text.clear();
            for (char32_t c : field.text()) appendUtf8(text, c);
            return true;
        } else if (key == Key::Backspace) {
            field.removeLast();
        }
        fresh = false;
    }
}
