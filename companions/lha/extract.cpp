#include "extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/dosdate.h"
#include "decodepool.h"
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

// One member's lines, printed once the members before it are done; a
// member being decoded also keeps what putting it in place needs.
struct Landing {
    std::string said;
    bool decoding = false;
    std::unique_ptr<WorkFile> work;
    std::shared_ptr<FileHandle> dir;  // the work file's directory, open until it is placed
    std::string leaf;
    std::string key;  // the path below the target, while it is being decoded
    bool replace = false;
    std::string shown;
    PackedMember packed{};
    mode_t mode = 0;
    time_t when = 0;
};

void say(Landing& landing, const char* what, const std::string& shown, const char* why = nullptr) {
    char head[16];
    std::snprintf(head, sizeof head, "%-9s", what);
    landing.said += head;
    landing.said += shown;
    if (why) landing.said.append(": ").append(why);
    landing.said += '\n';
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
// directory do not walk the path again each. Shared: a member being decoded
// keeps its directory open after the cache has let it go.
using SharedDirectory = std::shared_ptr<FileHandle>;
struct DirectoryCache {
    int targetFd;
    std::map<std::vector<std::string>, SharedDirectory> open;
};

// The path below the target as a key: components joined by '/', which no
// component holds.
std::string pathKey(const std::vector<std::string>& names, size_t count, const std::string& leaf = {}) {
    std::string key;
    for (size_t i = 0; i < count; ++i) key.append(names[i]).push_back('/');
    return key + leaf;
}

enum class Existing { Absent, Replace, Keep };

// Permissions from a Unix header, never set-id or sticky bits.
mode_t modeFor(const MemberHeader& member) {
    mode_t mode = member.hasUnixMode ? mode_t(member.unixMode & 0777) : 0666;
    return mode & ~lha.umaskBits;
}

// e and x, one member after the other as the archive has them. Decoding is
// handed to the pool; everything else -- the directories, the question
// whether to overwrite, the names, the lines -- stays on this thread and in
// archive order. A member whose path, or a directory above it, is the path
// of a member still being decoded waits for those before it, so that it
// meets the file system as it would one member at a time.
class Extraction {
public:
    Extraction(const LhaCommand& cmd, ArchiveWalk& walk)
        : cmd_(cmd), walk_(walk), pool_(lha.decodeThreads) {}
    // false once the target cannot be opened: the run ends there.
    bool extract(const MemberHeader& member);
    // Places and reports every member still being decoded.
    void finishAll();
    size_t tried() const { return tried_; }
    bool allDone() const { return allDone_; }
    bool targetFailed() const { return targetFailed_; }

private:
    bool openTheTarget();
    bool extractOne(const MemberJob& job, Landing& landing);
    bool extractDirectory(const MemberJob& job, Landing& landing);
    bool extractRegular(const MemberJob& job, Landing& landing);
    bool extractFile(const SharedDirectory& dir, const std::string& leaf, const std::string& key,
                     const MemberJob& job, Landing& landing);
    Existing existingFile(int dirFd, const std::string& leaf, const MemberJob& job, Landing& landing,
                          std::string& why);
    SharedDirectory openDirectories(const std::vector<std::string>& names, std::string& why);
    DecodePool::Task decodeTask(const Landing& landing) const;
    void hand(Landing landing);
    void land(Landing& landing, DecodePool::Outcome outcome);
    void decodeHere(Landing& landing);
    void finishOldest();

    const LhaCommand& cmd_;
    ArchiveWalk& walk_;
    FileHandle target_;
    DirectoryCache cache_{-1, {}};
    size_t tried_ = 0;
    bool allDone_ = true;
    bool targetFailed_ = false;
    bool namedWorkFiles_ = false;  // the file system has no unnamed files
    // The pool's entries in its order; the pool goes first, so that no
    // thread writes to a work file that is gone.
    std::deque<Landing> waiting_;
    std::unordered_set<std::string> decoding_;  // keys of the members being decoded
    DecodePool pool_;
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

// A descriptor the cache keeps, or none with `why`.
SharedDirectory Extraction::openDirectories(const std::vector<std::string>& names, std::string& why) {
    if (auto found = cache_.open.find(names); found != cache_.open.end()) return found->second;
    for (size_t i = 1; i <= names.size() && !decoding_.empty(); ++i)
        if (decoding_.count(pathKey(names, i - 1, names[i - 1]))) finishAll();
    if (cache_.open.size() >= 256) cache_.open.clear();
    FileHandle dir = openDirectoriesBelow(cache_.targetFd, names, why);
    if (!dir) return nullptr;
    return cache_.open.emplace(names, std::make_shared<FileHandle>(std::move(dir))).first->second;
}

// Whether a file of that name is there, and may go. The question comes
// after the lines of the members before it.
Existing Extraction::existingFile(int dirFd, const std::string& leaf, const MemberJob& job, Landing& landing,
                                  std::string& why) {
    struct stat info;
    if (fstatat(dirFd, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Existing::Absent;
    if (S_ISDIR(info.st_mode)) {
        why = "a directory of that name exists";
        return Existing::Keep;
    }
    if (lha.overwriteAll) return Existing::Replace;
    finishAll();
    std::fputs(landing.said.c_str(), lha.out);
    landing.said.clear();
    OverwriteAnswer answer = lha.hooks.askOverwrite(job.shown.c_str());
    if (answer == OverwriteAnswer::All) lha.overwriteAll = true;
    if (answer == OverwriteAnswer::No) why = "file exists, kept";
    return answer == OverwriteAnswer::No ? Existing::Keep : Existing::Replace;
}

// Runs on a worker: an unnamed work file, the member's data in it, and its
// time. A work file already open (a named one) is filled as it is.
DecodePool::Task Extraction::decodeTask(const Landing& landing) const {
    const int archive = walk_.headers.fd();
    WorkFile* work = landing.work.get();
    const int dirFd = landing.dir->get();
    return [archive, work, dirFd, mode = landing.mode, when = landing.when, packed = landing.packed] {
        if (work->fd() < 0 && work->createUnnamed(dirFd, ".lha-work", mode) != 0) return Decoded::OutputFailed;
        const int fd = work->fd();
        Decoded outcome =
            decodePacked(archive, packed, [fd](const uint8_t* bytes, size_t n) { return writeAll(fd, bytes, n) == 0; });
        if (outcome == Decoded::Good) {
            struct timespec times[2] = {{when, 0}, {when, 0}};
            futimens(fd, times);
        }
        return outcome;
    };
}

// A named work file is one the signal handler must remove, and it knows one
// at a time: placing a member of the pool names its file for a moment too.
// So a named one is made, filled and placed here, while nothing else is.
void Extraction::decodeHere(Landing& landing) {
    if (landing.work->create(landing.dir->get(), ".lha-work", landing.mode) != 0) {
        const std::string why = std::string("cannot create a work file: ") + std::strerror(errno);
        say(landing, "Failed", landing.shown, why.c_str());
        allDone_ = false;
        decoding_.erase(landing.key);
        landing.work.reset();
        landing.decoding = false;
        return;
    }
    if (!landing.work->isUnnamed()) namedWorkFiles_ = true;
    DecodePool::Task task = decodeTask(landing);
    errno = 0;
    Decoded decoded = task();
    land(landing, DecodePool::Outcome{decoded, errno});
}

// The decoded member linked or renamed under its name, and its line.
void Extraction::land(Landing& landing, DecodePool::Outcome outcome) {
    // No unnamed file to be had (the file system, /proc): a named one.
    if (landing.work->fd() < 0) {
        decodeHere(landing);
        return;
    }
    errno = outcome.error;
    std::string why = decodedWhy(outcome.decoded, landing.packed);
    if (why.empty() && landing.work->place(landing.leaf, landing.replace) != 0)
        why = std::string("cannot put the file in place: ") + std::strerror(errno);
    if (why.empty()) say(landing, "Melting", landing.shown);
    else say(landing, "Failed", landing.shown, (why + ", nothing written").c_str());
    if (!why.empty()) allDone_ = false;
    decoding_.erase(landing.key);
    landing.work.reset();
    landing.decoding = false;
}

void Extraction::finishOldest() {
    Landing landing = std::move(waiting_.front());
    waiting_.pop_front();
    DecodePool::Outcome outcome = pool_.collect();
    if (landing.decoding) land(landing, outcome);
    std::fputs(landing.said.c_str(), lha.out);
}

void Extraction::finishAll() {
    while (!waiting_.empty()) finishOldest();
}

// Said at once when nothing waits before it, else queued in its place.
void Extraction::hand(Landing landing) {
    if (!landing.decoding && waiting_.empty()) {
        std::fputs(landing.said.c_str(), lha.out);
        return;
    }
    waiting_.push_back(std::move(landing));
    if (waiting_.back().decoding) pool_.submit(decodeTask(waiting_.back()));
    else pool_.submitDone();
}

bool Extraction::extractFile(const SharedDirectory& dir, const std::string& leaf, const std::string& key,
                             const MemberJob& job, Landing& landing) {
    if (decoding_.count(key)) finishAll();
    std::string why;
    Existing existing = existingFile(dir->get(), leaf, job, landing, why);
    if (existing == Existing::Keep) {
        say(landing, "Skipped", job.shown, why.c_str());
        return false;
    }
    landing.decoding = true;
    landing.work = std::make_unique<WorkFile>();
    landing.dir = dir;
    landing.leaf = leaf;
    landing.key = key;
    landing.replace = existing == Existing::Replace;
    landing.shown = job.shown;
    landing.packed = packedMemberOf(*job.member);
    landing.mode = modeFor(*job.member);
    landing.when = memberModificationTime(*job.member);
    decoding_.insert(key);
    // Unnamed files are made by the thread that fills them.
    if (!namedWorkFiles_) return true;
    finishAll();
    decodeHere(landing);
    return true;
}

// A directory entry: nothing for e, the directories for x.
bool Extraction::extractDirectory(const MemberJob& job, Landing& landing) {
    SafePath path;
    std::string whole = memberTextOf(*job.member, walk_);
    if (safeMemberPath(whole, "", job.keepDirectories, path) == PathVerdict::Refused) {
        say(landing, "Refused", job.shown, "unsafe path");
        return false;
    }
    if (!job.keepDirectories) return true;
    std::string why;
    if (!openDirectories(path.directories, why)) {
        say(landing, "Refused", job.shown, why.c_str());
        return false;
    }
    say(landing, "Creating", job.shown);
    return true;
}

bool Extraction::extractRegular(const MemberJob& job, Landing& landing) {
    SafePath path;
    // The decoded text names the files; it holds a separator, a dot or a
    // control only where the stored bytes do, so the same checks hold.
    PathVerdict verdict = safeMemberPath(nameTextOf(job.member->dirPath, walk_), nameTextOf(job.member->name, walk_),
                                         job.keepDirectories, path);
    if (verdict == PathVerdict::Refused || path.leaf.empty()) {
        say(landing, "Refused", job.shown, "unsafe path");
        return false;
    }
    if (verdict == PathVerdict::MadeRelative)
        landing.said += "Note     " + job.shown + ": absolute path extracted below the target\n";
    std::string why;
    SharedDirectory dir = openDirectories(path.directories, why);
    if (!dir) {
        say(landing, "Refused", job.shown, why.c_str());
        return false;
    }
    return extractFile(dir, path.leaf, pathKey(path.directories, path.directories.size(), path.leaf), job,
                       landing);
}

bool Extraction::extractOne(const MemberJob& job, Landing& landing) {
    const MemberHeader& member = *job.member;
    if (member.isSymlink) {
        std::string why = member.linkTarget.empty() ? std::string("symbolic link not extracted")
                                                    : "symbolic link to " + shownName(nameTextOf(member.linkTarget, walk_)) +
                                                          " not extracted";
        say(landing, "Skipped", job.shown, why.c_str());
        return false;
    }
    // Some Amiga archivers store a directory as an empty file without a name.
    if (member.isDirectory || member.name.empty()) return extractDirectory(job, landing);
    return extractRegular(job, landing);
}

// The target is made and opened for the first member chosen, so that a run
// that chooses none makes nothing.
bool Extraction::extract(const MemberHeader& member) {
    if (!target_ && !openTheTarget()) return false;
    ++tried_;
    if (pool_.full()) finishOldest();
    MemberJob job{&member, shownName(memberTextOf(member, walk_)), cmd_.verb == LhaVerb::ExtractPaths};
    Landing landing;
    if (!extractOne(job, landing)) allDone_ = false;
    hand(std::move(landing));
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
    run.finishAll();
    if (run.targetFailed()) return kStatusSomeFailed;
    if (run.tried() == 0) {
        reportDamage(cmd, walk);
        if (choice.missing == 0) std::fprintf(lha.out, "LHA: no member to extract\n");
        return choice.missing ? kStatusSomeFailed : kStatusUsage;
    }
    reportDamage(cmd, walk);
    return run.allDone() && choice.missing == 0 && !walk.damaged ? kStatusDone : kStatusSomeFailed;
}
