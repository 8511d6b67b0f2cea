#pragma once
// A text line as the text view lays it out: characters decoded from the
// line's start (a Shift-JIS trail byte can look like ASCII, so no other
// place is safe to start from), each given its columns: tabs to the next
// stop of 8, wide characters two columns, combining marks none.
#include <cstdint>

#include "kopran/encoding.h"
#include "platform/textcodec.h"

struct PlacedChar {
    uint64_t offset;  // its first byte
    uint32_t length;  // its bytes
    char32_t ch;      // what is shown; a tab is a blank
    uint64_t column;  // its first column, from 0
    int width;        // columns it takes
};

class LineWalker {
public:
    LineWalker(const uint8_t* data, uint64_t size, TextEncoding encoding, uint64_t lineStart);
    // The next character, false at the end of the line: its LF, the CR of
    // a CR LF, or the end of the file. Printable ASCII, most of any text,
    // is placed here; the rest is decoded.
    bool next(PlacedChar& placed) {
        if (at_ < size_ && isPrintableAscii(data_[at_])) {
            placed = {at_, 1, data_[at_], column_, 1};
            ++at_;
            ++column_;
            return true;
        }
        return nextDecoded(placed);
    }
    // Where the next character starts: after the last one returned.
    uint64_t column() const { return column_; }
    uint64_t offset() const { return at_; }

private:
    bool nextDecoded(PlacedChar& placed);

    const uint8_t* data_;
    uint64_t size_;
    TextEncoding encoding_;
    uint64_t at_;
    uint64_t column_;
};

// The columns of the line starting at `lineStart`, counted no further than
// just past `limit`: a line is looked at only as far as a question needs.
uint64_t lineWidthBeyond(const uint8_t* data, uint64_t size, TextEncoding encoding, uint64_t lineStart,
                         uint64_t limit);
