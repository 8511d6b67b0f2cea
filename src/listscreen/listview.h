#pragma once
// The list screen as one value: the rows it shows, the highlight, the top
// row, the page and its scroll bar. Everything else asks it; only its own
// moves change it.
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "listscreen/roworder.h"
#include "platform/scrollbar.h"

// The last column of the rows: the member's directory or its CRC.
enum class LastColumn { Directory, Crc };

// The moves of the highlight by the keys: a row, a page (pageRows rows, so
// the last row of the old page is the first of the new one and the
// highlight keeps its screen row), or to either end.
enum class PageMove { LineUp, LineDown, PageUp, PageDown, First, Last };

// Rows are counted from 0 at the top of the list as shown; a row holds a
// member (its catalogue index) or, in the directory view, a directory.
class ListView {
public:
    // The first row highlighted on top, the thumb at the top, the directory
    // column, archive order, pageRows from screenRows.
    void reset();
    // The catalogue the rows show, kept by its owner while it is shown (the
    // view marks its entries); the arrangement is kept, the rows follow it.
    void show(Catalogue& catalogue);
    Catalogue& shown() const;

    // --- what the others ask
    // The catalogue index of the highlighted member; negative for a row that
    // is no member (a directory of the directory view) or for no rows.
    int32_t current() const { return memberAt(current_); }
    int32_t currentRow() const { return current_; }
    int32_t top() const { return top_; }
    int32_t rowCount() const { return rows_.count(); }
    int32_t lastRow() const { return rows_.count() - 1; }
    // The member on `row`, negative when the row holds none.
    int32_t memberAt(int32_t row) const { return rows_.memberAt(row); }
    // The row showing member `index`, -1 when it is not shown.
    int32_t rowOf(int32_t index) const { return rows_.rowOf(index); }
    // The directory on `row` of the directory view; null for a member's row.
    const FolderRow* folderAt(int32_t row) const { return rows_.folderAt(row); }
    // The row of the directory `path` in the directory view; -1 when none shows it.
    int32_t rowOfFolder(const std::string& path) const { return rows_.rowOfFolder(path); }
    int pageRows() const { return pageRows_; }
    bool showsCrc() const { return showCrc_; }
    LastColumn lastColumn() const { return showCrc_ ? LastColumn::Crc : LastColumn::Directory; }
    const ScrollBar& scrollBar() const { return scrollBar_; }
    const std::string& pathLine() const { return pathLine_; }
    const Arrangement& arrangement() const { return arrangement_; }
    // The row a screen row shows (past the last row on a short list too).
    int32_t rowAtScreenRow(int screenRow) const { return top_ + screenRow - 2; }
    // Whether the list is longer than a page, so that its thumb can be dragged.
    bool thumbDrags() const { return lastRow() > pageRows_; }

    // --- settings that the next drawing shows
    // True when the column changed (the caller redraws).
    bool showLastColumn(LastColumn column);
    // The archive path as typed, for the last row; `nested` when it goes on
    // to the archives inside it, the one shown last: a line too long for the
    // row then keeps its end.
    void setPathLine(std::string path, bool nested = false) {
        pathLine_ = std::move(path);
        nestedPath_ = nested;
    }
    // The page and highlight as given, clamped to the rows, nothing drawn.
    void place(int32_t topRow, int32_t currentRow);
    // The scroll bar to the screen's last column, after a change of width.
    void fitWidth();
    // The page laid out for the screen's present height, around the highlight:
    // pageRows, the top row and the scroll bar follow it (nothing is drawn).
    void layOut();

    // --- the rows shown
    // Shows the members as `arrangement` orders them; the highlight stays on
    // its member where that is still shown, else on the first row. Nothing
    // is drawn.
    void arrange(const Arrangement& arrangement);
    // Makes `row` the highlighted row, the page laid out around it (nothing
    // is drawn).
    void select(int32_t row);
    // Lays the rows out again for a catalogue read anew (the arrangement
    // kept), with the first row highlighted on top, and draws the screen.
    void showFromFirst();

    // --- drawing and moving
    void drawScreen();
    void drawStatusBar();
    void drawPage();
    // Row `row` of the list on screen row rowOffset + 2, in the present colour.
    void drawRow(int32_t row, int rowOffset);
    void drawCursorRow();
    void drawPlainRow();
    void drawScrollBar();
    void placeThumb();
    void scrollRows(int n);
    // Makes `row` the highlighted row (a row next to the highlight: the page
    // scrolls by one when it would leave it).
    void moveTo(int32_t row);
    // Makes `row` highlighted and redraws the page around it.
    void jumpTo(int32_t row);
    // The highlight on `row`: moved there within the page, else the page
    // drawn with the row on it.
    void highlight(int32_t row);
    // The highlight moved to a row of the page without scrolling.
    void highlightOnPage(int32_t row);
    void page(PageMove move);
    // The thumb dragged along the track, and the page scrolled to where it
    // was let go (the highlight kept where it is still on the page).
    void dragThumbTo(int screenRow);
    void scrollToThumb();
    // A member's mark; a directory's row is marked when all its members are.
    bool rowMarked(int32_t row) const;
    // Marks or unmarks the member on `row`, or every member under a
    // directory's row (".." holds none). Nothing is drawn.
    void markRow(int32_t row, bool marked);
    // The members the rows show, their own or under a directory's row
    // (".." holds none), in the order shown: every member in archive order.
    std::vector<int32_t> membersShown() const;
    // The marked members among membersShown, in archive order: what an
    // operation on the marked takes. Marks a filter or another level of the
    // directory view hides stay for later and are not acted on.
    std::vector<int32_t> markedShown() const;
    // The mark column of the rows shown, the highlighted row's mark in the
    // alert colour.
    void drawMarks();

private:
    int32_t lastTop() const { return lastRow() - pageRows_; }
    void pageChanged();
    void toFirst();
    void toLast();
    void pageUp();
    void pageDown();
    std::string statusText() const;

    Catalogue* catalogue_ = nullptr;
    RowOrder rows_;
    Arrangement arrangement_;
    uint64_t arrangedGeneration_ = 0;
    int32_t current_ = 0;
    int32_t top_ = 0;
    int pageRows_ = 0;  // screenRows - 3: the page shows pageRows + 1 rows
    bool showCrc_ = false;
    ScrollBar scrollBar_;
    std::string pathLine_;  // argument 1 as typed, for the last row
    bool nestedPath_ = false;
};
