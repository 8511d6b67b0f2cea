#include "deletemembers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lhastate.h"
#include "memberwalk.h"
#include "safepath.h"
#include "selection.h"
#include "workfile.h"

namespace {

struct NewArchive {
    int dirFd = -1;
    std::string dir, base, work;
    int fd = -1;
};

// The directory and name of the file itself: a link to the archive stays a
// link, and the archive it points to is the one rewritten.
bool locate(const std::string& archive, NewArchive& out) {
    char* real = realpath(archive.c_str(), nullptr);
    if (!real) return false;
    std::string path(real);
    std::free(real);
    size_t slash = path.rfind('/');
    out.dir = slash == 0 ? "/" : path.substr(0, slash);
    out.base = path.substr(slash + 1);
    out.dirFd = open(out.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return out.dirFd >= 0;
}

int writeKept(const ArchiveWalk& walk, const std::vector<bool>& chosen, int fd) {
    FileCopier copier = startCopier(fd);
    if (copyRange(copier, walk.fd, 0, uint64_t(walk.firstHeader)) != 0) return -1;
    size_t i = 0;
    while (i < walk.members.size()) {
        if (chosen[i]) {
            ++i;
            continue;
        }
        // Neighbouring kept members go in one copy.
        size_t j = i;
        while (j + 1 < walk.members.size() && !chosen[j + 1]) ++j;
        uint64_t from = walk.members[i].position, to = walk.members[j].nextPosition;
        if (to > walk.fileLength) {
            errno = EIO;
            return -1;
        }
        if (copyRange(copier, walk.fd, from, to - from) != 0) return -1;
        i = j + 1;
    }
    const uint8_t endMark = 0;
    return writeAll(fd, &endMark, 1);
}

// A file nobody may write is neither rewritten nor removed, though its
// directory would allow both.
bool isReadOnly(const ArchiveWalk& walk, const NewArchive& out) {
    struct stat info;
    if (fstat(walk.fd, &info) != 0) return true;
    return (info.st_mode & 0222) == 0 || faccessat(out.dirFd, out.base.c_str(), W_OK, AT_EACCESS) != 0;
}

// 0 when the new archive replaced the old one.
int replaceArchive(const ArchiveWalk& walk, const std::vector<bool>& chosen, NewArchive& out,
                   std::string& why) {
    struct stat old;
    if (fstat(walk.fd, &old) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    out.fd = createWorkFile(out.dirFd, "." + out.base, out.work);
    if (out.fd < 0) {
        why = std::string("cannot create the new archive: ") + std::strerror(errno);
        return -1;
    }
    int failed = 0;
    if (fchmod(out.fd, old.st_mode & 07777) != 0) failed = -1;
    if (!failed && fchown(out.fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) failed = -1;
    if (!failed) failed = writeKept(walk, chosen, out.fd);
    if (!failed) failed = lha.hooks.syncFile(out.fd);
    if (close(out.fd) != 0 && !failed) failed = -1;
    out.fd = -1;
    if (!failed) failed = lha.hooks.renameAt(out.dirFd, out.work.c_str(), out.dirFd, out.base.c_str());
    if (failed) {
        why = std::string("cannot write the new archive: ") + std::strerror(errno);
        unlinkat(out.dirFd, out.work.c_str(), 0);
        forgetWorkFile();
        return -1;
    }
    forgetWorkFile();
    fsync(out.dirFd);
    return 0;
}

}  // namespace

int deleteMembers(const LhaCommand& cmd) {
    std::string archiveName = shownName(cmd.archive);
    const char* shownArchive = archiveName.c_str();
    ArchiveWalk walk;
    if (!openCommandArchive(cmd, walk)) return kStatusUsage;
    if (walk.damaged) {
        // Rewriting would drop whatever lies behind the damage.
        reportDamage(cmd, walk);
        std::fprintf(lha.out, "LHA: %s: nothing deleted\n", shownArchive);
        closeArchive(walk);
        return kStatusUsage;
    }
    std::vector<bool> chosen;
    int count = selectMembers(cmd, walk, chosen);
    if (count <= 0) {
        if (count == 0) std::fprintf(lha.out, "LHA: no member to delete\n");
        closeArchive(walk);
        return kStatusUsage;
    }
    NewArchive out;
    int result = kStatusDone;
    std::string why;
    if (!locate(cmd.archive, out)) {
        why = std::strerror(errno);
        result = kStatusSomeFailed;
    } else if (isReadOnly(walk, out)) {
        why = "the archive is read-only";
        result = kStatusSomeFailed;
    } else if (size_t(count) == walk.members.size()) {
        // No member left: the archive goes, as DOS archivers do it.
        if (unlinkat(out.dirFd, out.base.c_str(), 0) != 0) {
            why = std::string("cannot remove the archive: ") + std::strerror(errno);
            result = kStatusSomeFailed;
        }
    } else if (replaceArchive(walk, chosen, out, why) != 0) {
        result = kStatusSomeFailed;
    }
    for (size_t i = 0; i < walk.members.size(); ++i) {
        if (!chosen[i]) continue;
        std::string shown = shownName(memberPathOf(walk.members[i]));
        std::fprintf(lha.out, "%-9s%s%s\n", result == kStatusDone ? "Deleting" : "Kept", shown.c_str(),
                     result == kStatusDone ? "" : ": archive unchanged");
    }
    if (result != kStatusDone) std::fprintf(lha.out, "LHA: %s: %s\n", shownArchive, why.c_str());
    else if (size_t(count) == walk.members.size())
        std::fprintf(lha.out, "LHA: %s: no member left, archive removed\n", shownArchive);
    if (out.dirFd >= 0) close(out.dirFd);
    closeArchive(walk);
    return result;
}
