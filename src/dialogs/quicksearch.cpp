#include "dialogs/quicksearch.h"

#include <cstring>

#include "catalogue/entries.h"
#include "dialogs/boxes.h"
#include "mouse/screens.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/colours.h"

namespace {

constexpr int kMaxSearch = 12;
constexpr int kTitleColumn = 14, kTitleRow = 1;
constexpr int kFieldColumn = 14, kFieldRow = 3;

struct Search {
    char text[kMaxSearch + 1];
    int length;
};

uint8_t foldCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

bool nameBegins(const char* name, const char* text) {
    for (; *text; ++name, ++text) {
        if (!*name) return false;
        if (foldCase(static_cast<uint8_t>(*name)) != foldCase(static_cast<uint8_t>(*text))) return false;
    }
    return true;
}

void applyKey(Search& search, uint8_t key) {
    if (key == Key::Backspace) {
        if (search.length > 0) search.text[--search.length] = '\0';
    } else if (key != Key::Tab && search.length < kMaxSearch) {
        search.text[search.length++] = static_cast<char>(key);
        search.text[search.length] = '\0';
    }
}

// From the cursor forward; when nothing matches, the highlighted entry.
ArchiveEntry* findMatch(const char* text) {
    for (int32_t i = catalogue.indexOf(catalogue.currentEntry()); i <= catalogue.lastIndex(); ++i)
        if (nameBegins(catalogue[i].name, text)) {
            seekEntry(i);
            return &catalogue[i];
        }
    seekEntry(listScreen.currentIndex);
    return catalogue.currentEntry();
}

void drawSearchBox(Box& box, const Search& search) {
    box = quickSearchBox();
    openBox(box);
    gotoXY(kTitleColumn, kTitleRow);
    putText("File Search");
    textAttr(colours.listAttr);
    gotoXY(kFieldColumn, kFieldRow);
    for (int i = 0; i < kMaxSearch; ++i) putChar(' ');
    gotoXY(kFieldColumn, kFieldRow);
    putGlyphs(search.text, search.length);
    showCursor();
    mouseShow();
}

bool inContinuationSet(uint8_t key) {
    return key == Key::Tab || key == Key::Backspace || key == Key::Space || inSearchStartSet(key);
}

// Where the next search starts: after the last match for Tab, else at the top.
void setSearchStart(uint8_t key) {
    if (key == Key::Tab && listScreen.currentIndex < catalogue.lastIndex())
        seekEntry(listScreen.currentIndex + 1);
    else if (key == Key::Tab)
        seekEntry(listScreen.currentIndex);
    else
        seekEntry(0);
}

}  // namespace

bool inSearchStartSet(uint8_t key) {
    if (key < 0x21 || key > 0x7E) return false;
    return std::strchr("\"*+,/:;=?[\\]", key) == nullptr;
}

void quickSearch(uint8_t firstKey) {
    if (!catalogue.firstEntry()) return;
    Box box;
    Search search{};
    seekEntry(listScreen.currentIndex);
    for (uint8_t key = firstKey;;) {
        applyKey(search, key);
        const ArchiveEntry* result = findMatch(search.text);
        mouseHide();
        jumpToIndex(catalogue.indexOf(result));
        mouseShow();
        drawSearchBox(box, search);
        if (search.length == kMaxSearch) {
            closeBox(box);
            break;
        }
        key = nextKey(MouseScreen::QuickSearch);
        closeBox(box);
        if (!inContinuationSet(key)) break;
        setSearchStart(key);
    }
    setWindow(1, 1, kScreenCols, screenRows());
    hideCursor();
    seekEntry(listScreen.currentIndex);
}
