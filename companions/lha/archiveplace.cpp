#include "archiveplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "lhastate.h"

namespace {

bool openPlace(const std::string& path, ArchivePlace& out) {
    const size_t slash = path.rfind('/');
    out.base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (out.base.empty() || out.base == "." || out.base == "..") {
        errno = EISDIR;
        return false;
    }
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    out.dir.reset(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return bool(out.dir);
}

int createReplacement(const ArchivePlace& place, const struct stat* old, WorkFile& work) {
    if (work.create(place.dir.get(), "." + place.base, old ? 0600 : 0666) != 0) return -1;
    if (!old) return 0;
    if (fchmod(work.fd(), old->st_mode & 07777) != 0) return -1;
    if (fchown(work.fd(), old->st_uid, old->st_gid) != 0 && errno != EPERM) return -1;
    return 0;
}

}  // namespace

bool locateArchive(const std::string& archive, ArchivePlace& out) {
    char* real = realpath(archive.c_str(), nullptr);
    if (!real) return false;
    std::string path(real);
    std::free(real);
    return openPlace(path, out);
}

bool locateNewArchive(const std::string& archive, ArchivePlace& out) { return openPlace(archive, out); }

int writeReplacement(const ArchivePlace& place, const struct stat* old, const std::function<int(int fd)>& write,
                     std::string& why) {
    WorkFile work;
    if (createReplacement(place, old, work) != 0) {
        why = std::string("cannot create the new archive: ") + std::strerror(errno);
        return -1;
    }
    int failed = write(work.fd());
    if (!failed) failed = lha.hooks.syncFile(work.fd());
    if (!failed) failed = work.place(place.base, old != nullptr);
    if (failed) {
        why = std::string("cannot write the new archive: ") + std::strerror(errno);
        return -1;
    }
    fsync(place.dir.get());
    return 0;
}

bool isReadOnlyArchive(int archiveFd, const ArchivePlace& place) {
    struct stat info;
    if (fstat(archiveFd, &info) != 0) return true;
    return (info.st_mode & 0222) == 0 || faccessat(place.dir.get(), place.base.c_str(), W_OK, AT_EACCESS) != 0;
}
