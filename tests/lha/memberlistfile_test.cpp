// Member lists as the browser writes them: each entry acts on the member at
// its offset with its exact path, whatever bytes the name holds, and on
// nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/memberlist.h"
#include "lhatestkit.h"
#include "memberwalk.h"
#include "support/lzhwriter.h"

namespace {

using namespace std::string_literals;
using Paths = std::vector<std::string>;

// The position of an entry in kHostile is its identity for the whole fixture: hostileArchive
// writes the members in that order, dataOf(i) is the data of member i, and memberBytes[i] and
// refs[i] describe it.
struct HostileMember {
    int level;
    std::string dir, name;
    std::string landsAs;  // the file e makes of it
};

// The tests below pick members by index (11 is "--help", 12 is "-m"), so a new entry belongs at
// the end; one put in the middle shifts the members they mean.
const HostileMember kHostile[] = {
    {1, "", "KEEP1.TXT", "KEEP1.TXT"},
    {1, "", "keep1.txt", "keep1.txt"},                 // differs only in case
    {0, "", "KEEP1.TXT\0junk"s, "KEEP1.TXT"},          // an Amiga comment after the NUL
    {2, "docs", "KEEP1.TXT", "KEEP1.TXT"},
    {1, "", "docs\xFFKEEP1.TXT", "KEEP1.TXT"},          // 0xFF separator: the same path as the one before
    {1, "", "-\r*.*", "-\r*.*"},
    {1, "", "X\" \"KEEP1.TXT", "X\" \"KEEP1.TXT"},
    {2, "", "EVIL\n*.*", "EVIL\n*.*"},
    {1, "", "a b\tc\x01\x1b[7m", "a b\tc\x01\x1b[7m"},
    {3, "", "FILE?.TXT", "FILE?.TXT"},
    {1, "", "*", "*"},
    {1, "", "--help", "--help"},
    {0, "", "-m", "-m"},
    {1, "", "@KEEP1.TXT", "@KEEP1.TXT"},
    {2, "..", "UP.TXT", "UP.TXT"},
    {2, "a/./b", "DOT.TXT", "DOT.TXT"},
    {1, "", "100%", "100%"},
    {1, "", "\x82\xa0.TXT", "\xE3\x81\x82.TXT"},  // Shift-JIS, named on disk in UTF-8
};

// memberBytes and refs run parallel to kHostile; bytes also has the end mark, which belongs to no
// member.
struct HostileArchive {
    std::string bytes;
    std::vector<std::string> memberBytes;  // header and data of each
    std::vector<MemberRef> refs;           // what the browser would write for each
};

// Members 0, 2, 3 and 4 all land as KEEP1.TXT, so only data that differs by index shows which of
// them was extracted.
std::string dataOf(size_t i) { return "data of member " + std::to_string(i) + "\n"; }

// Writes the archive to `path`, then reads it back with the program's own walk, so that the
// writer's layout and the reader's offsets are checked against each other before a test relies on
// them. It returns a value, which rules out ASSERT_ macros: a failed check is reported and the
// function goes on.
HostileArchive hostileArchive(const std::string& path) {
    std::vector<LzhMember> members;
    for (size_t i = 0; i < std::size(kHostile); ++i) {
        LzhMember m;
        m.level = kHostile[i].level;
        m.dir = kHostile[i].dir;
        m.name = kHostile[i].name;
        m.data = dataOf(i);
        members.push_back(m);
    }
    HostileArchive out;
    std::vector<LzhMemberLayout> layout;
    out.bytes = lzhArchive(members, {}, &layout);
    EXPECT_TRUE(writeBytes(path, out.bytes));
    ArchiveWalk walk;
    std::string error;
    EXPECT_EQ(openArchive(path.c_str(), walk, error), 0) << error;
    std::vector<MemberHeader> walked = walkedMembers(walk);
    EXPECT_EQ(walked.size(), layout.size());
    // Bounded by both sizes, so a walk that stops early fails the check above instead of reading
    // past the end of `walked`.
    for (size_t i = 0; i < layout.size() && i < walked.size(); ++i) {
        EXPECT_EQ(walked[i].position, layout[i].headerStart);
        out.memberBytes.push_back(out.bytes.substr(layout[i].headerStart, layout[i].end - layout[i].headerStart));
        // The path is the one the walk gives, not dir and name joined here, since an entry must
        // match it exactly.
        out.refs.push_back({layout[i].headerStart, memberPathOf(walked[i])});
    }
    return out;
}

// Line format and escaping come from memberListLine, so the tests hold no second copy of them;
// empty `refs` give the magic alone.
std::string listText(const std::vector<MemberRef>& refs) {
    std::string text(kMemberListMagic);
    for (const MemberRef& ref : refs) text += memberListLine(ref.position, ref.path);
    return text;
}

// The bytes expected after a delete: the slices not in `gone`, unchanged and in archive order.
// `gone` holds indexes, whose order does not matter.
std::string without(const HostileArchive& arc, const std::vector<size_t>& gone) {
    std::string out;
    for (size_t i = 0; i < arc.memberBytes.size(); ++i)
        if (std::find(gone.begin(), gone.end(), i) == gone.end()) out += arc.memberBytes[i];
    // The slices stop at the last member's end, so the zero byte that ends the archive is added
    // here.
    return out + '\0';
}

class LhaMemberList : public ::testing::Test {
protected:
    void SetUp() override { arc = hostileArchive(path); }
    // The list file holding `refs`, as an "@" word.
    std::string listWord(const std::vector<MemberRef>& refs) {
        // Each call overwrites the same file, so only the word from the latest call is good.
        writeFile(dir / "members", listText(refs));
        return "@" + dir.path + "/members";
    }
    // `dir` must stay declared before `path`, which is initialised from it.
    TempDir dir;
    std::string path = dir / "hostile.lzh";
    HostileArchive arc;
};

TEST_F(LhaMemberList, DeleteTakesThatOneMemberAlone) {
    for (size_t i = 0; i < arc.refs.size(); ++i) {
        SCOPED_TRACE("member " + std::to_string(i));
        // The pass before removed a member, and the offsets in arc.refs hold only for the full
        // archive.
        ASSERT_TRUE(writeBytes(path, arc.bytes));
        LhaRun run = runLha({"d", path, listWord({arc.refs[i]})});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(readFile(path), without(arc, {i})) << run.output;
        // Nothing else may remain beside the archive, such as a working copy.
        EXPECT_EQ(filesBelow(dir.path), (Paths{"hostile.lzh", "members"}));
    }
}

TEST_F(LhaMemberList, ExtractTakesThatOneMemberAlone) {
    for (size_t i = 0; i < arc.refs.size(); ++i) {
        SCOPED_TRACE("member " + std::to_string(i));
        // A fresh directory for each pass, as several members land under the same name.
        TempDir out;
        LhaRun run = runLha({"e", path, out.path + "/", listWord({arc.refs[i]})});
        EXPECT_EQ(run.status, 0) << run.output;
        // The exact list also shows that e drops directories: member 14, stored under "..", lands
        // as plain UP.TXT inside `out`.
        EXPECT_EQ(filesBelow(out.path), Paths{kHostile[i].landsAs}) << run.output;
        EXPECT_EQ(readFile(out / kHostile[i].landsAs), dataOf(i));
        LhaRun list = runLha({"l", path, listWord({arc.refs[i]})});
        EXPECT_EQ(list.status, 0) << list.output;
        // The leading blank keeps a count such as 11 from matching, and the line end keeps out
        // "members".
        EXPECT_NE(list.output.find(" 1 member\n"), std::string::npos) << list.output;
    }
}

TEST_F(LhaMemberList, MarkedMembersGoTogetherAndNothingElse) {
    // Taken as a pattern, member 10's "*" would match far more than itself; members 1, 3 and 4,
    // whose names resemble member 0's, must survive.
    const std::vector<size_t> marked = {0, 2, 5, 7, 10, 14};
    std::vector<MemberRef> refs;
    for (size_t i : marked) refs.push_back(arc.refs[i]);
    // It follows member 14's entry, so the list is out of offset order too.
    refs.push_back(arc.refs[2]);  // twice is once
    LhaRun run = runLha({"d", path, listWord(refs)});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readFile(path), without(arc, marked)) << run.output;
}

// An entry whose offset no longer holds a member of that exact path.
struct StaleCase {
    const char* what;
    // A function, because the offsets are known only once the fixture has built its archive.
    MemberRef (*spoil)(const HostileArchive&);
};

// Paths 0 and 1 differ only in case, so the second case also fails a case-blind comparison.
const StaleCase kStaleCases[] = {
    {"offset inside a member", [](const HostileArchive& a) { return MemberRef{a.refs[3].position + 1, a.refs[3].path}; }},
    {"path of another member", [](const HostileArchive& a) { return MemberRef{a.refs[0].position, a.refs[1].path}; }},
    {"the name without its comment's NUL",
     [](const HostileArchive& a) { return MemberRef{a.refs[2].position, "KEEP1.TXT\0junk"s}; }},
    {"past the end", [](const HostileArchive& a) { return MemberRef{a.bytes.size() + 100, a.refs[0].path}; }},
};

TEST_F(LhaMemberList, DeleteWithAStaleEntryDeletesNothing) {
    for (const StaleCase& c : kStaleCases) {
        SCOPED_TRACE(c.what);
        // The good entry comes first: it must not take effect before the stale one is found. No
        // restore is needed between cases, as each must leave the archive as it was.
        LhaRun run = runLha({"d", path, listWord({arc.refs[4], c.spoil(arc)})});
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(readFile(path), arc.bytes);
        EXPECT_NE(run.output.find("; the archive has changed\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("nothing deleted"), std::string::npos) << run.output;
        EXPECT_EQ(filesBelow(dir.path), (Paths{"hostile.lzh", "members"}));
    }
}

TEST_F(LhaMemberList, ExtractWithAStaleEntryDoesTheRestAndFails) {
    for (const StaleCase& c : kStaleCases) {
        SCOPED_TRACE(c.what);
        TempDir out;
        MemberRef stale = c.spoil(arc);
        // Here the stale entry comes first, so the good one after it shows that extraction carries
        // on; the status is 1, where d gives 2.
        LhaRun run = runLha({"x", path, out.path + "/", listWord({stale, arc.refs[11]})});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(filesBelow(out.path), Paths{"--help"}) << run.output;
        EXPECT_NE(run.output.find("at offset " + std::to_string(stale.position) + "; the archive has changed"),
                  std::string::npos)
            << run.output;
        LhaRun alone = runLha({"e", path, out.path + "/", listWord({stale})});
        EXPECT_EQ(alone.status, 1) << alone.output;
        LhaRun list = runLha({"l", path, listWord({stale})});
        EXPECT_EQ(list.status, 1) << list.output;
    }
}

TEST_F(LhaMemberList, MalformedListIsAUsageErrorAndDoesNothing) {
    const std::string magic(kMemberListMagic);
    // Offset and path are member 0's own, so accepting the cut line would delete a real member.
    const std::string bad[] = {
        magic + std::to_string(arc.refs[0].position) + " KEEP1.TXT",  // the line end cut off
        magic + "0 A B\n",                                             // a raw blank
        magic + "zero KEEP1.TXT\n",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        writeFile(dir / "members", text);
        LhaRun d = runLha({"d", path, "@" + dir.path + "/members"});
        EXPECT_EQ(d.status, 2) << d.output;
        EXPECT_EQ(readFile(path), arc.bytes);
        TempDir out;
        LhaRun e = runLha({"e", path, out.path + "/", "@" + dir.path + "/members"});
        EXPECT_EQ(e.status, 2) << e.output;
        EXPECT_TRUE(entriesBelow(out.path).empty()) << e.output;
    }
}

// A list is read a piece at a time: lines across the pieces read whole, and
// a bad line or a cut one far into a long list still spoils all of it.
TEST_F(LhaMemberList, ALongListIsReadWholeOrNotAtAll) {
    const std::vector<size_t> marked = {1, 6, 9};
    std::string body;
    // The size is tested only between rounds of three, so `body` always ends on a whole line.
    while (body.size() < 200 * 1024)
        for (size_t i : marked) body += memberListLine(arc.refs[i].position, arc.refs[i].path);
    const std::string magic(kMemberListMagic);
    struct Case {
        const char* what;
        std::string text;
        int status;
    } cases[] = {
        {"whole", magic + body, 0},
        {"a bad line at its end", magic + body + "zero KEEP1.TXT\n", 2},
        {"cut at its end", magic + body + std::to_string(arc.refs[0].position) + " KEEP1.TXT", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "whole" case deletes members, so each case starts from the full archive.
        ASSERT_TRUE(writeBytes(path, arc.bytes));
        writeFile(dir / "members", c.text);
        LhaRun run = runLha({"d", path, "@" + dir.path + "/members"});
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(readFile(path), c.status == 0 ? without(arc, marked) : arc.bytes);
    }
}

// A member list is recognised before an "@NAME" is taken for the member of
// that path: the browser's list file is never mistaken for a member.
TEST_F(LhaMemberList, AMemberListIsReadEvenWhereAMemberHasItsName) {
    // This archive replaces the fixture's at `path`, so `arc` does not describe it here.
    std::vector<LzhMember> members(2);
    members[0].name = "@members";
    members[1].name = "other.txt";
    std::vector<LzhMemberLayout> layout;
    std::string bytes = lzhArchive(members, {}, &layout);
    ASSERT_TRUE(writeBytes(path, bytes));
    // The list names the other member, so the one that disappears tells which way "@members" was
    // read.
    writeFile(dir / "members", listText({{layout[1].headerStart, "other.txt"}}));
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // "@members" is relative and must name the list file, so the working directory changes for
    // this run and is put back before the results are checked.
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    LhaRun run = runLha({"d", path, "@members"});
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(run.status, 0) << run.output;
    // other.txt is the last member, so what remains is everything before its header and the end
    // mark.
    EXPECT_EQ(readFile(path), bytes.substr(0, layout[1].headerStart) + '\0');
}

// The browser's whole line for View: "--" and a member list, the built program.
TEST_F(LhaMemberList, TheBuiltProgramTakesTheBrowsersLine) {
    TempDir out;
    // After "--" the "@" word must still be read as a list, and the member it picks is itself
    // named like an option.
    LhaRun run = runLhaProgram({"e", "--", path, out.path + "/", listWord({arc.refs[12]})});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(filesBelow(out.path), Paths{"-m"}) << run.output;
}

}  // namespace
