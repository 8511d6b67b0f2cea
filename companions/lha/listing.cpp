#include "listing.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/dosdate.h"
#include "catalogue/memberjson.h"
#include "lhastate.h"
#include "memberdecode.h"
#include "memberwalk.h"
#include "safepath.h"
#include "selection.h"

namespace {

std::string ratio(uint64_t packed, uint64_t original) {
    char text[16];
    if (original == 0) return "  ****";
    std::snprintf(text, sizeof text, "%5.1f%%", 100.0 * double(packed) / double(original));
    return text;
}

// What x makes of the member: a MacLHA member that is MacBinary is its
// fork, known from the start of its data.
uint64_t extractedSize(const MemberHeader& m, const ArchiveWalk& walk) {
    if (std::optional<MacBinaryFork> fork = macBinaryForkOf(walk.headers.fd(), packedMemberOf(m)))
        return fork->length;
    return m.originalSize;
}

void printRow(const MemberHeader& m, uint64_t size, const ArchiveWalk& walk, bool verbose) {
    const DosDateTime t = unpackDosDateTime(m.dosDate, m.dosTime);
    std::fprintf(lha.out, "%10" PRIu64 " %10" PRIu64 " %s %04u-%02u-%02u %02u:%02u:%02u %-5.5s %04X ", size,
                 m.packedSize, ratio(m.packedSize, size).c_str(), t.year, t.month, t.day, t.hour, t.minute, t.second,
                 m.method, unsigned(m.crc));
    if (verbose) std::fprintf(lha.out, "%u %3u ", unsigned(m.level), unsigned(m.osId));
    std::fprintf(lha.out, "%s\n", shownName(memberTextOf(m, walk)).c_str());
    // What an Amiga archiver stored after the name's NUL.
    if (verbose && !m.comment.empty())
        std::fprintf(lha.out, "%66s%s\n", "", shownName(nameTextOf(m.comment, walk)).c_str());
}

}  // namespace

int listMembers(const LhaCommand& cmd) {
    if (cmd.json) return listMembersAsJson(cmd);
    ArchiveWalk walk;
    if (int status = openCommandArchive(cmd, walk)) return status;
    MemberChoice choice;
    if (int status = selectMembers(cmd, walk, choice)) return status;
    bool verbose = cmd.verb == LhaVerb::ListVerbose;
    std::fprintf(lha.out, "  Original     Packed  Ratio    Date     Time    Method CRC  %sName\n",
                 verbose ? "L  OS " : "");
    std::fprintf(lha.out, "---------- ---------- ------ ---------- -------- ----- ---- %s------------\n",
                 verbose ? "- --- " : "");
    uint64_t original = 0, packed = 0;
    size_t count = 0;
    forEachChosen(walk, choice, [&](const MemberHeader& member) {
        const uint64_t size = extractedSize(member, walk);
        printRow(member, size, walk, verbose);
        original += size;
        packed += member.packedSize;
        ++count;
        return true;
    });
    std::fprintf(lha.out, "---------- ---------- ------ ---------- -------- ----- ---- %s------------\n",
                 verbose ? "- --- " : "");
    std::fprintf(lha.out, "%10" PRIu64 " %10" PRIu64 " %s %zu member%s\n", original, packed,
                 ratio(packed, original).c_str(), count, count == 1 ? "" : "s");
    reportDamage(cmd, walk);
    if (count == 0 && choice.missing == 0 && !cmd.selectsAll) return kStatusUsage;
    return walk.damaged || choice.missing ? kStatusSomeFailed : kStatusDone;
}

namespace {

// lha.out carries the JSON lines alone, so that they parse: what LHA says
// beside them (a FILE that matched nothing, the damage) goes to standard
// error while this lives.
class MessagesToStderr {
public:
    MessagesToStderr() : lines_(lha.out) { lha.out = stderr; }
    ~MessagesToStderr() { lha.out = lines_; }
    MessagesToStderr(const MessagesToStderr&) = delete;
    MessagesToStderr& operator=(const MessagesToStderr&) = delete;

private:
    FILE* lines_;
};

std::vector<std::string> damageTexts(const ArchiveWalk& walk) {
    std::vector<std::string> texts;
    for (const auto& [offset, length] : walk.skipped) texts.push_back(skippedDamageText(offset, length));
    if (walk.stoppedAtDamage)
        texts.push_back("damaged header at offset " + std::to_string(walk.endPosition) + ", after " +
                        std::to_string(walk.memberCount) + " members");
    return texts;
}

}  // namespace

int listMembersAsJson(const LhaCommand& cmd) {
    ArchiveWalk walk;
    MemberChoice choice;
    {
        MessagesToStderr messages;
        if (int status = openCommandArchive(cmd, walk)) return status;
        if (int status = selectMembers(cmd, walk, choice)) return status;
    }
    JsonTotals totals;
    totals.names = walk.nameEncoding;
    forEachChosen(walk, choice, [&](const MemberHeader& member) {
        const uint64_t size = extractedSize(member, walk);
        std::fputs(memberJsonLine(member, totals.names, size).c_str(), lha.out);
        totals.add(size, member.packedSize);
        return true;
    });
    totals.whole = !walk.damaged;
    totals.damage = damageTexts(walk);
    std::fputs(totalsJsonLine(totals).c_str(), lha.out);
    MessagesToStderr messages;
    reportDamage(cmd, walk);
    if (totals.members == 0 && choice.missing == 0 && !cmd.selectsAll) return kStatusUsage;
    return walk.damaged || choice.missing ? kStatusSomeFailed : kStatusDone;
}
