#include "extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/dosdate.h"
#include "lhastate.h"
#include "memberdecode.h"
#include "memberwalk.h"
#include "platform/filehandle.h"
#include "safepath.h"
#include "selection.h"
#include "workfile.h"

namespace {

struct MemberJob {
    const MemberHeader* member;
    std::string shown;  // the member path as printed
    bool keepDirectories;
};

void report(const char* what, const MemberJob& job, const char* why = nullptr) {
    if (why) std::fprintf(lha.out, "%-9s%s: %s\n", what, job.shown.c_str(), why);
    else std::fprintf(lha.out, "%-9s%s\n", what, job.shown.c_str());
}

// Creates the target itself and its parents, following links: it is the
// user's own path. None, with errno, when it cannot be made or opened.
FileHandle openTarget(const std::string& target) {
    std::string path = target.empty() ? std::string(".") : target;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string prefix = path.substr(0, i);
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return FileHandle();
    }
    return FileHandle(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Walks (and makes) the directories below the target one component at a
// time, never through a link: a link already in the tree, or made by an
// earlier member, cannot lead outside. The directory, or none with `why`.
FileHandle openDirectoriesBelow(int targetFd, const std::vector<std::string>& names, std::string& why) {
    FileHandle dir(dup(targetFd));
    for (const std::string& name : names) {
        if (!dir) break;
        FileHandle next(openat(dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next && errno == ENOENT) {
            if (mkdirat(dir.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
                why = std::string("cannot create directory ") + shownName(name) + ": " + std::strerror(errno);
                return FileHandle();
            }
            next.reset(openat(dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!next) {
            struct stat info;
            bool link = fstatat(dir.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
            why = shownName(name) + (link ? " is a symbolic link: refused" : " is not a directory");
            return FileHandle();
        }
        dir = std::move(next);
    }
    if (!dir) why = std::strerror(errno);
    return dir;
}

// The directories already opened below the target, so that members of one
// directory do not walk the path again each.
struct DirectoryCache {
    int targetFd;
    std::map<std::vector<std::string>, FileHandle> open;
};

// A descriptor the cache keeps, or -1 with `why`.
int openDirectories(DirectoryCache& cache, const std::vector<std::string>& names, std::string& why) {
    if (auto found = cache.open.find(names); found != cache.open.end()) return found->second.get();
    if (cache.open.size() >= 256) cache.open.clear();
    FileHandle dir = openDirectoriesBelow(cache.targetFd, names, why);
    if (!dir) return -1;
    return cache.open.emplace(names, std::move(dir)).first->second.get();
}

enum class Existing { Absent, Replace, Keep };

// Whether a file of that name is there, and may go.
Existing existingFile(int dirFd, const std::string& leaf, const MemberJob& job, std::string& why) {
    struct stat info;
    if (fstatat(dirFd, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Existing::Absent;
    if (S_ISDIR(info.st_mode)) {
        why = "a directory of that name exists";
        return Existing::Keep;
    }
    if (lha.overwriteAll) return Existing::Replace;
    OverwriteAnswer answer = lha.hooks.askOverwrite(job.shown.c_str());
    if (answer == OverwriteAnswer::All) lha.overwriteAll = true;
    if (answer == OverwriteAnswer::No) why = "file exists, kept";
    return answer == OverwriteAnswer::No ? Existing::Keep : Existing::Replace;
}

// The time the catalogue shows: the Unix time where the header has one,
// else the DOS date and time, which are local times. Converted through
// localtime_r, as mktime looks at the zone file again for every member.
time_t modificationTime(const MemberHeader& m) {
    if (m.hasUnixTime) return time_t(m.unixTime);
    const DosDateTime stamp = unpackDosDateTime(m.dosDate, m.dosTime);
    struct tm t{};
    t.tm_year = int(stamp.year) - 1900;
    t.tm_mon = int(stamp.month) - 1;
    t.tm_mday = int(stamp.day);
    t.tm_hour = int(stamp.hour);
    t.tm_min = int(stamp.minute);
    t.tm_sec = int(stamp.second);
    time_t asUtc = timegm(&t);
    struct tm local;
    if (!localtime_r(&asUtc, &local)) return asUtc;
    time_t guess = asUtc - local.tm_gmtoff;
    if (!localtime_r(&guess, &local)) return guess;
    return asUtc - local.tm_gmtoff;
}

// Permissions from a Unix header, never set-id or sticky bits.
mode_t modeFor(const MemberHeader& member) {
    mode_t mode = member.hasUnixMode ? mode_t(member.unixMode & 0777) : 0666;
    return mode & ~lha.umaskBits;
}

// Decodes the packed data found by our walk into `fd`; an empty string when
// the data came out whole and right.
std::string decodeInto(ArchiveWalk& walk, const MemberHeader& member, int fd) {
    Decoded outcome =
        decodeMember(walk, member, [fd](const uint8_t* bytes, size_t n) { return writeAll(fd, bytes, n) == 0; });
    return decodedWhy(outcome, member);
}

bool extractFile(ArchiveWalk& walk, int dirFd, const std::string& leaf, const MemberJob& job) {
    std::string why;
    Existing existing = existingFile(dirFd, leaf, job, why);
    if (existing == Existing::Keep) {
        report("Skipped", job, why.c_str());
        return false;
    }
    WorkFile work;
    if (work.create(dirFd, ".lha-work", modeFor(*job.member)) != 0) {
        report("Failed", job, (std::string("cannot create a work file: ") + std::strerror(errno)).c_str());
        return false;
    }
    why = decodeInto(walk, *job.member, work.fd());
    if (why.empty()) {
        time_t when = modificationTime(*job.member);
        struct timespec times[2] = {{when, 0}, {when, 0}};
        futimens(work.fd(), times);
        if (work.place(leaf, existing == Existing::Replace) != 0)
            why = std::string("cannot put the file in place: ") + std::strerror(errno);
    }
    if (!why.empty()) {
        report("Failed", job, (why + ", nothing written").c_str());
        return false;
    }
    report("Melting", job);
    return true;
}

// A directory entry: nothing for e, the directories for x.
bool extractDirectory(DirectoryCache& cache, const MemberJob& job) {
    SafePath path;
    std::string whole = memberPathOf(*job.member);
    if (safeMemberPath(whole, "", job.keepDirectories, path) == PathVerdict::Refused) {
        report("Refused", job, "unsafe path");
        return false;
    }
    if (!job.keepDirectories) return true;
    std::string why;
    if (openDirectories(cache, path.directories, why) < 0) {
        report("Refused", job, why.c_str());
        return false;
    }
    report("Creating", job);
    return true;
}

bool extractRegular(ArchiveWalk& walk, DirectoryCache& cache, const MemberJob& job) {
    SafePath path;
    PathVerdict verdict = safeMemberPath(job.member->dirPath, job.member->name, job.keepDirectories, path);
    if (verdict == PathVerdict::Refused || path.leaf.empty()) {
        report("Refused", job, "unsafe path");
        return false;
    }
    if (verdict == PathVerdict::MadeRelative)
        std::fprintf(lha.out, "Note     %s: absolute path extracted below the target\n", job.shown.c_str());
    std::string why;
    int dirFd = openDirectories(cache, path.directories, why);
    if (dirFd < 0) {
        report("Refused", job, why.c_str());
        return false;
    }
    return extractFile(walk, dirFd, path.leaf, job);
}

bool extractOne(ArchiveWalk& walk, DirectoryCache& cache, const MemberJob& job) {
    const MemberHeader& member = *job.member;
    if (member.isSymlink) {
        std::string why = member.linkTarget.empty() ? std::string("symbolic link not extracted")
                                                    : "symbolic link to " + shownName(member.linkTarget) + " not extracted";
        report("Skipped", job, why.c_str());
        return false;
    }
    // Some Amiga archivers store a directory as an empty file without a name.
    if (member.isDirectory || member.name.empty()) return extractDirectory(cache, job);
    return extractRegular(walk, cache, job);
}

// One run of e or x. The target is made and opened for the first member
// chosen, so that a run that chooses none makes nothing.
class Extraction {
public:
    Extraction(const LhaCommand& cmd, ArchiveWalk& walk) : cmd_(cmd), walk_(walk) {}
    // false once the target cannot be opened: the run ends there.
    bool extract(const MemberHeader& member);
    size_t tried() const { return tried_; }
    bool allDone() const { return allDone_; }
    bool targetFailed() const { return targetFailed_; }

private:
    bool openTheTarget();

    const LhaCommand& cmd_;
    ArchiveWalk& walk_;
    FileHandle target_;
    DirectoryCache cache_{-1, {}};
    size_t tried_ = 0;
    bool allDone_ = true;
    bool targetFailed_ = false;
};

bool Extraction::openTheTarget() {
    target_ = openTarget(cmd_.target);
    if (!target_) {
        std::fprintf(lha.out, "LHA: %s: %s\n", shownName(cmd_.target).c_str(), std::strerror(errno));
        targetFailed_ = true;
        return false;
    }
    cache_.targetFd = target_.get();
    return true;
}

bool Extraction::extract(const MemberHeader& member) {
    if (!target_ && !openTheTarget()) return false;
    ++tried_;
    MemberJob job{&member, shownName(memberPathOf(member)), cmd_.verb == LhaVerb::ExtractPaths};
    if (!extractOne(walk_, cache_, job)) allDone_ = false;
    return true;
}

}  // namespace

int extractMembers(const LhaCommand& cmd) {
    ArchiveWalk walk;
    if (int status = openCommandArchive(cmd, walk)) return status;
    MemberChoice choice;
    if (int status = selectMembers(cmd, walk, choice)) return status;
    Extraction run(cmd, walk);
    forEachChosen(walk, choice, [&](const MemberHeader& member) { return run.extract(member); });
    if (run.targetFailed()) return kStatusSomeFailed;
    if (run.tried() == 0) {
        reportDamage(cmd, walk);
        if (choice.missing == 0) std::fprintf(lha.out, "LHA: no member to extract\n");
        return choice.missing ? kStatusSomeFailed : kStatusUsage;
    }
    reportDamage(cmd, walk);
    return run.allDone() && choice.missing == 0 && !walk.damaged ? kStatusDone : kStatusSomeFailed;
}
