#include "selection.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "lhastate.h"
#include "patterns.h"
#include "safepath.h"

namespace {

using Hits = std::vector<size_t>;

// Every member under its exact path, and under the keys DOS matching
// compares plain names with, so that a list of thousands of marked members
// costs a lookup each rather than a pass over the archive.
struct MemberIndex {
    std::unordered_map<std::string, Hits> exact, upperPath, upperLeaf;
};

MemberIndex indexMembers(const ArchiveWalk& walk) {
    MemberIndex index;
    for (size_t i = 0; i < walk.members.size(); ++i) {
        const MemberHeader& m = walk.members[i];
        index.exact[normalizePattern(memberPathOf(m))].push_back(i);
        std::string path = upperAscii(memberMatchPath(m.dirPath, m.name));
        size_t sep = path.rfind('\\');
        index.upperLeaf[sep == std::string::npos ? path : path.substr(sep + 1)].push_back(i);
        index.upperPath[std::move(path)].push_back(i);
    }
    return index;
}

// The browser names one member by its exact path. Should that path hold
// '*' or '?', differ from another only in case, or be a bare name that
// other directories hold too, DOS matching would take those others as
// well, and d would delete them: an exact path names its members alone.
Hits membersMatching(const std::string& pattern, const ArchiveWalk& walk, const MemberIndex& index) {
    if (auto found = index.exact.find(pattern); found != index.exact.end()) return found->second;
    if (needsScan(pattern)) {
        Hits hits;
        for (size_t i = 0; i < walk.members.size(); ++i)
            if (matchMember(pattern, walk.members[i].dirPath, walk.members[i].name)) hits.push_back(i);
        return hits;
    }
    const auto& keys = pattern.find('\\') != std::string::npos ? index.upperPath : index.upperLeaf;
    auto found = keys.find(upperAscii(pattern));
    return found == keys.end() ? Hits{} : found->second;
}

// "@NAME" is a list file unless a member has that very path: a member the
// browser names must not make LHA read some other file.
int expandListFiles(const LhaCommand& cmd, const MemberIndex& index, std::vector<std::string>& patterns) {
    patterns = cmd.patterns;
    for (const std::string& word : cmd.listWords) {
        std::string asMember = normalizePattern(word);
        if (index.exact.count(asMember)) {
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
    MemberIndex index = indexMembers(walk);
    std::vector<std::string> patterns;
    if (expandListFiles(cmd, index, patterns) != 0) return -1;
    int count = 0;
    for (const std::string& pattern : patterns) {
        Hits hits = membersMatching(pattern, walk, index);
        if (hits.empty()) std::fprintf(lha.out, "No member matches %s\n", shownName(pattern).c_str());
        for (size_t i : hits) {
            if (!chosen[i]) ++count;
            chosen[i] = true;
        }
    }
    return count;
}

void reportDamage(const LhaCommand& cmd, const ArchiveWalk& walk) {
    if (!walk.damaged) return;
    std::fprintf(lha.out, "LHA: %s: damaged header at offset %" PRIu64 ", after %zu members\n",
                 shownName(cmd.archive).c_str(), walk.endPosition, walk.members.size());
}

bool openCommandArchive(const LhaCommand& cmd, ArchiveWalk& walk) {
    std::string error;
    if (openArchive(cmd.archive.c_str(), walk, error) == 0) return true;
    std::fprintf(lha.out, "LHA: %s: %s\n", shownName(cmd.archive).c_str(), error.c_str());
    return false;
}
