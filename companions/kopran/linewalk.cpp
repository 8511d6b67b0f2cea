#include "kopran/linewalk.h"

#include "kopran/encoding.h"

namespace {

constexpr uint64_t kTabStop = 8;

}  // namespace

LineWalker::LineWalker(const uint8_t* data, uint64_t size, TextEncoding encoding, uint64_t lineStart)
    : data_(data), size_(size), encoding_(encoding), at_(lineStart), column_(0) {}

bool LineWalker::nextDecoded(PlacedChar& placed) {
    if (at_ >= size_) return false;
    const uint8_t byte = data_[at_];
    if (byte == '\n' || (byte == '\r' && at_ + 1 < size_ && data_[at_ + 1] == '\n')) return false;
    placed.offset = at_;
    placed.column = column_;
    if (byte == '\t') {
        placed.ch = ' ';
        placed.length = 1;
        placed.width = static_cast<int>(kTabStop - column_ % kTabStop);
    } else {
        const DecodedChar decoded = characterAt(data_, size_, at_, encoding_);
        placed.ch = decoded.ch;
        placed.length = decoded.length;
        placed.width = displayWidth(decoded.ch);
    }
    at_ += placed.length;
    column_ += static_cast<uint64_t>(placed.width);
    return true;
}

uint64_t lineWidthBeyond(const uint8_t* data, uint64_t size, TextEncoding encoding, uint64_t lineStart,
                         uint64_t limit) {
    LineWalker walker(data, size, encoding, lineStart);
    PlacedChar placed;
    while (walker.column() <= limit && walker.next(placed)) {
    }
    return walker.column();
}
