#pragma once
// The list screen: key line on row 1, member rows from row 2, the scroll bar
// in column 80, the archive path on the last row. On a wider screen the rows
// span it, the scroll bar stands in its last column, and the key line in the
// middle, above the boxes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listscreen/listview.h"
#include "platform/textcodec.h"

constexpr int kRowBufferSize = 81;
constexpr int kRowColumns = 80;  // a row's text is cut there

struct ArchiveEntry;

// The key a click on column `column` of the key line stands for; the
// separators between the fields give none.
uint8_t keyLineKeyAt(int column);

// The row of an entry as characters: the mark, the name in a field of 15
// columns, size, date, time and method, then the directory in 28 columns
// or the CRC (`column`); names and directories read in `encoding` and measured by
// display width, so the columns stand where they do for a name that fits
// and a wider one pushes them right. At most kRowColumns columns, no wide
// character cut in half. `row` is reused, so drawing a page allocates once.
// With `spelled`, an invisible character of a name is its label
// ("<U+202E>") in the field, as text output shows it; else the character
// itself, one cell that the screen marks.
void rowCharacters(const ArchiveEntry& entry, TextEncoding encoding, std::u32string& row, bool spelled = false,
                   LastColumn column = LastColumn::Directory);
// The columns of a row: on 80 columns a name field of 15, a directory field
// of 28 and 80 in all; on a wider screen the name field grows to the
// longest name (up to a third of the width) and the directory's takes the
// rest. The last column is the view's.
struct RowLayout {
    int nameColumns, dirColumns, rowColumns;
    LastColumn lastColumn;
};
RowLayout screenRowLayout(const ListView& view);
void rowCharacters(const ArchiveEntry& entry, TextEncoding encoding, std::u32string& row, bool spelled,
                   const RowLayout& layout);
// The entry `index` of the catalogue `view` shows, in its encoding and layout.
void rowCharacters(const ListView& view, int32_t index, std::u32string& row);
// A directory's row of the directory view, as long as a member's row so
// that it covers one: the mark (all its members marked), its name, "<DIR>"
// and how many members it holds; ".." and "<UP>" for the one above.
void folderRowCharacters(const FolderRow& folder, bool marked, TextEncoding encoding, std::u32string& row,
                         const RowLayout& layout);
// The row as text outside the screen (--list, the printer): UTF-8, at most
// `maxColumns` columns of it, no trailing blanks, the mark a '>' or a blank
// rather than the screen's 0x10 and 0xFF; no line end. The names are read
// in `encoding`, invisible characters spelled.
std::string rowText(const ArchiveEntry& entry, TextEncoding encoding, size_t maxColumns,
                    LastColumn column = LastColumn::Directory);
// The same appended to `text`: --list writes a million rows into one buffer.
void appendRowText(std::string& text, const ArchiveEntry& entry, TextEncoding encoding, size_t maxColumns,
                   LastColumn column = LastColumn::Directory);
// The same for a row whose name, directory and method are printable ASCII
// (the caller has looked), which reads alike in every encoding, written at
// `at` with printableRowRoom bytes of room: `name` and `dir` stand for the
// entry's own. Gives the bytes written.
size_t printableRowRoom(std::string_view name, std::string_view dir);
size_t putPrintableRowText(char* at, const ArchiveEntry& entry, std::string_view name, std::string_view dir,
                           size_t maxColumns, LastColumn column = LastColumn::Directory);
// The row as the printer gets it: the text of rowText, never cut; where a
// part (the name, the size to the method, the directory) would pass
// `columns`, the row goes on with that part on a line of its own, indented
// by kPrintIndent blanks, under the size column.
constexpr int kPrintIndent = 16;
std::vector<std::string> printedRow(const ArchiveEntry& entry, TextEncoding encoding, int columns,
                                    LastColumn column = LastColumn::Directory);

void scrollListWindow(int direction);  // -1 up (deleteLine), +1 down (insertLine)
