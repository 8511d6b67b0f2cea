#include "memberpack.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "crc16.h"
#include "lhencoder.h"
#include "lhastate.h"

namespace {

// Results up to this size stay in memory: with two members waiting per
// thread, a few tens of megabytes at most.
constexpr size_t kInMemory = size_t(4) << 20;
constexpr size_t kReadChunk = size_t(1) << 20;

// Where packed bytes go: memory first, an unnamed file once they are many.
class PackedOutput {
public:
    PackedOutput(PackedFile& out, int dirFd) : out_(out), dirFd_(dirFd) {}
    bool write(const uint8_t* bytes, size_t count) {
        out_.packedSize += count;
        if (writeFd_ < 0) {
            if (out_.bytes.size() + count <= kInMemory) {
                out_.bytes.append(reinterpret_cast<const char*>(bytes), count);
                return true;
            }
            if (!startSpill()) return false;
        }
        return writeAll(writeFd_, bytes, count) == 0;
    }

private:
    // An unnamed file beside the archive; where the file system has none,
    // an anonymous one in memory (which the system may swap), never a
    // named file that a signal could leave behind.
    bool startSpill() {
        auto work = std::make_unique<WorkFile>();
        if (work->createUnnamed(dirFd_, ".lha-pack", 0600) == 0) {
            char self[64];
            std::snprintf(self, sizeof self, "/proc/self/fd/%d", work->fd());
            out_.spillReader.reset(open(self, O_RDONLY | O_CLOEXEC));
            writeFd_ = work->fd();
            out_.spill = std::move(work);
        } else {
            out_.spillReader.reset(memfd_create("lha-pack", MFD_CLOEXEC));
            writeFd_ = out_.spillReader.get();
        }
        if (!out_.spillReader) return false;
        if (writeAll(writeFd_, out_.bytes.data(), out_.bytes.size()) != 0) return false;
        std::string().swap(out_.bytes);
        return true;
    }

    PackedFile& out_;
    int dirFd_;
    int writeFd_ = -1;  // once the data has left memory
};

void resetOutput(PackedFile& out) {
    out.packedSize = 0;
    std::string().swap(out.bytes);
    out.spillReader.reset();
    out.spill.reset();
}

// Reads the whole file from its start into `take`, taking its CRC; false
// with `why` set when reading or taking fails.
bool readAll(int fd, uint64_t& length, uint16_t& crc, const std::function<bool(const uint8_t*, size_t)>& take,
             std::string& why) {
    std::vector<uint8_t> buffer(kReadChunk);
    length = 0;
    crc = 0;
    for (;;) {
        ssize_t n = pread(fd, buffer.data(), buffer.size(), off_t(length));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        crc = crc16Update(crc, buffer.data(), size_t(n));
        length += uint64_t(n);
        if (!take(buffer.data(), size_t(n))) {
            why = std::string("cannot keep the packed data: ") + std::strerror(errno);
            return false;
        }
    }
}

bool changedWhileRead(const struct stat& before, int fd, uint64_t length) {
    struct stat after;
    return fstat(fd, &after) != 0 || !sameFile(stampOf(before), stampOf(after)) || uint64_t(after.st_size) != length;
}

// The file as it is, when packing was not asked or did not pay.
bool store(int fd, int dirFd, PackedFile& out, uint16_t expectedCrc, bool checkCrc) {
    resetOutput(out);
    std::memcpy(out.method, "-lh0-", 6);
    PackedOutput sink(out, dirFd);
    uint64_t length;
    uint16_t crc;
    if (!readAll(fd, length, crc, [&](const uint8_t* b, size_t n) { return sink.write(b, n); }, out.why))
        return false;
    if ((checkCrc && (crc != expectedCrc || length != out.originalSize)) || changedWhileRead(out.read, fd, length)) {
        out.why = "changed while it was read, not added";
        return false;
    }
    out.originalSize = length;
    out.crc = crc;
    return true;
}

}  // namespace

std::optional<LhEncodeMethod> packMethodOf(int switchDigit) {
    switch (switchDigit) {
        case 0: return std::nullopt;
        case 6: return LhEncodeMethod::Lh6;
        case 7: return LhEncodeMethod::Lh7;
        default: return LhEncodeMethod::Lh5;
    }
}

bool sameFile(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
           a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

void packFile(const std::string& hostPath, const FileStamp& walked, std::optional<LhEncodeMethod> method, bool best,
              int dirFd, PackedFile& out) {
    FileHandle file(open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file || fstat(file.get(), &out.read) != 0) {
        out.why = std::strerror(errno);
        return;
    }
    if (!S_ISREG(out.read.st_mode) || out.read.st_dev != walked.device || out.read.st_ino != walked.inode) {
        out.why = "replaced by another file since the walk, not added";
        return;
    }
    if (!method) {
        store(file.get(), dirFd, out, 0, false);
        return;
    }
    std::memcpy(out.method, lhEncodeMethodName(*method), 6);
    PackedOutput sink(out, dirFd);
    LhEncoder packer(*method, best ? LhEncodeEffort::Best : LhEncodeEffort::Default,
                     [&](const uint8_t* b, size_t n) { return sink.write(b, n); });
    uint64_t length;
    uint16_t crc;
    if (!readAll(file.get(), length, crc, [&](const uint8_t* b, size_t n) { return packer.write(b, n); }, out.why))
        return;
    if (!packer.finish()) {
        out.why = std::string("cannot keep the packed data: ") + std::strerror(errno);
        return;
    }
    if (changedWhileRead(out.read, file.get(), length)) {
        out.why = "changed while it was read, not added";
        return;
    }
    out.originalSize = length;
    out.crc = crc;
    if (out.packedSize >= length) store(file.get(), dirFd, out, crc, true);
}

int writePackedData(const PackedFile& packed, FileCopier& copier) {
    if (!packed.spillReader) return writeAll(copier.outFd, packed.bytes.data(), packed.bytes.size());
    return copyRange(copier, packed.spillReader.get(), 0, packed.packedSize);
}
