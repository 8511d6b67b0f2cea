#include "memberwalk.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalogue/dosdate.h"
#include "catalogue/memberpath.h"
#include "platform/localclock.h"
#include "platform/textcodec.h"

int openArchive(const char* path, ArchiveWalk& walk, std::string& error) {
    walk = ArchiveWalk{};
    switch (walk.headers.open(path)) {
        case HeaderReader::Opened::Yes: break;
        case HeaderReader::Opened::Failed: error = std::strerror(errno); return -1;
        case HeaderReader::Opened::Directory: error = "a directory, not an archive"; return kNotRegularFile;
        case HeaderReader::Opened::NotRegularFile: error = "not a regular file"; return kNotRegularFile;
    }
    walk.firstHeader = walk.headers.firstHeader();
    if (walk.firstHeader < 0) {
        error = "no LZH archive";
        walk = ArchiveWalk{};
        return -1;
    }
    return 0;
}

namespace {

// Where a walk is, and what it found so far.
struct WalkPlace {
    uint64_t position;
    size_t count = 0;
    std::vector<std::pair<uint64_t, uint64_t>> skipped;
};

// Walks on from `place` until the end, the damage, or `visit` returns false
// (true then, `place` at that member, which is not counted); at the end or
// the damage the walk's findings are set.
bool walkOn(ArchiveWalk& walk, WalkPlace& place, const MemberVisit& visit) {
    const MemberHeader& member = walk.headers.header();
    const uint64_t fileLength = walk.headers.fileLength();
    uint64_t& position = place.position;
    // The walk goes on at the next header found from `from` on, the bytes
    // from `damage` to it skipped.
    auto resume = [&](uint64_t damage, uint64_t from) {
        const int64_t found = walk.headers.headerAfterDamage(from);
        if (found < 0) return false;
        place.skipped.emplace_back(damage, uint64_t(found) - damage);
        position = uint64_t(found);
        return true;
    };
    bool stopped = false;
    for (;;) {
        HeaderStatus status = walk.headers.at(position);
        if (status == HeaderStatus::End) break;
        if (status != HeaderStatus::Ok) {
            if (resume(position, position + 1)) continue;
            stopped = true;
            break;
        }
        walk.sawNonAscii = walk.sawNonAscii || member.nonAsciiPath;
        const uint64_t next = member.nextPosition, data = member.dataPosition;
        if (!visit(member)) return true;
        ++place.count;
        // Data past the end is cut off, or its size is damaged; a header
        // that points back would loop.
        if (next > fileLength || next <= position) {
            if (resume(data, data)) continue;
            stopped = true;
            position = fileLength;
            break;
        }
        position = next;
    }
    walk.memberCount = place.count;
    walk.stoppedAtDamage = stopped;
    walk.damaged = stopped || !place.skipped.empty();
    walk.skipped = std::move(place.skipped);
    walk.endPosition = position;
    walk.walkedToEnd = true;
    return false;
}

}  // namespace

void walkMembers(ArchiveWalk& walk, const MemberVisit& visit) {
    WalkPlace place{uint64_t(walk.firstHeader), 0, {}};
    walkOn(walk, place, visit);
}

void walkMembersSettlingNames(ArchiveWalk& walk, const MemberVisit& needsNames, const MemberVisit& visit) {
    WalkPlace place{uint64_t(walk.firstHeader), 0, {}};
    bool unsettled = walk.namesUnsettled;
    const bool stopped = walkOn(walk, place, [&](const MemberHeader& member) {
        if (unsettled && needsNames(member)) return false;
        return visit(member);
    });
    if (!stopped || !walk.namesUnsettled) return;  // the end, or `visit` ended it
    settleNames(walk);
    // ASCII paths split alike in every encoding: the members visited stay
    // as they were, and the walk goes on at this one, read anew.
    unsettled = false;
    walkOn(walk, place, visit);
}

std::string memberPathOf(const MemberHeader& member) { return joinMemberPath(member.dirPath, member.name); }

void readNamesAs(ArchiveWalk& walk, bool raw, const NamesSetting& names) {
    if (raw) walk.nameEncoding.reset();
    else walk.nameEncoding = names.fixed.value_or(TextEncoding::Cp437);
    walk.namesUnsettled = !raw && !names.fixed;
    walk.headers.setPathBytes(walk.nameEncoding ? pathBytesOf(*walk.nameEncoding) : PathBytes::Single);
}

bool settleNames(ArchiveWalk& walk) {
    if (!walk.namesUnsettled) return false;
    walk.namesUnsettled = false;
    if (walk.walkedToEnd && !walk.sawNonAscii) return false;
    NameEncodingChoice choice;
    walkMembers(walk, [&](const MemberHeader& member) {
        choice.take(member);
        return true;
    });
    walk.settlingCount = walk.memberCount;
    // What the commands' own walks find is theirs to say.
    walk.memberCount = 0;
    walk.damaged = walk.stoppedAtDamage = false;
    walk.endPosition = 0;
    walk.skipped.clear();
    const TextEncoding encoding = choice.encoding();
    walk.nameEncoding = encoding;
    walk.headers.setPathBytes(pathBytesOf(encoding));
    return encoding != TextEncoding::Cp437;
}

std::string nameTextOf(std::string_view bytes, const ArchiveWalk& walk) {
    return walk.nameEncoding ? decodeNameToUtf8(bytes, *walk.nameEncoding) : std::string(bytes);
}

std::string memberTextOf(const MemberHeader& member, const ArchiveWalk& walk) {
    return nameTextOf(memberPathOf(member), walk);
}

// The zone's offset comes from the local clock, as mktime looks at the zone
// file again for every member.
time_t memberModificationTime(const MemberHeader& m) {
    if (m.hasUnixTime) return time_t(m.unixTime);
    std::tm t = tmOf(unpackDosDateTime(m.dosDate, m.dosTime));
    const time_t asUtc = timegm(&t);
    thread_local LocalClock clock;
    return asUtc - time_t(clock.utcOffsetOfWallClock(asUtc));
}
