#include "selection.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lhastate.h"
#include "memberlistfile.h"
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

// Built on first use: a command that names its members by a member list
// alone looks nothing up by name.
class LazyIndex {
public:
    explicit LazyIndex(const ArchiveWalk& walk) : walk_(walk) {}
    const MemberIndex& get() {
        if (!index_) index_ = indexMembers(walk_);
        return *index_;
    }

private:
    const ArchiveWalk& walk_;
    std::optional<MemberIndex> index_;
};

void choose(MemberChoice& choice, size_t i) {
    if (!choice.chosen[i]) ++choice.count;
    choice.chosen[i] = true;
}

void choosePattern(const std::string& pattern, const ArchiveWalk& walk, LazyIndex& index, MemberChoice& choice) {
    Hits hits = membersMatching(pattern, walk, index.get());
    if (hits.empty()) std::fprintf(lha.out, "No member matches %s\n", shownName(pattern).c_str());
    for (size_t i : hits) choose(choice, i);
}

void chooseListed(const std::vector<MemberRef>& refs, const ArchiveWalk& walk, MemberChoice& choice) {
    std::vector<size_t> found = findListedMembers(refs, walk);
    for (size_t k = 0; k < refs.size(); ++k) {
        if (found[k] != kNoMember) {
            choose(choice, found[k]);
            continue;
        }
        std::fprintf(lha.out, "LHA: no member %s at offset %" PRIu64 "; the archive has changed\n",
                     shownName(refs[k].path).c_str(), refs[k].position);
        ++choice.missing;
    }
}

// "@NAME": a member list the browser wrote, else the member of that very
// path (a member the browser names must not make LHA read some other
// file), else a list file typed by a user. 0, or kStatusUsage.
int chooseByListWord(const std::string& word, const ArchiveWalk& walk, LazyIndex& index, MemberChoice& choice) {
    const std::string path = word.substr(1);
    std::vector<MemberRef> refs;
    switch (readMemberList(path, refs)) {
        case MemberListRead::Read: chooseListed(refs, walk, choice); return 0;
        case MemberListRead::Malformed:
            std::fprintf(lha.out, "LHA: list file %s: not a valid member list\n", shownName(path).c_str());
            return kStatusUsage;
        case MemberListRead::Unreadable:
            std::fprintf(lha.out, "LHA: cannot read list file %s\n", shownName(path).c_str());
            return kStatusUsage;
        case MemberListRead::NotMemberList: break;
    }
    std::string asMember = normalizePattern(word);
    if (auto found = index.get().exact.find(asMember); found != index.get().exact.end()) {
        for (size_t i : found->second) choose(choice, i);
        return 0;
    }
    std::vector<std::string> listed;
    if (readListFile(path.c_str(), listed) != 0) {
        std::fprintf(lha.out, "LHA: cannot read list file %s\n", shownName(path).c_str());
        return kStatusUsage;
    }
    for (const std::string& entry : listed) {
        std::string pattern = normalizePattern(entry);
        if (!pattern.empty()) choosePattern(pattern, walk, index, choice);
    }
    return 0;
}

}  // namespace

int selectMembers(const LhaCommand& cmd, const ArchiveWalk& walk, MemberChoice& choice) {
    choice = MemberChoice{};
    choice.chosen.assign(walk.members.size(), cmd.selectsAll);
    if (cmd.selectsAll) {
        choice.count = walk.members.size();
        return 0;
    }
    LazyIndex index(walk);
    for (const std::string& pattern : cmd.patterns) choosePattern(pattern, walk, index, choice);
    for (const std::string& word : cmd.listWords)
        if (int status = chooseByListWord(word, walk, index, choice)) return status;
    return 0;
}

void reportDamage(const LhaCommand& cmd, const ArchiveWalk& walk) {
    if (!walk.damaged) return;
    std::fprintf(lha.out, "LHA: %s: damaged header at offset %" PRIu64 ", after %zu members\n",
                 shownName(cmd.archive).c_str(), walk.endPosition, walk.members.size());
}

int openCommandArchive(const LhaCommand& cmd, ArchiveWalk& walk) {
    std::string error;
    int result = openArchive(cmd.archive.c_str(), walk, error);
    if (result == 0) return kStatusDone;
    std::fprintf(lha.out, "LHA: %s: %s\n", shownName(cmd.archive).c_str(), error.c_str());
    return result == kNotRegularFile ? kStatusSomeFailed : kStatusUsage;
}
