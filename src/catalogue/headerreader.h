#pragma once
// Member headers read from an archive file, for the catalogue and for LHA
// alike. Headers are read a window at a time: one read covers many small
// members, and a member's data is skipped by moving the window, never read
// for itself. A header longer than the window grows it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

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
    // How much of each header at() works out (HeaderDetail::Whole unless
    // set), and the last one made whole when it was not.
    void setDetail(HeaderDetail detail) { detail_ = detail; }
    const MemberHeader& wholeHeader() {
        completeHeader(header_);
        return header_;
    }
    // The header after the last one read.
    HeaderStatus next() { return at(header_.nextPosition); }
    // Reused by every call: its strings stop allocating after the first few
    // members.
    const MemberHeader& header() const { return header_; }

    // Where the members start: 0 for a file that starts like a header, the
    // header after the program stub of a self-extractor, or -1 for none.
    int64_t firstHeader();
    // Where the members go on after damage: the first header at or after
    // `from`, up to the end of the file, of a method archives hold, that
    // holds together (its checksum at levels 0 and 1, a header or the end
    // after it at levels 2 and 3, which have none) and whose data ends
    // inside the file; -1 for none. Packed data seldom looks like that.
    int64_t headerAfterDamage(uint64_t from);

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
    bool followedByHeader();
    int64_t pmarcMember(std::span<const uint8_t> start);
    template <typename Judge>
    int64_t scanForHeader(uint64_t from, uint64_t limit, Judge judge);

    FileHandle file_;
    uint64_t fileLength_ = 0;
    std::unique_ptr<uint8_t[]> window_;
    size_t capacity_ = 0;
    uint64_t windowStart_ = 0;
    size_t windowLength_ = 0;
    MemberHeader header_{};
    PathBytes pathBytes_ = PathBytes::Single;
    HeaderDetail detail_ = HeaderDetail::Whole;
};

// What a walk says of the bytes it passed over to the next header.
std::string skippedDamageText(uint64_t offset, uint64_t length);
