#include "selection.h"

#include <cinttypes>
#include <cstdio>

#include "lhastate.h"
#include "patterns.h"
#include "safepath.h"

int selectMembers(const LhaCommand& cmd, const ArchiveWalk& walk, std::vector<bool>& chosen) {
    chosen.assign(walk.members.size(), cmd.selectsAll);
    if (cmd.selectsAll) return int(walk.members.size());
    int count = 0;
    for (const std::string& pattern : cmd.patterns) {
        // The browser names one member by its exact path. Should that path
        // hold '*' or '?', differ from another only in case, or be a bare
        // name that other directories hold too, DOS matching would take
        // those others as well, and d would delete them.
        bool literal = false;
        for (const MemberHeader& m : walk.members) literal = literal || normalizePattern(memberPathOf(m)) == pattern;
        bool matched = false;
        for (size_t i = 0; i < walk.members.size(); ++i) {
            const MemberHeader& m = walk.members[i];
            bool hit = literal ? normalizePattern(memberPathOf(m)) == pattern : matchMember(pattern, m.dirPath, m.name);
            if (!hit) continue;
            matched = true;
            if (!chosen[i]) ++count;
            chosen[i] = true;
        }
        if (!matched) std::fprintf(lha.out, "No member matches %s\n", shownName(pattern).c_str());
    }
    return count;
}

void reportDamage(const LhaCommand& cmd, const ArchiveWalk& walk) {
    if (!walk.damaged) return;
    std::fprintf(lha.out, "LHA: %s: damaged header at offset %" PRIu64 ", after %zu members\n",
                 shownName(cmd.archive).c_str(), walk.endPosition, walk.members.size());
}
