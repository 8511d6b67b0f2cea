#include "kopran/box.h"

#include <algorithm>

#include "kopran/encoding.h"
#include "kopran/viewer.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/fieldtext.h"
#include "platform/input.h"
#include "platform/keywait.h"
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

// A box's wait for a key: a resize lays the viewer out under the box for
// the new size and puts the box back over it; the mouse is passed over.
class BoxWait final : public KeyWait {
public:
    uint8_t pointerKey() override {
        while (eventWaiting() && peekEvent().kind == EventKind::Mouse) applyMouseEvent();
        return 0;
    }
    bool followsResizes() const override { return true; }
    bool layOutForResize() override {
        int rows = 0;
        if (!takeResize(rows)) return false;
        layOutUnderBoxes([rows] { layOutViewer(rows); });
        return true;
    }
};

uint8_t boxKey() {
    BoxWait wait;
    return nextKey(wait);
}

// A box of `height` rows from its usual top moves with the screen's height.
void followHeight(Box& box, int usualTop, int height) {
    box.fit = [usualTop, height](Box& fitted) {
        const int top = boxTop(usualTop, height);
        fitted.bottom += top - fitted.top;
        for (BoxButton& button : fitted.buttons) {
            button.top += top - fitted.top;
            button.bottom += top - fitted.top;
        }
        fitted.top = top;
    };
}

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
    // The text names a file, whose characters are shown, never obeyed.
    const auto drawText = [&text] {
        gotoXY(4, 2);
        putCodePoints(text);
    };
    followHeight(box, 5, 7);
    box.drawContents = drawText;
    box.open(viewerBoxColours());
    drawText();
    boxKey();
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
    followHeight(box, 7, 5);
    box.drawContents = [prompt, &field] {
        gotoXY(3, 1);
        putText(prompt);
        drawField(field);
    };
    bool fresh = true;
    showCursor();
    for (;;) {
        drawField(field);
        const uint8_t key = boxKey();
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
