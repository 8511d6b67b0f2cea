#include "memberlistfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filehandle.h"

namespace {

// Reads from the descriptor's start to its end; false with errno.
bool readWhole(int fd, std::string& text) {
    char buffer[64 * 1024];
    text.clear();
    for (;;) {
        ssize_t n = pread(fd, buffer, sizeof buffer, off_t(text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, size_t(n));
    }
}

bool startsWithMagic(int fd) {
    char head[kMemberListMagic.size()];
    ssize_t n;
    do n = pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(sizeof head) && isMemberList(std::string_view(head, sizeof head));
}

}  // namespace

MemberListRead readMemberList(const std::string& path, std::vector<MemberRef>& refs) {
    FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info;
    if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || !startsWithMagic(file.get()))
        return MemberListRead::NotMemberList;
    std::string text;
    if (!readWhole(file.get(), text)) return MemberListRead::Unreadable;
    auto parsed = parseMemberList(text);
    if (!parsed) return MemberListRead::Malformed;
    refs = std::move(*parsed);
    return MemberListRead::Read;
}
