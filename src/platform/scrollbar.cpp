#include "platform/scrollbar.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace {

// Products of a file offset and a row count can pass 64 bits.
__extension__ using Wide = __int128;

constexpr uint8_t kUpArrow = 0x1E, kDownArrow = 0x1F, kTrack = 0xB0;

// Written cell by cell in absolute places, whatever the console's window; a
// row the screen does not have (a terminal of two or three rows) is skipped.
void putCell(int column, int row, uint8_t glyph, uint8_t attr) {
    const uint8_t cell[2] = {glyph, attr};
    restoreRect(column, row, column, row, cell);
}

}  // namespace

int thumbRowFor(int64_t position, int64_t last, int lastTrackRow) {
    if (last <= 0) return kFirstTrackRow;
    const Wide steps = lastTrackRow - kFirstTrackRow;
    return kFirstTrackRow + static_cast<int>(std::clamp<int64_t>(position, 0, last) * steps / last);
}

// A track too short for three rows leaves no divisor: it is taken as 1
// rather than dividing by zero.
int64_t positionForThumb(int row, int64_t last, int lastTrackRow) {
    const Wide divisor = std::max(lastTrackRow - kFirstTrackRow - 1, 1);
    const Wide position = static_cast<Wide>(row - kFirstTrackRow - 1) * last / divisor;
    return static_cast<int64_t>(std::clamp<Wide>(position, 0, std::max<int64_t>(last, 0)));
}

void ScrollBar::layOut(int downRow) {
    downRow_ = downRow;
    thumbRow_ = kFirstTrackRow;
}

ScrollBar::Part ScrollBar::partAt(int column, int row) const {
    if (column != column_ || row < 2 || row > downRow_) return Part::None;
    if (row == 2) return Part::UpArrow;
    if (row == downRow_) return Part::DownArrow;
    if (row < thumbRow_) return Part::TrackAbove;
    if (row > thumbRow_) return Part::TrackBelow;
    return Part::Thumb;
}

void ScrollBar::draw(int64_t position, int64_t last, uint8_t markAttr, uint8_t trackAttr) {
    putCell(column_, 2, kUpArrow, markAttr);
    putCell(column_, downRow_, kDownArrow, markAttr);
    for (int row = kFirstTrackRow; row <= lastTrackRow(); ++row) putCell(column_, row, kTrack, trackAttr);
    placeThumb(position, last, markAttr, trackAttr);
}

void ScrollBar::placeThumb(int64_t position, int64_t last, uint8_t markAttr, uint8_t trackAttr) {
    moveThumbTo(thumbRowFor(position, last, lastTrackRow()), markAttr, trackAttr);
}

// The old thumb's cell becomes track again first: on a track of one row the
// thumb is drawn over it.
void ScrollBar::moveThumbTo(int row, uint8_t markAttr, uint8_t trackAttr) {
    if (onTrack(thumbRow_)) putCell(column_, thumbRow_, kTrack, trackAttr);
    thumbRow_ = row;
    if (onTrack(row)) putCell(column_, row, kTrack, markAttr);
}

uint8_t keyForPart(ScrollBar::Part part) {
    switch (part) {
        case ScrollBar::Part::UpArrow: return Key::Up;
        case ScrollBar::Part::DownArrow: return Key::Down;
        case ScrollBar::Part::TrackAbove: return Key::PgUp;
        case ScrollBar::Part::TrackBelow: return Key::PgDn;
        case ScrollBar::Part::Thumb:
        case ScrollBar::Part::None: break;
    }
    return 0;
}
