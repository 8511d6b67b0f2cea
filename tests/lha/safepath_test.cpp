// Where a member may land, and how its name is printed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "lhastate.h"
#include "lhatestkit.h"
#include "support/lzhwriter.h"
#include "safepath.h"

namespace {

using Dirs = std::vector<std::string>;

// One call of safeMemberPath and what it must give back. For a Refused row the directories and
// leaf are fillers, since the loop stops at the verdict.
struct PathCase {
    const char* dirPath;
    const char* name;
    // True keeps the member's directories below the target. False drops dirPath, so a ".." there
    // does no harm and the row still comes out Ok.
    bool keepDirectories;
    PathVerdict verdict;
    Dirs directories;
    const char* leaf;
};

// Both separators split a path, and empty or "." components vanish: "A\\.\\\\B" gives A, B. A
// leading separator or a drive is stripped and reported as MadeRelative, while a ".." that is kept
// refuses the whole member, even after a real directory as in "A\\..\\..".
const PathCase kPathCases[] = {
    {"DOCS", "READ.ME", true, PathVerdict::Ok, {"DOCS"}, "READ.ME"},
    {"DOCS", "READ.ME", false, PathVerdict::Ok, {}, "READ.ME"},
    {"A\\B/C", "X", true, PathVerdict::Ok, {"A", "B", "C"}, "X"},
    {"A\\.\\\\B", "X", true, PathVerdict::Ok, {"A", "B"}, "X"},
    {"\\TMP", "X", true, PathVerdict::MadeRelative, {"TMP"}, "X"},
    {"", "/etc/passwd", true, PathVerdict::MadeRelative, {"etc"}, "passwd"},
    {"C:\\DOS", "X", true, PathVerdict::MadeRelative, {"DOS"}, "X"},
    {"", "C:X", true, PathVerdict::MadeRelative, {}, "X"},
    {"..", "X", true, PathVerdict::Refused, {}, ""},
    {"A\\..\\..", "X", true, PathVerdict::Refused, {}, ""},
    {"", "..", true, PathVerdict::Refused, {}, ""},
    {"", "..", false, PathVerdict::Refused, {}, ""},
    {"..", "X", false, PathVerdict::Ok, {}, "X"},  // e keeps the bare name only
    {"", "", true, PathVerdict::NamesTarget, {}, ""},
    {".", "", true, PathVerdict::NamesTarget, {}, ""},  // jlha's entry for the directory it was given
    {".\\", ".", false, PathVerdict::NamesTarget, {}, ""},
    {"\\", "", true, PathVerdict::Refused, {}, ""},
    {"DIR", "", true, PathVerdict::Ok, {"DIR"}, ""},  // a directory entry
};

TEST(LhaSafePath, KeepsEveryMemberBelowTheTarget) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(std::string(c.dirPath) + " | " + c.name + (c.keepDirectories ? " x" : " e"));
        SafePath out;
        EXPECT_EQ(safeMemberPath(c.dirPath, c.name, c.keepDirectories, out), c.verdict);
        // NamesTarget rows go on to the checks below: they must leave both the directories and the
        // leaf empty.
        if (c.verdict == PathVerdict::Refused) continue;
        EXPECT_EQ(out.directories, c.directories);
        EXPECT_EQ(out.leaf, c.leaf);
    }
}

TEST(LhaSafePath, NulByteIsRefused) {
    SafePath out;
    // The length 3 is needed: built from the literal alone, the string would end at the NUL and
    // the test would pass a plain "X".
    EXPECT_EQ(safeMemberPath("A", std::string("X\0Y", 3), true, out), PathVerdict::Refused);
}

TEST(LhaSafePath, ShownNamesCarryNoControls) {
    // Each byte that cannot be shown becomes its own '?', so the two-byte C1 control gives two.
    // That literal is split before "31m" because a hex escape would otherwise take in the digits 3
    // and 1.
    const std::pair<std::string, std::string> cases[] = {
        {"READ.ME", "READ.ME"},
        {"\x1b]2;evil\x07", "?]2;evil?"},
        {"tab\there\x7f", "tab?here?"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},   // UTF-8 stays
        {"\xc2\x9b" "31m", "??31m"},      // a C1 control in UTF-8 does not
        {"\x82\xa0.TXT", "??.TXT"},       // Shift-JIS bytes are no UTF-8
        {"\xe2\x82", "??"},               // a cut sequence
    };
    for (const auto& [bytes, shown] : cases) EXPECT_EQ(shownName(bytes), shown);
}

// Crafted archives with hostile paths in every header level.
struct CraftedCase {
    const char* what;
    LzhMember member;
    // Directories made on the way count too, parent first: "etc", then "etc/EVIL.TXT".
    std::vector<std::string> landed;  // below the target
    int status;
};

TEST(LhaSafePath, CraftedHostilePathsStayInside) {
    const CraftedCase cases[] = {
        {"level 0 dotdot", {.level = 0, .name = "..\\..\\EVIL.TXT", .data = "payload\n"}, {}, 1},
        {"level 0 drive", {.level = 0, .name = "C:\\EVIL.TXT", .data = "payload\n"}, {"EVIL.TXT"}, 0},
        {"level 1 dotdot dir", {.level = 1, .name = "EVIL.TXT", .dir = "../..", .data = "payload\n"}, {}, 1},
        {"level 2 absolute dir", {.level = 2, .name = "EVIL.TXT", .dir = "/etc", .data = "payload\n"}, {"etc", "etc/EVIL.TXT"}, 0},
        {"level 3 dotdot name", {.level = 3, .name = "../EVIL.TXT", .data = "payload\n"}, {}, 1},
    };
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir outer;
        std::string arc = outer / "a.lzh";
        ASSERT_TRUE(writeBytes(arc, lzhArchive({c.member})));
        // The target sits one level down in a fresh directory, so a member that climbed out by one
        // ".." would land beside the archive and be counted.
        std::string target = outer / "t";
        LhaRun run = runLha({"x", arc, target + "/"});
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(entriesBelow(target), c.landed) << run.output;
        // The target is expected even when its only member is refused: 0 + 2 entries there, 2 + 2
        // for the absolute directory.
        EXPECT_EQ(entriesBelow(outer.path).size(), c.landed.size() + 2) << run.output;  // a.lzh and t
    }
}

TEST(LhaSafePath, MemberOverADirectoryIsRefused) {
    TempDir dir;
    std::string arc = dir / "a.lzh";
    ASSERT_TRUE(writeBytes(arc, lzhArchive({{.name = "SUB", .data = "payload\n"}})));
    ASSERT_EQ(mkdir((dir / "t").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "t/SUB").c_str(), 0755), 0);
    LhaRun run = runLha({"x", "/m", arc, dir / "t/"});
    EXPECT_EQ(run.status, 1) << run.output;
    // SUB alone means that nothing was written inside the directory and nothing left beside it.
    EXPECT_EQ(entriesBelow(dir / "t"), std::vector<std::string>{"SUB"});
}

}  // namespace
