#include "listing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/dosdate.h"
#include "catalogue/memberjson.h"
#include "catalogue/memberpath.h"
#include "lhastate.h"
#include "listrow.h"
#include "memberdecode.h"
#include "memberwalk.h"
#include "safepath.h"
#include "selection.h"
#include "platform/composition.h"
#include "platform/textcodec.h"

namespace {

// What x makes of the member: a MacLHA member that is MacBinary is its
// fork, known from the start of its data.
uint64_t extractedSize(const MemberHeader& m, const ArchiveWalk& walk) {
    if (std::optional<MacBinaryFork> fork = macBinaryForkOf(walk.headers.fd(), packedMemberOf(m)))
        return fork->length;
    return m.originalSize;
}

// The member's path as shown. One of printable ASCII reads alike in every
// encoding and is shown as it is: most archives' paths, taken without a
// decoding and two copies a row.
void appendShownPath(std::string& row, std::string& path, const MemberHeader& m, const ArchiveWalk& walk) {
    joinMemberPathInto(path, m.dirPath, m.name);
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            row += shownName(composedUtf8(nameTextOf(path, walk)));
            return;
        }
    }
    row += path;
}

// `row` and `path` are reused from row to row.
void printRow(std::string& row, std::string& path, const MemberHeader& m, uint64_t size, const ArchiveWalk& walk,
              bool verbose) {
    row.clear();
    appendListRow(row, m, size, verbose);
    appendShownPath(row, path, m, walk);
    row += '\n';
    // What an Amiga archiver stored after the name's NUL.
    if (verbose && !m.comment.empty()) {
        row.append(66, ' ');
        row += shownName(composedUtf8(nameTextOf(m.comment, walk)));
        row += '\n';
    }
    std::fwrite(row.data(), 1, row.size(), lha.out);
}

// A row read in one encoding as in any other: its path, and a comment
// that v shows, hold no byte above 0x7F (control bytes are shown alike).
bool rowNeedsNames(const MemberHeader& m, bool verbose) {
    return m.nonAsciiPath || (verbose && hasNonAscii(m.comment));
}

// The command's archive opened, its members chosen; every member is left
// to the listing's walk, which chooses the names' encoding only when a row
// needs it.
int openForListing(const LhaCommand& cmd, ArchiveWalk& walk, MemberChoice& choice) {
    if (!cmd.selectsAll) return openAndChoose(cmd, walk, choice);
    if (int status = openCommandArchive(cmd, walk)) return status;
    choice = MemberChoice{};
    choice.all = true;
    return 0;
}

}  // namespace

int listMembers(const LhaCommand& cmd) {
    if (cmd.json) return listMembersAsJson(cmd);
    ArchiveWalk walk;
    MemberChoice choice;
    if (int status = openForListing(cmd, walk, choice)) return status;
    bool verbose = cmd.verb == LhaVerb::ListVerbose;
    std::fprintf(lha.out, "  Original     Packed  Ratio    Date     Time    Method CRC  %sName\n",
                 verbose ? "L  OS " : "");
    std::fprintf(lha.out, "---------- ---------- ------ ---------- -------- ----- ---- %s------------\n",
                 verbose ? "- --- " : "");
    uint64_t original = 0, packed = 0;
    size_t count = 0;
    std::string row, path;
    const MemberVisit list = [&](const MemberHeader& member) {
        const uint64_t size = extractedSize(member, walk);
        printRow(row, path, member, size, walk, verbose);
        original = clampedSum(original, size);
        packed = clampedSum(packed, member.packedSize);
        ++count;
        return true;
    };
    if (choice.all)
        walkMembersSettlingNames(walk, [&](const MemberHeader& member) { return rowNeedsNames(member, verbose); }, list);
    else
        forEachChosen(walk, choice, list);
    std::fprintf(lha.out, "---------- ---------- ------ ---------- -------- ----- ---- %s------------\n",
                 verbose ? "- --- " : "");
    row.clear();
    appendListTotals(row, original, packed, count);
    std::fwrite(row.data(), 1, row.size(), lha.out);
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

}  // namespace

int listMembersAsJson(const LhaCommand& cmd) {
    ArchiveWalk walk;
    MemberChoice choice;
    {
        MessagesToStderr messages;
        if (int status = openAndChoose(cmd, walk, choice)) return status;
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
