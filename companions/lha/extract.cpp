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
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/dosdate.h"
#include "decodepool.h"
#include "lhastate.h"
#include "memberdecode.h"
#include "memberwalk.h"
#include "progress.h"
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

// What became of a member, for the run's summary.
enum class Outcome { None, Written, Failed, Skipped };

// One member's lines, printed once the members before it are done; a
// member being decoded also keeps what putting it in place needs.
struct Landing {
    std::string said;
    Outcome outcome = Outcome::None;
    bool decoding = false;
    std::unique_ptr<WorkFile> work;
    std::shared_ptr<FileHandle> dir;  // the work file's directory, open until it is placed
    std::string leaf;
    std::string key;  // the path below the target, while it is being decoded
    bool replace = false;
    bool retried = false;  // tried again alone after running out of space
    std::string shown;
    PackedMember packed{};
    mode_t mode = 0;
    time_t when = 0;
    uint64_t span = 0;  // the archive bytes of the member, until its lines count it done
};

Outcome outcomeOf(std::string_view what) {
    if (what == "Melting") return Outcome::Written;
    if (what == "Failed" || what == "Refused") return Outcome::Failed;
    if (what == "Skipped") return Outcome::Skipped;
    return Outcome::None;
}

void say(Landing& landing, const char* what, const std::string& shown, const char* why = nullptr) {
    if (Outcome outcome = outcomeOf(what); outcome != Outcome::None) landing.outcome = outcome;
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

// Walks (and makes) the directories below `fromFd` (the target, or one
// opened below it so) one component at a time, never through a link: a
// link already in the tree, or made by an earlier member, cannot lead
// outside. The directory, or none with `why`.
FileHandle openDirectoriesBelow(int fromFd, std::span<const std::string> names, std::string& why) {
    FileHandle dir(dup(fromFd));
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
    Extraction(const LhaCommand& cmd, ArchiveWalk& walk, Progress& progress)
        : cmd_(cmd), walk_(walk), progress_(progress), pool_(lha.decodeThreads) {}
    // false once the target cannot be opened: the run ends there.
    bool extract(const MemberHeader& member);
    // Places and reports every member still being decoded.
    void finishAll();
    size_t tried() const { return tried_; }
    bool allDone() const { return allDone_; }
    bool targetFailed() const { return targetFailed_; }
    // "LHA: 7,014 files written to out/, 1 failed, 2 skipped".
    void saySummary(size_t missing) const;

private:
    bool openTheTarget();
    bool extractOne(const MemberJob& job, Landing& landing);
    bool extractDirectory(const MemberJob& job, Landing& landing);
    bool extractRegular(const MemberJob& job, Landing& landing);
    bool extractFile(const SharedDirectory& dir, const std::string& leaf, const std::string& key,
                     const MemberJob& job, Landing& landing);
    Existing existingFile(int dirFd, const std::string& leaf, const std::string& key, const MemberJob& job,
                          Landing& landing, std::string& why);
    std::string onDisk(const std::string& key) const;
    void sayNow(Landing& landing);
    SharedDirectory openDirectories(const std::vector<std::string>& names, std::string& why);
    DecodePool::Task decodeTask(const Landing& landing) const;
    void hand(Landing landing);
    bool land(Landing& landing, DecodePool::Outcome outcome);
    void decodeHere(Landing& landing);
    void finishOldest();
    void finishPool();
    void retryAlone();

    const LhaCommand& cmd_;
    ArchiveWalk& walk_;
    Progress& progress_;
    FileHandle target_;
    DirectoryCache cache_{-1, {}};
    size_t tried_ = 0;
    size_t written_ = 0, failed_ = 0, skipped_ = 0;
    // The members of this run that wrote each file, by its key: "A" and /m
    // replace files that were there before the run, not one another.
    std::unordered_map<std::string, std::string> writtenBy_;
    bool allDone_ = true;
    bool targetFailed_ = false;
    bool namedWorkFiles_ = false;  // the file system has no unnamed files
    // The pool's entries in its order; the pool goes first, so that no
    // thread writes to a work file that is gone.
    std::deque<Landing> waiting_;
    std::unordered_set<std::string> decoding_;  // keys of the members being decoded, or waiting to be again
    // Members whose work file found the disk full while others were being
    // written beside it: tried again one at a time once those are done, so
    // that what fits alone comes out. Still in decoding_, so that a later
    // member of the same path waits for them.
    std::vector<Landing> outOfSpace_;
    static constexpr size_t kOutOfSpaceBatch = 64;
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
    // From the nearest directory above that is open already: a new
    // directory costs its own component's calls, not its whole path's.
    size_t known = 0;
    int fromFd = cache_.targetFd;
    SharedDirectory above;
    for (size_t length = names.empty() ? 0 : names.size() - 1; length > 0 && !above; --length) {
        auto found = cache_.open.find(std::vector<std::string>(names.begin(), names.begin() + std::ptrdiff_t(length)));
        if (found == cache_.open.end()) continue;
        above = found->second;
        fromFd = above->get();
        known = length;
    }
    FileHandle dir = openDirectoriesBelow(fromFd, std::span<const std::string>(names).subspan(known), why);
    if (cache_.open.size() >= 256) cache_.open.clear();
    if (!dir) return nullptr;
    return cache_.open.emplace(names, std::make_shared<FileHandle>(std::move(dir))).first->second;
}

// The file of `key` as the user named the target.
std::string Extraction::onDisk(const std::string& key) const {
    std::string path = cmd_.target;
    if (!path.empty() && path.back() != '/') path += '/';
    return shownName(path + key);
}

// The lines said so far, and the member's outcome counted.
void Extraction::sayNow(Landing& landing) {
    if (landing.outcome == Outcome::Written) ++written_;
    if (landing.outcome == Outcome::Failed) ++failed_;
    if (landing.outcome == Outcome::Skipped) ++skipped_;
    // What did not come out as asked keeps its line.
    const bool standsOut = landing.outcome == Outcome::Failed || landing.outcome == Outcome::Skipped;
    landing.outcome = Outcome::None;
    // A member that says nothing (a directory under e, the target itself)
    // still counts towards the progress.
    if (landing.said.empty() && landing.span == 0) return;
    progress_.member(landing.said, landing.span, standsOut);
    landing.span = 0;
    landing.said.clear();
}

// Whether a file of that name is there, and may go. The question comes
// after the lines of the members before it.
Existing Extraction::existingFile(int dirFd, const std::string& leaf, const std::string& key, const MemberJob& job,
                                  Landing& landing, std::string& why) {
    struct stat info;
    if (fstatat(dirFd, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Existing::Absent;
    if (S_ISDIR(info.st_mode)) {
        why = "a directory of that name exists";
        return Existing::Keep;
    }
    const auto earlier = writtenBy_.find(key);
    const bool ours = earlier != writtenBy_.end();
    if (lha.overwriteAll && !ours) return Existing::Replace;
    finishAll();
    sayNow(landing);
    progress_.clearLine();
    const std::string path = onDisk(key);
    OverwriteAnswer answer =
        lha.hooks.askOverwrite(OverwriteQuestion{job.shown.c_str(), path.c_str(), ours ? earlier->second.c_str() : nullptr});
    if (answer == OverwriteAnswer::All) lha.overwriteAll = true;
    if (answer == OverwriteAnswer::No)
        why = ours ? shownName(key) + " was written by " + earlier->second + " earlier in this run, kept"
                   : "file exists, kept";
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
    landing.retried = true;  // nothing else was being written
    land(landing, DecodePool::Outcome{decoded, errno});
}

bool isOutOfSpace(int error) { return error == ENOSPC || error == EDQUOT; }

// The decoded member linked or renamed under its name, and its line; false
// when it is to be tried again alone, nothing of it left on the disk.
bool Extraction::land(Landing& landing, DecodePool::Outcome outcome) {
    // No unnamed file to be had (the file system, /proc): a named one.
    if (landing.work->fd() < 0) {
        decodeHere(landing);
        return true;
    }
    int error = outcome.error;
    errno = error;
    std::string why = decodedWhy(outcome.decoded, landing.packed);
    if (why.empty() && landing.work->place(landing.leaf, landing.replace) != 0) {
        error = errno;
        why = std::string("cannot put the file in place: ") + std::strerror(error);
    }
    landing.work.reset();
    // Several members written side by side fill a disk that each would fit
    // alone; decoded here, nothing else was being written.
    const bool besideOthers = pool_.threads() > 0 && !landing.retried;
    const bool writeFailed = outcome.decoded == Decoded::OutputFailed || outcome.decoded == Decoded::Good;
    if (!why.empty() && besideOthers && writeFailed && isOutOfSpace(error)) {
        landing.retried = true;
        landing.decoding = false;
        return false;
    }
    if (why.empty()) {
        say(landing, "Melting", landing.shown);
        writtenBy_[landing.key] = landing.shown;
    } else {
        say(landing, "Failed", landing.shown, (why + ", nothing written").c_str());
    }
    if (!why.empty()) allDone_ = false;
    decoding_.erase(landing.key);
    landing.decoding = false;
    return true;
}

void Extraction::finishOldest() {
    Landing landing = std::move(waiting_.front());
    waiting_.pop_front();
    DecodePool::Outcome outcome = pool_.collect();
    if (landing.decoding && !land(landing, outcome)) {
        outOfSpace_.push_back(std::move(landing));
        return;
    }
    sayNow(landing);
}

void Extraction::finishPool() {
    while (!waiting_.empty()) finishOldest();
}

// One at a time, in archive order, with nothing else being written; its
// lines come now, after those of the members that were written.
void Extraction::retryAlone() {
    std::vector<Landing> again = std::move(outOfSpace_);
    outOfSpace_.clear();
    for (Landing& landing : again) {
        landing.decoding = true;
        landing.work = std::make_unique<WorkFile>();
        decodeHere(landing);
        sayNow(landing);
    }
}

// Every member handed over is placed or has failed, and its lines are out.
void Extraction::finishAll() {
    finishPool();
    retryAlone();
}

// Said at once when nothing waits before it, else queued in its place.
void Extraction::hand(Landing landing) {
    if (!landing.decoding && waiting_.empty()) {
        sayNow(landing);
        return;
    }
    waiting_.push_back(std::move(landing));
    if (waiting_.back().decoding) pool_.submit(decodeTask(waiting_.back()), waiting_.back().packed.packedSize);
    else pool_.submitDone();
}

bool Extraction::extractFile(const SharedDirectory& dir, const std::string& leaf, const std::string& key,
                             const MemberJob& job, Landing& landing) {
    if (decoding_.count(key)) finishAll();
    std::string why;
    Existing existing = existingFile(dir->get(), leaf, key, job, landing, why);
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
    const PathVerdict verdict = safeMemberPath(whole, "", job.keepDirectories, path);
    // jlha's entry for the directory it was given ("."), an OS-9/68k
    // directory header without a name: the target is already there.
    if (verdict == PathVerdict::NamesTarget) return true;
    if (verdict == PathVerdict::Refused) {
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
    // An empty member named "." stands for the directory, as a directory
    // entry would.
    if (verdict == PathVerdict::NamesTarget && job.member->originalSize == 0) return true;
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
    // Some Amiga archivers store a directory as an empty file without a name;
    // a nameless member with data is no directory, and is refused below.
    if (member.isDirectory || (member.name.empty() && member.originalSize == 0))
        return extractDirectory(job, landing);
    return extractRegular(job, landing);
}

// The target is made and opened for the first member chosen, so that a run
// that chooses none makes nothing.
bool Extraction::extract(const MemberHeader& member) {
    if (!target_ && !openTheTarget()) return false;
    ++tried_;
    // Each member waiting to be tried again holds its directory open: on a
    // disk that stays full they are tried before the descriptors run out.
    if (outOfSpace_.size() >= kOutOfSpaceBatch) finishAll();
    if (pool_.full()) finishOldest();
    MemberJob job{&member, shownName(memberTextOf(member, walk_)), cmd_.verb == LhaVerb::ExtractPaths};
    Landing landing;
    landing.span = spanOf(member);
    if (!extractOne(job, landing)) allDone_ = false;
    hand(std::move(landing));
    return true;
}

void Extraction::saySummary(size_t missing) const {
    std::string line = "LHA: " + groupedCount(written_) + (written_ == 1 ? " file" : " files") + " written to " +
                       shownName(cmd_.target.empty() ? std::string(".") : cmd_.target);
    if (failed_) line += ", " + groupedCount(failed_) + " failed";
    if (skipped_) line += ", " + groupedCount(skipped_) + " skipped";
    if (missing) line += ", " + groupedCount(missing) + " missing";
    std::fprintf(lha.out, "%s\n", line.c_str());
}

}  // namespace

int extractMembers(const LhaCommand& cmd) {
    ArchiveWalk walk;
    MemberChoice choice;
    if (int status = openAndChoose(cmd, walk, choice)) return status;
    Progress progress(lha.out, totalsOf(walk, choice));
    Extraction run(cmd, walk, progress);
    forEachChosen(walk, choice, [&](const MemberHeader& member) { return run.extract(member); });
    run.finishAll();
    progress.finish();
    if (run.targetFailed()) return kStatusSomeFailed;
    if (run.tried() == 0) {
        if (choice.missing) run.saySummary(choice.missing);
        reportDamage(cmd, walk);
        if (choice.missing == 0) std::fprintf(lha.out, "LHA: no member to extract\n");
        return choice.missing ? kStatusSomeFailed : kStatusUsage;
    }
    run.saySummary(choice.missing);
    reportDamage(cmd, walk);
    return run.allDone() && choice.missing == 0 && !walk.damaged ? kStatusDone : kStatusSomeFailed;
}
