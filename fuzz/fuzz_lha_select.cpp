// LHA's choice of members from an "@LISTFILE": the member-list parser, the
// offset-and-path matcher and the plain list file with DOS matching, on
// arbitrary archives and lists. What selectMembers chooses is compared with
// a plain scan of the walk: a member list chooses exactly the members at its
// offsets with its paths and counts the rest as missing; a plain list
// chooses, for each entry, the members of that exact path or else those
// that DOS matching takes, so the name index agrees with the matcher.
//
// The first byte picks the list: odd, the bytes up to the first 0xFE are
// the list file as it is; even, a member list is written from the walk,
// one entry per member whose bit is set in those bytes, some offsets and
// paths spoiled by them too. The bytes after the 0xFE are the archive.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/memberlist.h"
#include "lhastate.h"
#include "memberwalk.h"
#include "patterns.h"
#include "selection.h"

namespace {

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "fuzz_lha_select: %s\n", why);
    std::abort();
}

using Members = std::vector<MemberHeader>;

// A memory file holding `bytes`, named by its /proc path.
struct MemoryFile {
    int fd;
    std::string path;
};

MemoryFile memoryFile(const char* name, const std::string& bytes) {
    static int files[2] = {memfd_create("fuzz_lha_archive", 0), memfd_create("fuzz_lha_list", 0)};
    int fd = files[std::strcmp(name, "list") == 0];
    if (fd < 0 || ftruncate(fd, 0) != 0) fail("no memory file");
    if (pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) fail("cannot fill the memory file");
    return {fd, "/proc/self/fd/" + std::to_string(fd)};
}

// The member list the browser would write for the members picked by the
// bits of `picks`; a pick byte whose top bits are set spoils its entry.
std::string listFromWalk(const Members& members, const std::string& picks) {
    std::string text(kMemberListMagic);
    for (size_t i = 0; i < members.size() && i / 8 < picks.size(); ++i) {
        uint8_t pick = uint8_t(picks[i / 8]);
        if (!(pick & (1u << (i % 8)))) continue;
        uint64_t position = members[i].position;
        std::string path = memberPathOf(members[i]);
        if ((pick & 0xC0) == 0x40) position += pick & 7;
        if ((pick & 0xC0) == 0x80 && !path.empty()) path[path.size() / 2] ^= 0x20;
        text += memberListLine(position, path);
    }
    return text;
}

// The chosen members, each once and in archive order, are those flagged.
void checkChoice(const Members& members, const MemberChoice& got, const std::vector<bool>& want, size_t missing) {
    std::vector<uint64_t> wanted, chosen;
    for (size_t i = 0; i < members.size(); ++i)
        if (want[i]) wanted.push_back(members[i].position);
    for (const ChosenMember& c : got.members) chosen.push_back(c.position);
    if (chosen != wanted) fail("chose other members than the scan");
    for (const ChosenMember& c : got.members) {
        size_t i = 0;
        while (members[i].position != c.position) ++i;
        if (c.nextPosition != members[i].nextPosition) fail("a chosen member's extent differs from the walk's");
    }
    if (got.missing != missing) fail("missing entries miscounted");
}

void checkMemberList(const Members& members, const std::vector<MemberRef>& refs, const MemberChoice& got) {
    std::vector<bool> want(members.size(), false);
    size_t missing = 0;
    for (const MemberRef& ref : refs) {
        bool found = false;
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].position != ref.position || memberPathOf(members[i]) != ref.path) continue;
            want[i] = found = true;
        }
        missing += !found;
    }
    checkChoice(members, got, want, missing);
}

void choose(const Members& members, const std::string& pattern, std::vector<bool>& want) {
    std::vector<size_t> exact;
    for (size_t i = 0; i < members.size(); ++i)
        if (normalizePattern(memberPathOf(members[i])) == pattern) exact.push_back(i);
    for (size_t i : exact) want[i] = true;
    if (!exact.empty()) return;
    for (size_t i = 0; i < members.size(); ++i)
        if (matchMember(pattern, members[i].dirPath, members[i].name)) want[i] = true;
}

void checkPlainList(const Members& members, const std::string& word, const MemberChoice& got) {
    std::vector<bool> want(members.size(), false);
    std::string asMember = normalizePattern(word);
    bool isMember = false;
    for (size_t i = 0; i < members.size(); ++i)
        if (normalizePattern(memberPathOf(members[i])) == asMember) want[i] = isMember = true;
    if (!isMember) {
        std::vector<std::string> listed;
        if (readListFile(word.c_str() + 1, listed) != 0) fail("cannot read the list again");
        for (const std::string& entry : listed)
            if (std::string pattern = normalizePattern(entry); !pattern.empty()) choose(members, pattern, want);
    }
    checkChoice(members, got, want, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* quiet = std::fopen("/dev/null", "w");
    if (size < 1) return 0;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t cut = input.find('\xFE');
    std::string listPart = input.substr(0, cut), archivePart = cut == std::string::npos ? "" : input.substr(cut + 1);

    MemoryFile archive = memoryFile("archive", archivePart);
    ArchiveWalk walk;
    std::string error;
    if (openArchive(archive.path.c_str(), walk, error) != 0) return 0;
    Members members;
    walkMembers(walk, [&](const MemberHeader& m) {
        members.push_back(m);
        return true;
    });
    std::string text = data[0] & 1 ? listPart : listFromWalk(members, listPart);
    MemoryFile list = memoryFile("list", text);

    resetLhaState();
    lha.out = quiet;
    const std::string word = "@" + list.path;
    LhaCommand cmd{LhaVerb::List, archive.path, {}, {}, {word}, false, false};
    MemberChoice got;
    int status = selectMembers(cmd, walk, got);

    auto refs = parseMemberList(text);
    if (isMemberList(text) && !refs) {
        if (status != kStatusUsage || !got.members.empty()) fail("a malformed member list was acted on");
    } else if (status != 0) {
        fail("a readable list was refused");
    } else if (refs) {
        checkMemberList(members, *refs, got);
    } else {
        checkPlainList(members, word, got);
    }
    // Every member the walk found can be named: its line reads back as it was.
    for (const MemberHeader& m : members) {
        std::string path = memberPathOf(m);
        auto back = parseMemberList(std::string(kMemberListMagic) + memberListLine(m.position, path));
        if (path.empty() ? bool(back) : !back || back->size() != 1 || (*back)[0].path != path ||
                                             (*back)[0].position != m.position)
            fail("a member's line does not read back");
    }
    return 0;
}
