#include "memberwalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalogue/memberpath.h"

namespace {

constexpr size_t kHeaderBytes = 4096;

int readFileAt(int fd, uint8_t* bytes, size_t count, uint64_t position) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = pread(fd, bytes + done, count - done, off_t(position + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return int(done);
}

HeaderStatus decodeAt(ArchiveWalk& walk, uint64_t position, MemberHeader& out) {
    if (position >= walk.fileLength) return HeaderStatus::End;
    std::vector<uint8_t> bytes(kHeaderBytes);
    size_t want = size_t(std::min<uint64_t>(kHeaderBytes, walk.fileLength - position));
    for (;;) {
        size_t got = size_t(readFileAt(walk.fd.get(), bytes.data(), want, position));
        HeaderStatus status = decodeHeader(bytes.data(), got, position, walk.fileLength, out);
        if (status != HeaderStatus::NeedMore) return status;
        // A chain of extended headers may ask for more than once; each time longer.
        if (out.headerLength <= got || out.headerLength > kMaxHeaderLength) return HeaderStatus::Invalid;
        want = size_t(std::min<uint64_t>(out.headerLength, walk.fileLength - position));
        bytes.resize(want);
    }
}

}  // namespace

int openArchive(const char* path, ArchiveWalk& walk, std::string& error) {
    walk = ArchiveWalk{};
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may
    // never come; O_NOCTTY keeps a terminal given as the archive from
    // becoming ours.
    walk.fd.reset(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info;
    if (!walk.fd || fstat(walk.fd.get(), &info) != 0) {
        error = std::strerror(errno);
        closeArchive(walk);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "a directory, not an archive" : "not a regular file";
        closeArchive(walk);
        return kNotRegularFile;
    }
    fcntl(walk.fd.get(), F_SETFL, fcntl(walk.fd.get(), F_GETFL) & ~O_NONBLOCK);
    walk.fileLength = uint64_t(info.st_size);
    walk.firstHeader = findFirstHeader(walk.fd.get(), walk.fileLength);
    if (walk.firstHeader < 0) {
        error = "no LZH archive";
        closeArchive(walk);
        return -1;
    }
    uint64_t position = uint64_t(walk.firstHeader);
    for (;;) {
        MemberHeader member{};
        HeaderStatus status = decodeAt(walk, position, member);
        if (status != HeaderStatus::Ok) {
            walk.damaged = status != HeaderStatus::End;
            walk.endPosition = position;
            break;
        }
        if (member.nextPosition <= position) {  // a header that points back would loop
            walk.damaged = true;
            walk.endPosition = position;
            break;
        }
        walk.members.push_back(member);
        if (member.nextPosition > walk.fileLength) {  // the data is cut off
            walk.damaged = true;
            walk.endPosition = walk.fileLength;
            break;
        }
        position = member.nextPosition;
    }
    return 0;
}

void closeArchive(ArchiveWalk& walk) {
    walk.file.reset();
    walk.fd.reset();
}

FILE* archiveAt(ArchiveWalk& walk, uint64_t position) {
    if (!walk.file) {
        FileHandle copy(dup(walk.fd.get()));
        if (!copy) return nullptr;
        walk.file.reset(fdopen(copy.get(), "rb"));
        if (!walk.file) return nullptr;
        copy.release();  // the stream has it now
    }
    return fseeko(walk.file.get(), off_t(position), SEEK_SET) == 0 ? walk.file.get() : nullptr;
}

std::string memberPathOf(const MemberHeader& member) { return joinMemberPath(member.dirPath, member.name); }
