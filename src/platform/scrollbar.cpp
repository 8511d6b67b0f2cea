#include "platform/scrollbar.h"

#include <algorithm>

namespace {

// Products of a file offset and a row count can pass 64 bits.
__extension__ using Wide = __int128;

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
