#include "listing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "lhastate.h"
#include "listrow.h"
#include "memberdecode.h"
#include "memberwalk.h"
#include "safepath.h"
#include "selection.h"

namespace {

// What x makes of the member: a MacLHA member that is MacBinary is its
// fork, known from the start of its data.
uint64_t extractedSize(const MemberHeader& m, const ArchiveWalk& walk) {
    if (std::optional<MacBinaryFork> fork = macBinaryForkOf(walk.headers.fd(), packedMemberOf(m)))
        return fork->length;
    return m.originalSize;
}

void printRow(std::string& row, const MemberHeader& m, uint64_t size, const ArchiveWalk& walk, bool verbose) {
    row.clear();
    appendListRow(row, m, size, verbose);
    row += shownName(memberTextOf(m, walk));
    row += '\n';
    // What an Amiga archiver stored after the name's NUL.
    if (verbose && !m.comment.empty()) {
        row.append(66, ' ');
        row += shownName(nameTextOf(m.comment, walk));
        row += '\n';
    }
    std::fwrite(row.data(), 1, row.size(), lha.out);
}

}  // namespace

int listMembers(const LhaCommand& cmd) {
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
    std::string row;
    forEachChosen(walk, choice, [&](const MemberHeader& member) {
        const uint64_t size = extractedSize(member, walk);
        printRow(row, member, size, walk, verbose);
        original += size;
        packed += member.packedSize;
        ++count;
        return true;
    });
    std::fprintf(lha.out, "---------- ---------- ------ ---------- -------- ----- ---- %s------------\n",
                 verbose ? "- --- " : "");
    row.clear();
    appendListTotals(row, original, packed, count);
    std::fwrite(row.data(), 1, row.size(), lha.out);
    reportDamage(cmd, walk);
    if (count == 0 && choice.missing == 0 && !cmd.selectsAll) return kStatusUsage;
    return walk.damaged || choice.missing ? kStatusSomeFailed : kStatusDone;
}
