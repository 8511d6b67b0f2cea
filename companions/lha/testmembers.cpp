#include "testmembers.h"

#include <cstdio>
#include <string>

#include "lhastate.h"
#include "memberdecode.h"
#include "memberwalk.h"
#include "safepath.h"
#include "selection.h"

namespace {

// A directory or link entry has no data to decode.
bool hasData(const MemberHeader& member) { return !member.isDirectory; }

// True when the member decoded whole and right.
bool testOne(ArchiveWalk& walk, const MemberHeader& member) {
    std::string shown = shownName(memberPathOf(member));
    Decoded outcome =
        hasData(member) ? decodeMember(walk, member, [](const uint8_t*, size_t) { return true; }) : Decoded::Good;
    if (outcome == Decoded::Good) std::fprintf(lha.out, "Tested   %s\n", shown.c_str());
    else std::fprintf(lha.out, "Failed   %s: %s\n", shown.c_str(), decodedWhy(outcome, member).c_str());
    return outcome == Decoded::Good;
}

}  // namespace

int testMembers(const LhaCommand& cmd) {
    ArchiveWalk walk;
    if (int status = openCommandArchive(cmd, walk)) return status;
    MemberChoice choice;
    if (int status = selectMembers(cmd, walk, choice)) return status;
    size_t tested = 0, bad = 0;
    forEachChosen(walk, choice, [&](const MemberHeader& member) {
        ++tested;
        if (!testOne(walk, member)) ++bad;
        return true;
    });
    const char* plural = tested == 1 ? "" : "s";
    if (bad == 0) std::fprintf(lha.out, "LHA: %zu member%s tested, all good\n", tested, plural);
    else std::fprintf(lha.out, "LHA: %zu member%s tested, %zu bad\n", tested, plural, bad);
    reportDamage(cmd, walk);
    if (tested == 0 && choice.missing == 0 && !cmd.selectsAll) return kStatusUsage;
    return bad || walk.damaged || choice.missing ? kStatusSomeFailed : kStatusDone;
}
