#include "memberlistfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "filehandle.h"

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

// The walk finds members in file order, each header after the one before
// (it stops at one that points back), so their positions are sorted and a
// position is found by a binary search, with no index of the members.
std::vector<size_t> findListedMembers(const std::vector<MemberRef>& refs, const ArchiveWalk& walk) {
    std::vector<size_t> found;
    found.reserve(refs.size());
    const auto& members = walk.members;
    for (const MemberRef& ref : refs) {
        auto at = std::lower_bound(members.begin(), members.end(), ref.position,
                                   [](const MemberHeader& m, uint64_t position) { return m.position < position; });
        bool same = at != members.end() && at->position == ref.position && memberPathOf(*at) == ref.path;
        found.push_back(same ? size_t(at - members.begin()) : kNoMember);
    }
    return found;
}
