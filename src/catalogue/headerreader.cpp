#include "catalogue/headerreader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "catalogue/littleendian.h"

namespace {

constexpr size_t kWindowSize = 64 * 1024;
constexpr uint64_t kScanLimit = 4u << 20;  // self-extractor stubs are far smaller

// Programs known to carry archives: DOS and Windows (MZ), DOS .COM (a jump
// first), Amiga (a hunk header), Atari TOS (0x601A) and X68000 (HU). Their
// archive may be cut short: a header whose chain stops early is still taken
// there. Any other file needs a chain that runs to its end.
bool looksLikeProgram(std::span<const uint8_t> p) {
    if (p.size() >= 2 && ((p[0] == 'M' && p[1] == 'Z') || (p[0] == 'Z' && p[1] == 'M'))) return true;
    if (p.size() >= 2 && ((p[0] == 0x60 && p[1] == 0x1A) || (p[0] == 'H' && p[1] == 'U'))) return true;
    if (p.size() >= 1 && (p[0] == 0xE9 || p[0] == 0xEB)) return true;
    return p.size() >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0x03 && p[3] == 0xF3;
}

// The methods an archive hidden in a program starts with: LHA's, LArc's
// and PMarc's. PMarc's -pms- frames the extractor itself, which is no member.
bool looksLikeMethodAt(const uint8_t* p) {
    if (p[0] != '-' || p[4] != '-') return false;
    return (p[1] == 'l' && (p[2] == 'h' || p[2] == 'z')) || (p[1] == 'p' && p[2] == 'm' && p[3] != 's');
}

// A header found inside a program stub must hold together: its checksum
// (levels 0 and 1) and its extent inside the file.
bool isPlausibleHeader(std::span<const uint8_t> bytes, uint64_t position, uint64_t fileLength,
                       MemberHeader& header) {
    if (decodeHeader(bytes.data(), bytes.size(), position, fileLength, header) != HeaderStatus::Ok) return false;
    if (header.nextPosition > fileLength) return false;
    return header.level >= 2 || header.checksumOk;
}

}  // namespace

HeaderReader::Opened HeaderReader::open(const char* path) {
    windowStart_ = windowLength_ = 0;
    fileLength_ = 0;
    // O_NONBLOCK: opening a FIFO would wait for a writer that may never
    // come. O_NOCTTY: a terminal given as the archive stays someone else's.
    file_.reset(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info;
    if (!file_ || fstat(file_.get(), &info) != 0) {
        int saved = errno;
        file_.reset();
        errno = saved;
        return Opened::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        file_.reset();
        return S_ISDIR(info.st_mode) ? Opened::Directory : Opened::NotRegularFile;
    }
    // Copies of the descriptor (LHA's decoder stream) share the flag.
    fcntl(file_.get(), F_SETFL, fcntl(file_.get(), F_GETFL) & ~O_NONBLOCK);
    fileLength_ = uint64_t(info.st_size);
    return Opened::Yes;
}

// Reads up to `wanted` bytes at `position` into the window, which then
// starts there; false, with the window empty, when the file gave fewer
// than it should have.
bool HeaderReader::load(uint64_t position, size_t wanted) {
    if (capacity_ < wanted) {
        window_ = std::make_unique_for_overwrite<uint8_t[]>(wanted);
        capacity_ = wanted;
    }
    size_t toRead = position < fileLength_ ? size_t(std::min<uint64_t>(wanted, fileLength_ - position)) : 0;
    size_t done = 0;
    while (done < toRead) {
        ssize_t got = pread(file_.get(), window_.get() + done, toRead - done, off_t(position + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    windowStart_ = position;
    windowLength_ = done == toRead ? done : 0;
    return done == toRead;
}

HeaderStatus HeaderReader::at(uint64_t position) {
    bool read = inWindow(position) || load(position, kWindowSize);
    while (read) {
        size_t offset = size_t(position - windowStart_);
        HeaderStatus status =
            decodeHeader(window_.get() + offset, windowLength_ - offset, position, fileLength_, header_, pathBytes_,
                         detail_);
        if (status != HeaderStatus::NeedMore) return status;
        // A level-1 chain of extended headers may ask more than once.
        read = load(position, std::max(kWindowSize, size_t{header_.headerLength} * 2));
    }
    header_ = MemberHeader{};
    header_.position = header_.dataPosition = header_.nextPosition = position;
    return HeaderStatus::Truncated;
}

std::span<const uint8_t> HeaderReader::bytesAt(uint64_t position, size_t count) {
    uint64_t left = position < fileLength_ ? fileLength_ - position : 0;
    size_t wanted = size_t(std::min<uint64_t>(count, left));
    bool have = inWindow(position) && windowStart_ + windowLength_ - position >= wanted;
    if (!have && !load(position, std::max(count, kWindowSize))) return {};
    size_t offset = size_t(position - windowStart_);  // 0 after a load
    return {window_.get() + offset, windowLength_ - offset};
}

// The bytes the stub scan looks at from `base`: one window's worth, however
// far the window reaches.
std::span<const uint8_t> HeaderReader::scanWindow(uint64_t base) {
    std::span<const uint8_t> bytes = bytesAt(base, kWindowSize);
    return bytes.first(std::min(bytes.size(), kWindowSize));
}

// A stub may carry a small archive of its own (a usage text): the members
// that matter are the chain that runs on to the end of the file.
bool HeaderReader::chainReachesEnd(uint64_t position) {
    constexpr int kChecked = 64;
    for (int step = 0; step < kChecked; ++step) {
        if (position + 1 >= fileLength_) return true;
        if (at(position) != HeaderStatus::Ok || header_.nextPosition > fileLength_) return false;
        position = header_.nextPosition;
    }
    return true;
}

// After the member whose header was just decoded: a header, the end mark, or
// the end of the file.
bool HeaderReader::followedByHeader() {
    const uint64_t next = header_.nextPosition;
    if (next + 1 >= fileLength_) return true;
    const HeaderStatus status = at(next);
    return status == HeaderStatus::Ok || status == HeaderStatus::End;
}

// Offers `judge` each position from `from` on (below `limit`) where a header
// of a method archives hold decodes and holds together, decoded in
// header(), until it takes one: that position, or -1. Candidates start in
// the first half of the window, so a header of up to half a window is
// always whole in it.
template <typename Judge>
int64_t HeaderReader::scanForHeader(uint64_t from, uint64_t limit, Judge judge) {
    for (uint64_t base = from; base < limit && base + 7 <= fileLength_;) {
        std::span<const uint8_t> bytes = scanWindow(base);
        if (bytes.empty()) return -1;
        size_t half = std::min(bytes.size(), kWindowSize / 2);
        for (size_t i = 0; i + 7 <= bytes.size() && i < half; ++i) {
            if (!looksLikeMethodAt(bytes.data() + i + 2) ||
                !isPlausibleHeader(bytes.subspan(i), base + i, fileLength_, header_))
                continue;
            if (judge(base + i)) return int64_t(base + i);
            bytes = scanWindow(base);  // the judge may have moved the window on
            if (bytes.size() < i + 7) return -1;
        }
        base += half;
    }
    return -1;
}

// PMarc's frame is a header of its own, whose sizes are the extractor's: the
// member follows them, whatever the code holds. The archive after it ends
// in CP/M's padding of its last record, which no chain runs through.
int64_t HeaderReader::pmarcMember(std::span<const uint8_t> start) {
    if (start.size() < 11) return -1;
    const uint64_t member = 2 + uint64_t{start[0]} + le32(start.data() + 7);
    if (member + 7 > fileLength_) return -1;
    std::span<const uint8_t> bytes = bytesAt(member, kWindowSize);
    if (bytes.size() < 7 || !looksLikeMethodAt(bytes.data() + 2)) return -1;
    return isPlausibleHeader(bytes, member, fileLength_, header_) ? int64_t(member) : -1;
}

int64_t HeaderReader::firstHeader() {
    std::span<const uint8_t> start = bytesAt(0, kWindowSize);
    if (start.empty()) return -1;
    // A file that starts like a member header is taken as one, even a broken
    // one; anything else may be a stub.
    if (startsLikeMember(start)) return 0;
    const bool pmarc = isPmarcStub(start);
    if (pmarc)
        if (int64_t member = pmarcMember(start); member >= 0) return member;
    const bool program = pmarc || looksLikeProgram(start);

    int64_t fallback = -1;  // in a known program: a plausible header whose chain stops early
    const int64_t found = scanForHeader(0, std::min(fileLength_, kScanLimit), [&](uint64_t position) {
        if (chainReachesEnd(position)) return true;
        if (program && fallback < 0) fallback = int64_t(position);
        return false;
    });
    return found >= 0 ? found : fallback;
}

int64_t HeaderReader::headerAfterDamage(uint64_t from) {
    return scanForHeader(from, fileLength_, [&](uint64_t) { return header_.level <= 1 || followedByHeader(); });
}

std::string skippedDamageText(uint64_t offset, uint64_t length) {
    return "Skipped " + std::to_string(length) + " bytes of damaged data at offset " + std::to_string(offset) + ".";
}
