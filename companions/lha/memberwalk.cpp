#include "memberwalk.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalogue/dosdate.h"
#include "catalogue/memberpath.h"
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

void walkMembers(ArchiveWalk& walk, const MemberVisit& visit) {
    const MemberHeader& member = walk.headers.header();
    const uint64_t fileLength = walk.headers.fileLength();
    uint64_t position = uint64_t(walk.firstHeader);
    size_t count = 0;
    bool damaged;
    for (;;) {
        HeaderStatus status = walk.headers.at(position);
        // A header that points back would loop.
        if (status != HeaderStatus::Ok || member.nextPosition <= position) {
            damaged = status != HeaderStatus::End;
            break;
        }
        ++count;
        walk.sawNonAscii = walk.sawNonAscii || member.nonAsciiPath;
        const uint64_t next = member.nextPosition;
        if (!visit(member)) return;
        if (next > fileLength) {  // the data is cut off
            damaged = true;
            position = fileLength;
            break;
        }
        position = next;
    }
    walk.memberCount = count;
    walk.damaged = damaged;
    walk.endPosition = position;
    walk.walkedToEnd = true;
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
    // What the commands' own walks find is theirs to say.
    walk.memberCount = 0;
    walk.damaged = false;
    walk.endPosition = 0;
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

// Converted through localtime_r, as mktime looks at the zone file again for
// every member.
time_t memberModificationTime(const MemberHeader& m) {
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
