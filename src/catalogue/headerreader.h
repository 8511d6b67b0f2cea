#pragma once
// Member headers read from an archive file, for the catalogue and for LHA
// alike. Headers are read a window at a time: one read covers many small
// members, and a member's data is skipped by moving the window, never read
// for itself. A header longer than the window grows it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "catalogue/lzhheader.h"
#include "platform/filehandle.h"

class HeaderReader {
public:
    enum class Opened { Yes, Failed /* errno says why */, Directory, NotRegularFile };

    // Opens `path` for reading: a regular file only. A FIFO or a device is
    // refused without waiting on it, and a terminal does not become ours.
    Opened open(const char* path);

    // The header at `position`, in header(): decodeHeader's Ok, End,
    // Invalid or Truncated. A read that fails, or finds the file shorter
    // than it was, is Truncated with no field usable.
    HeaderStatus at(uint64_t position);
    // How at() splits the members' paths: Shift-JIS once the names are
    // known to be read so.
    void setPathBytes(PathBytes pathBytes) { pathBytes_ = pathBytes; }
    PathBytes pathBytes() const { return pathBytes_; }
    // The header after the last one read.
    HeaderStatus next() { return at(header_.nextPosition); }
    // Reused by every call: its strings stop allocating after the first few
    // members.
    const MemberHeader& header() const { return header_; }

    // Where the members start: 0 for a file that starts like a header, the
    // header after the program stub of a self-extractor, or -1 for none.
    int64_t firstHeader();

    // The bytes from `position` to the end of the window, at least `count`
    // of them where the file has them; empty when the read fails.
    std::span<const uint8_t> bytesAt(uint64_t position, size_t count);

    int fd() const { return file_.get(); }
    uint64_t fileLength() const { return fileLength_; }

private:
    bool load(uint64_t position, size_t wanted);
    bool inWindow(uint64_t position) const {
        return position >= windowStart_ && position - windowStart_ < windowLength_;
    }
    std::span<const uint8_t> scanWindow(uint64_t base);
    bool chainReachesEnd(uint64_t position);

    FileHandle file_;
    uint64_t fileLength_ = 0;
    std::unique_ptr<uint8_t[]> window_;
    size_t capacity_ = 0;
    uint64_t windowStart_ = 0;
    size_t windowLength_ = 0;
    MemberHeader header_{};
    PathBytes pathBytes_ = PathBytes::Single;
};
