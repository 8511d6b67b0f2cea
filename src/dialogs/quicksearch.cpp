#include "dialogs/quicksearch.h"

#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/entries.h"
#include "dialogs/boxes.h"
#include "mouse/screens.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "platform/asciicase.h"
#include "platform/console.h"
#include "platform/fieldtext.h"
#include "platform/keyboard.h"
#include "platform/colours.h"
#include "platform/textcodec.h"

namespace {

constexpr int kMaxSearch = 12;  // columns of the field
constexpr int kTitleColumn = 14, kTitleRow = 1;
constexpr int kFieldColumn = 14, kFieldRow = 3;

bool isAscii(std::u32string_view text) {
    for (char32_t c : text)
        if (c >= 0x80) return false;
    return true;
}

// The name as the screen shows it begins with the text, ASCII letters in
// either case. ASCII is the same bytes in every encoding an archive's names
// come in, and no byte of a longer character is ASCII where the name starts,
// so an ASCII text is matched against the stored bytes without decoding.
template <typename Characters>
bool beginsWith(const Characters& name, size_t length, std::u32string_view text) {
    if (length < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (asciiUpper(name[i]) != asciiUpper(text[i])) return false;
    return true;
}

// An ASCII text matched in the stored bytes, unless a byte past ASCII
// follows it: that may be a combining mark, which makes the last letter
// matched another on the screen ("cafe" is no start of "café").
bool storedNameBegins(std::string_view stored, TextEncoding encoding, std::u32string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    if (!beginsWith(bytes, stored.size(), text)) return false;
    if (stored.size() == text.size() || bytes[text.size()] < 0x80) return true;
    const std::u32string shown = decodeShownText(stored, encoding);
    return beginsWith(shown, shown.size(), text);
}

bool nameBegins(std::string_view stored, TextEncoding encoding, std::u32string_view text) {
    if (isAscii(text)) return storedNameBegins(stored, encoding, text);
    const std::u32string shown = decodeShownText(stored, encoding);
    return beginsWith(shown, shown.size(), text);
}

void applyKey(FieldText& search, uint8_t key, char32_t typed) {
    if (key == Key::Backspace && !typed) {
        search.removeLast();
        return;
    }
    if (key == Key::Tab && !typed) return;
    // A character that would not fit in the field is not taken.
    search.add(printableCharacter(key, typed));
}

// A row's name: its member's, or a directory's in the directory view
// (".." is no name to find).
bool rowBegins(const ListView& view, int32_t row, std::u32string_view text) {
    const TextEncoding encoding = view.shown().nameEncoding();
    if (const FolderRow* folder = view.folderAt(row))
        return !folder->parent && nameBegins(folder->name, encoding, text);
    const int32_t member = view.memberAt(row);
    return member >= 0 && nameBegins(view.shown()[member].name, encoding, text);
}

// The rows from `from` on, as they are shown; when nothing matches, the
// highlighted row.
int32_t findMatch(const ListView& view, std::u32string_view text, int32_t from) {
    for (int32_t row = from; row <= view.lastRow(); ++row)
        if (rowBegins(view, row, text)) return row;
    return view.currentRow();
}

void drawSearchBox(Box& box, const FieldText& search) {
    box = quickSearchBox();
    openBox(box);
    gotoXY(kTitleColumn, kTitleRow);
    putText("File Search");
    textAttr(colours.listAttr);
    gotoXY(kFieldColumn, kFieldRow);
    for (int i = 0; i < kMaxSearch; ++i) putChar(' ');
    gotoXY(kFieldColumn, kFieldRow);
    putCodePoints(search.text());
    showCursor();
    mouseShow();
}

bool inContinuationSet(uint8_t key, char32_t typed) {
    return key == Key::Tab || key == Key::Backspace || key == Key::Space || startsSearch(key, typed);
}

// Where the next search starts: after the last match for Tab, else at the top.
int32_t searchStart(const ListView& view, uint8_t key) {
    if (key != Key::Tab) return 0;
    const int32_t row = view.currentRow();
    return row < view.lastRow() ? row + 1 : row;
}

}  // namespace

bool inSearchStartSet(uint8_t key) {
    if (key < 0x21 || key > 0x7E) return false;
    return std::strchr("\"*+,/:;=?[\\]", key) == nullptr;
}

bool startsSearch(uint8_t key, char32_t typed) { return typed >= 0x80 || inSearchStartSet(key); }

void quickSearch(ListView& view, uint8_t firstKey, char32_t typed) {
    if (view.lastRow() < 0) return;
    Box box;
    FieldText search(kMaxSearch);
    int32_t from = view.currentRow();
    for (uint8_t key = firstKey;;) {
        applyKey(search, key, typed);
        const int32_t found = findMatch(view, search.text(), from);
        mouseHide();
        view.jumpTo(found);
        mouseShow();
        drawSearchBox(box, search);
        if (search.full()) {
            closeBox(box);
            break;
        }
        key = nextKey(MouseScreen::QuickSearch);
        typed = typedCharacter();
        closeBox(box);
        if (!inContinuationSet(key, typed)) break;
        from = searchStart(view, key);
    }
    setWindow(1, 1, kScreenCols, screenRows());
    hideCursor();
}
