#include "memberlistfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/filehandle.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

// Hands each piece of the file from `offset` to its end to `take`; false
// with errno when a read fails.
template <typename Take>
bool readChunks(int fd, uint64_t offset, std::string& buffer, Take take) {
    buffer.resize(kChunk);
    for (;;) {
        ssize_t n = pread(fd, buffer.data(), buffer.size(), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        take(std::string_view(buffer.data(), size_t(n)));
        offset += uint64_t(n);
    }
}

bool startsWithMagic(int fd) {
    char head[kMemberListMagic.size()];
    ssize_t n;
    do n = pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(sizeof head) && isMemberList(std::string_view(head, sizeof head));
}

// Parses the lines as they come, a piece of the file at a time, so that
// the list is never held whole beside its entries.
class LineParser {
public:
    explicit LineParser(MemberRefs& refs) : refs_(refs) {}
    void take(std::string_view piece) {
        while (good_ && !piece.empty()) {
            const size_t end = piece.find('\n');
            if (end == std::string_view::npos) {
                partial_ += piece;
                return;
            }
            if (partial_.empty()) {
                line(piece.substr(0, end));
            } else {
                partial_ += piece.substr(0, end);
                line(partial_);
                partial_.clear();
            }
            piece.remove_prefix(end + 1);
        }
    }
    // A list cut inside a line is malformed too.
    bool good() const { return good_ && partial_.empty(); }

private:
    void line(std::string_view text) {
        std::optional<MemberRef> ref = parseMemberListLine(text);
        if (ref) refs_.add(ref->position, ref->path);
        else good_ = false;
    }
    MemberRefs& refs_;
    std::string partial_;
    bool good_ = true;
};

}  // namespace

MemberListRead readMemberList(const std::string& path, MemberRefs& refs) {
    FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info;
    if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || !startsWithMagic(file.get()))
        return MemberListRead::NotMemberList;
    const uint64_t start = kMemberListMagic.size();
    std::string buffer;
    // A first pass counts the lines, so that the entries are allocated
    // once; the paths take at most the bytes of the lines.
    size_t lines = 0;
    if (!readChunks(file.get(), start, buffer, [&](std::string_view piece) {
            lines += size_t(std::count(piece.begin(), piece.end(), '\n'));
        }))
        return MemberListRead::Unreadable;
    const uint64_t body = uint64_t(info.st_size) > start ? uint64_t(info.st_size) - start : 0;
    refs.release();
    refs.reserve(lines, size_t(body > 2 * lines ? body - 2 * lines : body));
    LineParser parser(refs);
    if (!readChunks(file.get(), start, buffer, [&](std::string_view piece) { parser.take(piece); }))
        return MemberListRead::Unreadable;
    if (!parser.good()) {
        refs.release();
        return MemberListRead::Malformed;
    }
    return MemberListRead::Read;
}
