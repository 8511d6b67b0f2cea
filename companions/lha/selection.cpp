#include "selection.h"

#include <cinttypes>
#include <cstdio>

#include "lhastate.h"
#include "patterns.h"
#include "safepath.h"

namespace {

bool isMemberPath(const ArchiveWalk& walk, const std::string& pattern) {
    for (const MemberHeader& m : walk.members)
        if (normalizePattern(memberPathOf(m)) == pattern) return true;
    return false;
}

// "@NAME" is a list file unless a member has that very path: a member the
// browser names must not make LHA read some other file.
int expandListFiles(const LhaCommand& cmd, const ArchiveWalk& walk, std::vector<std::string>& patterns) {
    patterns = cmd.patterns;
    for (const std::string& word : cmd.listWords) {
        std::string asMember = normalizePattern(word);
        if (isMemberPath(walk, asMember)) {
            patterns.push_back(asMember);
            continue;
        }
        std::vector<std::string> listed;
        if (readListFile(word.c_str() + 1, listed) != 0) {
            std::fprintf(lha.out, "LHA: cannot read list file %s\n", shownName(word.substr(1)).c_str());
            return -1;
        }
        for (const std::string& path : listed) {
            std::string pattern = normalizePattern(path);
            if (!pattern.empty()) patterns.push_back(pattern);
        }
    }
    return 0;
}

}  // namespace

int selectMembers(const LhaCommand& cmd, const ArchiveWalk& walk, std::vector<bool>& chosen) {
    chosen.assign(walk.members.size(), cmd.selectsAll);
    if (cmd.selectsAll) return int(walk.members.size());
    std::vector<std::string> patterns;
    if (expandListFiles(cmd, walk, patterns) != 0) return -1;
    int count = 0;
    for (const std::string& pattern : patterns) {
        // The browser names one member by its exact path. Should that path
        // hold '*' or '?', differ from another only in case, or be a bare
        // name that other directories hold too, DOS matching would take
        // those others as well, and d would delete them.
        bool literal = isMemberPath(walk, pattern);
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
