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

#include "archiveplace.h"
#include "lhastate.h"
#include "memberwalk.h"
#include "progress.h"
#include "safepath.h"
#include "selection.h"
#include "workfile.h"

namespace {

using NewArchive = ArchivePlace;

// The bytes between the deleted members go in one copy each: the stub with
// the members before the first, and the members after the last up to the
// end mark, which is written anew.
int writeKept(const ArchiveWalk& walk, const std::vector<ChosenMember>& deleted, int fd) {
    FileCopier copier = startCopier(fd);
    uint64_t from = 0;
    for (const ChosenMember& gone : deleted) {
        if (copyRange(copier, walk.headers.fd(), from, gone.position - from) != 0) return -1;
        from = gone.nextPosition;
    }
    if (copyRange(copier, walk.headers.fd(), from, walk.endPosition - from) != 0) return -1;
    const uint8_t endMark = 0;
    return writeAll(fd, &endMark, 1);
}

// 0 when the new archive replaced the old one; otherwise the old one is as
// it was and nothing of the new one is left.
int replaceArchive(const ArchiveWalk& walk, const std::vector<ChosenMember>& deleted, NewArchive& out,
                   std::string& why) {
    struct stat old;
    if (fstat(walk.headers.fd(), &old) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    return writeReplacement(out, &old, [&](int fd) { return writeKept(walk, deleted, fd); }, why);
}

// d acts on all it was asked to or on nothing: a member list naming a
// member that is no longer there means the browser saw another archive.
int refuseSelection(const LhaCommand& cmd, const MemberChoice& choice) {
    if (choice.missing) std::fprintf(lha.out, "LHA: %s: nothing deleted\n", shownName(cmd.archive).c_str());
    else std::fprintf(lha.out, "LHA: no member to delete\n");
    return kStatusUsage;
}

// Rewriting would drop whatever lies behind the damage.
int refuseDamaged(const LhaCommand& cmd, const ArchiveWalk& walk) {
    if (!walk.damaged) return 0;
    reportDamage(cmd, walk);
    std::fprintf(lha.out, "LHA: %s: nothing deleted\n", shownName(cmd.archive).c_str());
    return kStatusUsage;
}

// Named from the old archive, still open: when every member went, its file
// is gone. A run that failed says why in one line after these, so that
// "Kept" folds into the progress line as "Deleting" does.
void reportDeleted(ArchiveWalk& walk, const MemberChoice& choice, bool done, Progress& progress) {
    forEachChosen(walk, choice, [&](const MemberHeader& member) {
        if (!progress.wantsLines()) {
            progress.member({}, spanOf(member));
            return true;
        }
        std::string line = done ? "Deleting " : "Kept     ";
        line += shownName(memberTextOf(member, walk));
        if (!done) line += ": archive unchanged";
        line += '\n';
        progress.member(line, spanOf(member));
        return true;
    });
    progress.finish();
}

}  // namespace

int deleteMembers(const LhaCommand& cmd) {
    std::string archiveName = shownName(cmd.archive);
    const char* shownArchive = archiveName.c_str();
    ArchiveWalk walk;
    MemberChoice choice;
    auto checkWalk = [&](const ArchiveWalk& walked) { return refuseDamaged(cmd, walked); };
    if (int status = openAndChoose(cmd, walk, choice, checkWalk)) return status;
    if (choice.members.empty() || choice.missing) return refuseSelection(cmd, choice);
    Progress progress(lha.out, totalsOf(walk, choice));
    NewArchive out;
    int result = kStatusDone;
    std::string why;
    bool removesAll = choice.members.size() == walk.memberCount;
    if (!locateArchive(cmd.archive, out)) {
        why = std::strerror(errno);
        result = kStatusSomeFailed;
    } else if (isReadOnlyArchive(walk.headers.fd(), out)) {
        why = "the archive is read-only";
        result = kStatusSomeFailed;
    } else if (removesAll) {
        // No member left: the archive goes, as DOS archivers do it.
        if (unlinkat(out.dir.get(), out.base.c_str(), 0) != 0) {
            why = std::string("cannot remove the archive: ") + std::strerror(errno);
            result = kStatusSomeFailed;
        }
    } else if (replaceArchive(walk, choice.members, out, why) != 0) {
        result = kStatusSomeFailed;
    }
    reportDeleted(walk, choice, result == kStatusDone, progress);
    if (result != kStatusDone) std::fprintf(lha.out, "LHA: %s: %s\n", shownArchive, why.c_str());
    else if (removesAll) std::fprintf(lha.out, "LHA: %s: no member left, archive removed\n", shownArchive);
    return result;
}
