// The list screen: key line, member rows, scroll bar, path line.
#include "listscreen/listscreen.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/entries.h"
#include "platform/mousedriver.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/utf8.h"
#include "platform/colours.h"

namespace {

// Columns 2 to 79 (to the one before a wider screen's last): a row never
// runs into the scroll bar.
int rowCells() { return screenCols() - 2; }

constexpr uint8_t kKeyLine[81] =
    "Esc EXIT \xB3\x11\xC4\xC4\xD9 VIEW\xB3" "F2  ELETE\xB3" "F6 MAR   \xB3" "F7  UN IT\xB3" "F8   RINT\xB3"
    "         \xB3" "F10  TRACT";

constexpr uint8_t kFieldSeparator = 0xB3;

// Where the path line gives way, marked as the message boxes mark a cut.
constexpr std::string_view kCutMark = "...";
// The key of each field of the key line, left to right.
constexpr uint8_t kFieldKeys[] = {Key::Esc, Key::Enter, Key::F2, Key::F6, Key::F7, Key::F8, Key::F9, Key::F10};

struct HotLetter {
    int column;
    char letter;
};
constexpr HotLetter kHotLetters[] = {{24, 'D'}, {37, 'K'}, {44, 'R'}, {55, 'P'}, {75, 'X'}};

void putAt(int x, int y, const char* text) {
    gotoXY(x, y);
    putText(text);
}

}  // namespace

// The fields are the stretches between the separators of the line as drawn.
uint8_t keyLineKeyAt(int column) {
    column -= screenOrigin();
    if (column < 1 || column > kScreenCols || kKeyLine[column - 1] == kFieldSeparator) return 0;
    size_t field = 0;
    for (int c = 0; c < column - 1; ++c) field += kKeyLine[c] == kFieldSeparator;
    return field < std::size(kFieldKeys) ? kFieldKeys[field] : 0;
}

void ListView::reset() {
    rows_ = catalogue_ ? RowOrder(*catalogue_) : RowOrder();
    arrangement_ = Arrangement();
    current_ = 0;
    top_ = 0;
    pageRows_ = screenRows() - 3;
    scrollBar_.layOut(pageRows_ + 2);
    scrollBar_.setColumn(screenCols());
    showCrc_ = false;
}

bool ListView::showLastColumn(LastColumn column) {
    const bool crc = column == LastColumn::Crc;
    if (showCrc_ == crc) return false;
    showCrc_ = crc;
    return true;
}

void ListView::place(int32_t topRow, int32_t currentRow) {
    top_ = std::max(topRow, int32_t{0});
    current_ = std::max(currentRow, int32_t{0});
}

void ListView::fitWidth() { scrollBar_.setColumn(screenCols()); }

void ListView::show(Catalogue& catalogue) {
    catalogue_ = &catalogue;
    rows_ = arrangeRows(catalogue, arrangement_);
    arrangedGeneration_ = catalogue.generation();
}

Catalogue& ListView::shown() const {
    static Catalogue none;  // stays empty: nothing is ever added to it
    return catalogue_ ? *catalogue_ : none;
}

void ListView::drawScreen() {
    WholeWidth whole;
    textAttr(colours.listAttr);
    clearWindow();
    drawStatusBar();
    drawScrollBar();
    textAttr(colours.listAttr);
    drawPage();
}

namespace {

// A directory's stored path as the path line shows it.
std::string folderText(const std::string& folder, TextEncoding encoding) {
    std::string text = decodeToUtf8(folder, encoding);
    if (!text.empty()) text += '\\';
    return text;
}

}  // namespace

// The archive path, and in the directory view the level shown under it;
// at the right, the filter and an order other than the archive's. A path
// that says where inside the archive the list is (an archive inside it, a
// directory) gives way at its start, so that where the user is stays on
// the row; the archive path alone is cut at the row's end.
std::string ListView::statusText() const {
    std::string text = pathLine_;
    if (arrangement_.folders) {
        text += '\\';
        text += folderText(arrangement_.folder, shown().nameEncoding());
    }
    std::string notes;
    if (!arrangement_.filter.empty()) {
        notes = "Only ";
        notes += decodeToUtf8(arrangement_.filter, shown().nameEncoding());
    }
    if (arrangement_.sortKey != SortKey::Archive || arrangement_.reversed) {
        if (!notes.empty()) notes += "  ";
        notes += "By ";
        notes += sortKeyName(arrangement_.sortKey);
        if (arrangement_.reversed) notes += ", reversed";
    }
    const bool keepEnd = nestedPath_ || arrangement_.folders;
    if (notes.empty()) return keepEnd ? fitEndToColumns(text, screenCols(), kCutMark) : text;
    // The notes keep their place at the right; a long path gives way.
    const int notesWidth = displayWidth(utf8Text(notes));
    const int room = screenCols() - 2 - notesWidth;
    if (room < 1) return notes;
    std::string line = keepEnd ? fitEndToColumns(text, room, kCutMark) : fitToColumns(text, room);
    line.append(static_cast<size_t>(screenCols() - displayWidth(utf8Text(line)) - notesWidth), ' ');
    return line + notes;
}

void ListView::drawStatusBar() {
    WholeWidth whole;
    mouseHide();
    textAttr(colours.barAttr);
    gotoXY(1, screenRows());
    // Cut at the row's end: a longer path would wrap over its own start.
    std::u32string path = utf8Text(statusText());
    cutToColumns(path, screenCols());
    putCodePoints(path);
    if (cursorX() > 1 || path.empty()) clearToLineEnd();
    // The key line stands in the middle of a wider screen, in a bar that
    // spans it, above the boxes.
    const int origin = screenOrigin();
    if (origin > 0) {
        gotoXY(1, 1);
        clearToLineEnd();
        setWindow(1 + origin, 1, kScreenCols + origin, screenRows());
    }
    gotoXY(1, 1);
    putGlyphs(reinterpret_cast<const char*>(kKeyLine), 80);
    putAt(61, 1, showCrc_ ? "F9 PAT   " : "F9  RC   ");
    textAttr(colours.hotKeyAttr);
    for (const HotLetter& hot : kHotLetters) {
        gotoXY(hot.column, 1);
        putChar(static_cast<uint8_t>(hot.letter));
    }
    if (showCrc_)
        putAt(67, 1, "H");
    else
        putAt(64, 1, "C");
    if (origin > 0) setWindow(1, 1, screenCols(), screenRows());
    mouseShow();
}

bool ListView::rowMarked(int32_t row) const {
    if (const FolderRow* folder = folderAt(row)) {
        if (folder->parent || folder->members.empty()) return false;
        for (int32_t index : folder->members)
            if (!isMarked(&shown()[index])) return false;
        return true;
    }
    const int32_t member = memberAt(row);
    return member >= 0 && isMarked(&shown()[member]);
}

std::vector<int32_t> ListView::membersShown() const {
    std::vector<int32_t> members;
    if (rows_.isArchiveOrder()) {
        members.resize(static_cast<size_t>(shown().count()));
        for (int32_t i = 0; i < shown().count(); ++i) members[static_cast<size_t>(i)] = i;
        return members;
    }
    for (int32_t row = 0; row <= lastRow(); ++row) {
        if (const FolderRow* folder = folderAt(row)) {
            if (!folder->parent) members.insert(members.end(), folder->members.begin(), folder->members.end());
        } else {
            members.push_back(memberAt(row));
        }
    }
    return members;
}

std::vector<int32_t> ListView::markedShown() const {
    const Catalogue& all = shown();
    // Archive order, as the flat list takes them, whatever the order shown.
    std::vector<bool> onShow(static_cast<size_t>(all.count()), rows_.isArchiveOrder());
    if (!rows_.isArchiveOrder())
        for (int32_t index : membersShown()) onShow[static_cast<size_t>(index)] = true;
    std::vector<int32_t> marked;
    for (int32_t i = 0; i < all.count(); ++i)
        if (onShow[static_cast<size_t>(i)] && isMarked(&all[i])) marked.push_back(i);
    return marked;
}

void ListView::markRow(int32_t row, bool marked) {
    const uint8_t mark = marked ? kMarkedChar : kUnmarkedChar;
    if (const FolderRow* folder = folderAt(row)) {
        for (int32_t index : folder->members) shown()[index].markChar = mark;
        return;
    }
    if (const int32_t member = memberAt(row); member >= 0) shown()[member].markChar = mark;
}

// Columns 2 to 79 by display width; where a wide character would cross
// column 79 that column is a blank, so nothing of an earlier row stays. On a
// wider screen a row fills its columns to the scroll bar.
void ListView::drawRow(int32_t row, int rowOffset) {
    WholeWidth wholeWidth;
    thread_local std::u32string text;
    if (const FolderRow* folder = folderAt(row))
        folderRowCharacters(*folder, rowMarked(row), shown().nameEncoding(), text, screenRowLayout(*this));
    else
        rowCharacters(*this, memberAt(row), text);
    if (rowOffset < 0 || rowOffset + 2 > screenRows() - 1) return;  // no list row there on a tiny screen
    const size_t whole = text.size();
    cutToColumns(text, rowCells());
    gotoXY(2, rowOffset + 2);
    putCodePoints(text);
    if (text.size() < whole && cursorX() <= rowCells() + 1) putCodePoint(U' ');
    if (screenOrigin() > 0)
        while (cursorX() > 1 && cursorX() <= rowCells() + 1) putCodePoint(U' ');
}

void ListView::drawPage() {
    WholeWidth whole;
    const int32_t last = lastRow() - top_ > pageRows_ ? top_ + pageRows_ : lastRow();
    textAttr(colours.listAttr);
    mouseHide();
    for (int32_t i = top_; i <= last; ++i) drawRow(i, i - top_);
    if (lastRow() >= 0) drawCursorRow();
    mouseShow();
}

void ListView::drawCursorRow() {
    WholeWidth whole;
    textAttr(colours.cursorAttr);
    mouseHide();
    drawRow(current_, current_ - top_);
    mouseShow();
}

void ListView::drawPlainRow() {
    WholeWidth whole;
    textAttr(colours.listAttr);
    mouseHide();
    drawRow(current_, current_ - top_);
    mouseShow();
}

