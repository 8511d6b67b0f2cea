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
        bool matched = false;
        for (size_t i = 0; i < walk.members.size(); ++i) {
            if (!matchMember(pattern, walk.members[i].dirPath, walk.members[i].name)) continue;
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
