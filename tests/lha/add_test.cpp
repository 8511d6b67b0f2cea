// a, u, f and m: what goes in, where, and how the archive is rewritten.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "catalogue/memberlist.h"
#include "lhastate.h"
#include "lhatestkit.h"
#include "memberwalk.h"
#include "support/lzhwriter.h"
#include "support/shiftjisnames.h"

namespace {

using Paths = std::vector<std::string>;

void makeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

void setTime(const std::string& path, time_t when) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

struct Member {
    std::string path;
    std::string method;
    uint64_t size;
};

std::vector<Member> membersOf(const std::string& arc) {
    ArchiveWalk walk;
    std::string error;
    std::vector<Member> out;
    if (openArchive(arc.c_str(), walk, error) != 0) return out;
    for (const MemberHeader& m : walkedMembers(walk)) out.push_back({memberPathOf(m), m.method, m.originalSize});
    return out;
}

Paths pathsOf(const std::vector<Member>& members) {
    Paths out;
    for (const Member& m : members) out.push_back(m.path);
    return out;
}

// A small tree: a nested file, an empty directory, two files at the top.
struct Tree {
    TempDir dir;
    std::string base = dir / "tree/";
    Tree() {
        makeDir(dir / "tree");
        makeDir(dir / "tree/docs");
        makeDir(dir / "tree/docs/empty");
        makeDir(dir / "tree/src");
        writeFile(base + "src/main.c", "int main(void) { return 0; }\n");
        writeFile(base + "a.txt", std::string(5000, 'a'));
        writeFile(base + "b.txt", "b\n");
        for (const char* p : {"src/main.c", "a.txt", "b.txt", "docs/empty", "docs", "src"}) setTime(base + p, 1600000000);
    }
    std::string arc() const { return dir / "out.lzh"; }
};

TEST(LhaAdd, MakesAnArchiveOfTheTreeInSortedOrder) {
    Tree t;
    LhaRun run = runLha({"a", t.arc(), t.base, "."});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pathsOf(membersOf(t.arc())), (Paths{"a.txt", "b.txt", "docs\\empty", "src\\main.c"}));
    for (const char* line : {"Freezing a.txt\n", "Freezing src\\main.c\n", "4 added, 0 replaced"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    std::vector<Member> members = membersOf(t.arc());
    // /o5 is the default; two bytes would not get smaller and are stored.
    EXPECT_EQ(members[0].method, "-lh5-");
    EXPECT_EQ(members[1].method, "-lh0-");
    EXPECT_EQ(members[2].method, "-lhd-");
    LhaRun test = runLha({"t", t.arc()});
    EXPECT_EQ(test.status, 0) << test.output;
}

// A file named again, by itself or by its directory or a pattern, goes in
// once, where it was first met; a name refused is refused once.
TEST(LhaAdd, EachPathGoesInOnceAndIsRefusedOnce) {
    Tree t;
    writeFile(t.base + "back\\slash.txt", "x");
    LhaRun run = runLha({"a", t.arc(), t.base, "b.txt", "a.txt", "src/main.c", "src", "*.txt", "./b.txt",
                         "back\\slash.txt", "back*"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(pathsOf(membersOf(t.arc())), (Paths{"b.txt", "a.txt", "src\\main.c"}));
    const size_t refused = run.output.find("back\\slash.txt: holds a \\");
    ASSERT_NE(refused, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("back\\slash.txt: holds a \\", refused + 1), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("3 added, 0 replaced, 1 failed"), std::string::npos) << run.output;
}

// Every reader takes the byte 0xFF in a stored path for a separator, as it
// takes \: a name whose stored bytes hold it would come back as a
// directory and a file, so it is refused, whatever encoding made it.
TEST(LhaAdd, NamesStoredWithTheByteFFAreRefused) {
    struct Case {
        const char* names;
        std::string file;
    };
    const Case cases[] = {
        {"--names=raw", "bad\xFFname"},
        {"--names=latin1", "\xC3\xBF.txt"},        // y with diaeresis, 0xFF in Latin-1
        {"--names=cp437", "nb\xC2\xA0sp.txt"},     // no-break space, 0xFF in CP437
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        Tree t;
        writeFile(t.base + c.file, "x");
        LhaRun run = runLha({"a", c.names, t.arc(), t.base, c.file, "b.txt"});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("0xFF cannot be stored"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("1 added, 0 replaced, 1 failed"), std::string::npos) << run.output;
        EXPECT_EQ(pathsOf(membersOf(t.arc())), (Paths{"b.txt"}));
    }
}

// /z packs harder: never larger, and it reads back.
TEST(LhaAdd, BestEffortIsNeverLarger) {
    Tree t;
    std::string text;
    for (int i = 0; text.size() < 200000; ++i) text += "entry " + std::to_string(i * 7919 % 10007) + " of the list\n";
    writeFile(t.base + "list.txt", text);
    const std::string best = t.dir / "best.lzh";
    for (const char* method : {"/o5", "/o6", "/o7"}) {
        SCOPED_TRACE(method);
        unlink(t.arc().c_str());
        unlink(best.c_str());
        ASSERT_EQ(runLha({"a", method, t.arc(), t.base, "list.txt"}).status, 0);
        ASSERT_EQ(runLha({"a", method, "/z", best, t.base, "list.txt"}).status, 0);
        EXPECT_LE(readFile(best).size(), readFile(t.arc()).size());
        EXPECT_EQ(runLha({"x", best, t.dir / "x/"}).status, 0);
        EXPECT_TRUE(readFile(t.dir / "x/list.txt") == text);
        unlink((t.dir / "x/list.txt").c_str());
    }
}

TEST(LhaAdd, SameFilesAndSwitchesGiveTheSameBytes) {
    Tree t;
    for (const char* level : {"/h0", "/h1", "/h2"}) {
        SCOPED_TRACE(level);
        const std::string one = t.dir / "one.lzh", two = t.dir / "two.lzh";
        unlink(one.c_str());
        unlink(two.c_str());
        ASSERT_EQ(runLha({"a", level, one, t.base, "a.txt", "src", "docs"}).status, 0);
        ASSERT_EQ(runLha({"a", level, two, t.base, "a.txt", "src", "docs"}).status, 0);
        EXPECT_EQ(readFile(one), readFile(two));
        EXPECT_FALSE(readFile(one).empty());
    }
}

TEST(LhaAdd, PathsAreStoredRelativeAndDotDotIsRefused) {
    Tree t;
    // A leading ./ and / go, said once; .. is never stored.
    LhaRun run = runLha({"a", t.arc(), t.base, "./a.txt", "./b.txt", "src/../a.txt"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(pathsOf(membersOf(t.arc())), (Paths{"a.txt", "b.txt"}));
    size_t said = run.output.find("leading / or ./");
    ASSERT_NE(said, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("leading / or ./", said + 1), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("src/../a.txt: a path with .. is not stored"), std::string::npos) << run.output;

    const std::string absolute = t.dir / "abs.lzh";
    LhaRun abs = runLha({"a", absolute, t.base + "b.txt"});
    EXPECT_EQ(abs.status, 0) << abs.output;
    std::string expected = (t.base + "b.txt").substr(1);
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(pathsOf(membersOf(absolute)), Paths{expected});
}

TEST(LhaAdd, PatternsAreExpandedBelowTheBase) {
    Tree t;
    LhaRun run = runLha({"a", t.arc(), t.base, "*.txt", "src/*.c"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pathsOf(membersOf(t.arc())), (Paths{"a.txt", "b.txt", "src\\main.c"}));
    LhaRun none = runLha({"a", t.arc(), t.base, "*.nothing"});
    EXPECT_EQ(none.status, 1) << none.output;
}

TEST(LhaAdd, SpecialFilesAreSkippedWithALineEach) {
    Tree t;
    ASSERT_EQ(mkfifo((t.base + "fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("a.txt", (t.base + "link").c_str()), 0);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (t.base + "sock").c_str());
    const bool haveSocket = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    LhaRun run = runLha({"a", t.arc(), t.base, "."});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Skipped  fifo: a FIFO, not added"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Skipped  link: a symbolic link"), std::string::npos) << run.output;
    if (haveSocket) {
        EXPECT_NE(run.output.find("Skipped  sock: a socket"), std::string::npos) << run.output;
    }
    EXPECT_EQ(pathsOf(membersOf(t.arc())), (Paths{"a.txt", "b.txt", "docs\\empty", "src\\main.c"}));

    // With /l the link is a -lhd- member "link|a.txt", which x refuses to follow.
    const std::string withLinks = t.dir / "links.lzh";
    LhaRun l = runLha({"a", "/l", withLinks, t.base, "link"});
    EXPECT_EQ(l.status, 0) << l.output;
    ArchiveWalk walk;
    std::string error;
    ASSERT_EQ(openArchive(withLinks.c_str(), walk, error), 0) << error;
    std::vector<MemberHeader> members = walkedMembers(walk);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_TRUE(members[0].isSymlink);
    EXPECT_EQ(members[0].name, "link");
    EXPECT_EQ(members[0].linkTarget, "a.txt");
    EXPECT_EQ(std::string(members[0].method), "-lhd-");
    LhaRun x = runLha({"x", withLinks, t.dir / "x/"});
    EXPECT_NE(x.output.find("symbolic link to a.txt not extracted"), std::string::npos) << x.output;
    struct stat info;
    EXPECT_NE(lstat((t.dir / "x/link").c_str(), &info), 0);
}

// A link is stored as "path|target", and readers take the first '|' for
// the start of the target: a link whose own path holds one would come back
// as another link, so /l refuses it. A '|' in the target is its own.
TEST(LhaAdd, LinksWhosePathHoldsABarAreRefused) {
    Tree t;
    makeDir(t.base + "c|d");
    ASSERT_EQ(symlink("tar|get", (t.base + "na|me").c_str()), 0);
    ASSERT_EQ(symlink("a.txt", (t.base + "c|d/link").c_str()), 0);
    ASSERT_EQ(symlink("x|y", (t.base + "plain").c_str()), 0);
    LhaRun run = runLha({"a", "/l", t.arc(), t.base, "na|me", "c|d/link", "plain"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("LHA: na|me: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("LHA: c|d\\link: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("1 added, 0 replaced, 2 failed"), std::string::npos) << run.output;
    ArchiveWalk walk;
    std::string error;
    ASSERT_EQ(openArchive(t.arc().c_str(), walk, error), 0) << error;
    const std::vector<MemberHeader> members = walkedMembers(walk);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, "plain");
    EXPECT_EQ(members[0].linkTarget, "x|y");
}

// An empty directory whose name holds '|' goes in with its mode and comes
// back as itself, not as the part before the bar.
TEST(LhaAdd, AnEmptyDirectoryWithABarComesBackWhole) {
    for (const char* level : {"/h1", "/h2"}) {
        SCOPED_TRACE(level);
        Tree t;
        makeDir(t.base + "a|b");
        unlink(t.arc().c_str());
        ASSERT_EQ(runLha({"a", level, t.arc(), t.base, "a|b"}).status, 0);
        LhaRun x = runLha({"x", t.arc(), t.dir / "x/"});
        EXPECT_EQ(x.status, 0) << x.output;
        EXPECT_EQ(entriesBelow(t.dir / "x"), Paths{"a|b"}) << x.output;
    }
}

// An empty file in the archive's place is an archive of no member; any
// other file that is no archive is left alone.
TEST(LhaAdd, AnEmptyFileBecomesTheArchiveAndAnythingElseIsRefused) {
    Tree t;
    writeFile(t.arc(), "");
    ASSERT_EQ(chmod(t.arc().c_str(), 0640), 0);
    LhaRun run = runLha({"a", t.arc(), t.base, "b.txt"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pathsOf(membersOf(t.arc())), Paths{"b.txt"});
    struct stat info;
    ASSERT_EQ(stat(t.arc().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    writeFile(t.arc(), "not an archive at all");
    LhaRun refused = runLha({"a", t.arc(), t.base, "b.txt"});
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_EQ(readFile(t.arc()), "not an archive at all");
}

// Files that all fail as they are written (a name too long for the level)
// make no archive: an end mark alone is no archive to any reader, and the
// next run could not add to it. An empty file in the archive's place stays.
TEST(LhaAdd, NoArchiveIsMadeWhenNothingWentIn) {
    struct Case {
        const char* level;
        size_t nameLength;
    };
    const Case cases[] = {{"/h0", 240}, {"/h1", 240}};
    for (const Case& c : cases) {
        for (const bool emptyFileThere : {false, true}) {
            SCOPED_TRACE(std::string(c.level) + (emptyFileThere ? ", over an empty file" : ", a new archive"));
            Tree t;
            const std::string name(c.nameLength, 'n');
            writeFile(t.base + name, "x");
            if (emptyFileThere) writeFile(t.arc(), "");
            LhaRun run = runLha({"a", c.level, t.arc(), t.base, name});
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find("0 added, 0 replaced, 1 failed"), std::string::npos) << run.output;
            if (emptyFileThere) EXPECT_EQ(readFile(t.arc()), "");
            else EXPECT_FALSE(exists(t.arc()));
            LhaRun next = runLha({"a", c.level, t.arc(), t.base, "b.txt"});
            EXPECT_EQ(next.status, 0) << next.output;
            EXPECT_EQ(pathsOf(membersOf(t.arc())), Paths{"b.txt"});
        }
    }
}

TEST(LhaAdd, TheArchiveIsNeverAddedToItself) {
    Tree t;
    const std::string inside = t.base + "self.lzh";
    writeFile(inside, "");  // even while it is an empty file
    ASSERT_EQ(runLha({"a", inside, t.base, "b.txt", "self.lzh"}).status, 0);
    EXPECT_EQ(pathsOf(membersOf(inside)), Paths{"b.txt"});
    LhaRun run = runLha({"a", inside, t.base, "."});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Skipped  self.lzh: the archive itself"), std::string::npos) << run.output;
    EXPECT_EQ(pathsOf(membersOf(inside)), (Paths{"b.txt", "a.txt", "docs\\empty", "src\\main.c"}));
}

TEST(LhaAdd, ReplacesAMemberInItsPlaceAndKeepsTheOthersByteForByte) {
    Tree t;
    std::vector<LzhMember> members(3);
    members[0].name = "FIRST.TXT";
    members[0].data = "first";
    members[1].name = "b.txt";
    members[1].data = "old b";
    members[2].name = "LAST.TXT";
    members[2].data = "last";
    std::vector<LzhMemberLayout> layout;
    const std::string old = lzhArchive(members, {}, &layout);
    writeFile(t.arc(), old);
    LhaRun run = runLha({"a", t.arc(), t.base, "b.txt", "a.txt"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1 added, 1 replaced"), std::string::npos) << run.output;
    EXPECT_EQ(pathsOf(membersOf(t.arc())), (Paths{"FIRST.TXT", "b.txt", "LAST.TXT", "a.txt"}));
    const std::string now = readFile(t.arc());
    EXPECT_EQ(now.substr(0, layout[1].headerStart), old.substr(0, layout[1].headerStart));
    const std::string last = old.substr(layout[2].headerStart, layout[2].end - layout[2].headerStart);
    EXPECT_NE(now.find(last), std::string::npos);
    LhaRun x = runLha({"x", t.arc(), t.dir / "x/"});
    EXPECT_EQ(x.status, 0) << x.output;
    EXPECT_EQ(readFile(t.dir / "x/b.txt"), "b\n");
    EXPECT_EQ(readFile(t.dir / "x/FIRST.TXT"), "first");
}

// u adds what is new or newer; f only replaces what is there and older.
TEST(LhaAdd, UpdateAndFreshenTakeOnlyNewerFiles) {
    struct Case {
        const char* verb;
        Paths members;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"u", {"a.txt", "b.txt", "new.txt"}, {"Skipped  a.txt: not newer", "Freezing b.txt", "Freezing new.txt"}},
        {"f", {"a.txt", "b.txt"}, {"Skipped  a.txt: not newer", "Freezing b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        Tree t;
        ASSERT_EQ(runLha({"a", t.arc(), t.base, "a.txt", "b.txt"}).status, 0);
        writeFile(t.base + "b.txt", "newer b");
        setTime(t.base + "b.txt", 1700000000);
        writeFile(t.base + "new.txt", "new");
        LhaRun run = runLha({c.verb, t.arc(), t.base, "a.txt", "b.txt", "new.txt"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(pathsOf(membersOf(t.arc())), c.members);
        for (const char* line : c.lines) EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
        // Without files, the members' own paths.
        setTime(t.base + "a.txt", 1700000001);
        LhaRun again = runLha({c.verb, t.arc(), t.base});
        EXPECT_EQ(again.status, 0) << again.output;
        EXPECT_NE(again.output.find("Freezing a.txt"), std::string::npos) << again.output;
        EXPECT_NE(again.output.find("Skipped  b.txt: not newer"), std::string::npos) << again.output;
    }
}

// u and f without files take each member's path as the file it names below
// the base directory, where x would put it: a member of an archive from
// elsewhere named "*", by an absolute path, a drive alone or the directory
// "." brings in no other file of the base directory and none from outside it.
TEST(LhaAdd, MembersOwnPathsAreFilesBelowTheBaseNeverPatterns) {
    for (const char* verb : {"u", "f"}) {
        SCOPED_TRACE(verb);
        Tree t;
        const std::string outside = t.dir / "outside.txt";
        writeFile(outside, "not for the archive");
        std::string rooted = outside;
        for (char& c : rooted)
            if (c == '/') c = '\\';
        ASSERT_TRUE(writeBytes(t.arc(), lzhArchive({{.level = 2, .name = "*", .data = "star"},
                                                    {.level = 0, .name = rooted, .data = "old"},
                                                    {.level = 0, .name = "C:", .data = "drive"},
                                                    {.level = 2, .method = "-lhd-", .name = "", .dir = "."},
                                                    {.level = 2, .name = "b.txt", .data = "old b"}})));
        const Paths before = pathsOf(membersOf(t.arc()));
        LhaRun run = runLha({verb, t.arc(), t.base});
        EXPECT_NE(run.output.find("Freezing b.txt"), std::string::npos) << run.output;
        EXPECT_EQ(pathsOf(membersOf(t.arc())), before) << run.output;
        EXPECT_EQ(run.output.find("outside.txt\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("a.txt"), std::string::npos) << run.output;
    }
}

TEST(LhaAdd, MoveRemovesWhatWentInOnceTheArchiveIsInPlace) {
    Tree t;
    LhaRun run = runLha({"m", t.arc(), t.base, "src", "docs", "a.txt"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pathsOf(membersOf(t.arc())), (Paths{"src\\main.c", "docs\\empty", "a.txt"}));
    EXPECT_EQ(entriesBelow(t.dir / "tree"), Paths{"b.txt"});
    LhaRun x = runLha({"x", t.arc(), t.dir / "back/"});
    EXPECT_EQ(x.status, 0) << x.output;
    EXPECT_EQ(readFile(t.dir / "back/a.txt"), std::string(5000, 'a'));
}

// An empty directory that could not go in (its name has no spelling in the
// names' encoding) is no source that went in: m leaves it, and the
// directory above it, where they are.
TEST(LhaAdd, MoveLeavesAnEmptyDirectoryThatDidNotGoIn) {
    Tree t;
    makeDir(t.base + "keep");
    makeDir(t.base + "keep/\xE6\x97\xA5\xE6\x9C\xAC");  // 日本, which CP437 cannot hold
    LhaRun run = runLha({"m", "--names=cp437", t.arc(), t.base, "keep", "a.txt"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(exists(t.base + "keep/\xE6\x97\xA5\xE6\x9C\xAC")) << run.output;
    EXPECT_FALSE(exists(t.base + "a.txt"));
}

// A source written to after it was read, before the archive is named: the
// archive holds what was read, and the file stays.
std::string changedSource;
int changeThenSync(int fd) {
    writeFile(changedSource, "changed after it was read");
    return fsync(fd);
}

TEST(LhaAdd, MoveKeepsASourceChangedAfterItWasRead) {
    Tree t;
    changedSource = t.base + "a.txt";
    LhaRun run = runLha({"m", t.arc(), t.base, "a.txt", "b.txt"}, [] { lha.hooks.syncFile = changeThenSync; });
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Kept     a.txt: changed since it was read"), std::string::npos) << run.output;
    EXPECT_EQ(readFile(t.base + "a.txt"), "changed after it was read");
    EXPECT_FALSE(exists(t.base + "b.txt"));
    LhaRun x = runLha({"x", t.arc(), t.dir / "x/"});
    EXPECT_EQ(readFile(t.dir / "x/a.txt"), std::string(5000, 'a'));
}

TEST(LhaAdd, AnyWriteFailureLeavesTheOldArchiveAndNoDebris) {
    for (const WriteFailureCase& c : kWriteFailureCases) {
        SCOPED_TRACE(c.name);
        Tree t;
        ASSERT_EQ(runLha({"a", t.arc(), t.base, "b.txt"}).status, 0);
        const std::string old = readFile(t.arc());
        const Paths before = entriesBelow(t.dir.path);
        LhaRun run = runLha({"a", t.arc(), t.base, "."}, c.inject);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("the archive is unchanged"), std::string::npos) << run.output;
        EXPECT_EQ(readFile(t.arc()), old);
        EXPECT_EQ(entriesBelow(t.dir.path), before);
        // A new archive that could not be completed is not there at all. (A
        // new one is linked in under its name, so a failing rename does not
        // touch it: it is then there whole.)
        const std::string fresh = t.dir / "fresh.lzh";
        LhaRun made = runLha({"a", fresh, t.base, "."}, c.inject);
        EXPECT_EQ(made.status == 0, exists(fresh)) << made.output;
        if (made.status == 0) {
            EXPECT_EQ(std::string(c.name), "RenameFails");
            EXPECT_EQ(runLha({"t", fresh}).status, 0);
            unlink(fresh.c_str());
        } else {
            EXPECT_EQ(made.status, 1) << made.output;
        }
        EXPECT_EQ(entriesBelow(t.dir.path), before);
    }
}

// A name the chosen encoding cannot hold is refused by name; one it can is
// stored in it.
TEST(LhaAdd, NamesAreStoredInTheEncodingAsked) {
    struct Case {
        const char* names;
        const char* file;
        std::string stored;  // empty: refused
    };
    const Case cases[] = {
        {"--names=utf8", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"--names=latin1", "caf\xC3\xA9.txt", "caf\xE9.txt"},
        {"--names=cp437", "caf\xC3\xA9.txt", "caf\x82.txt"},
        {"--names=sjis", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "\x93\xFA\x96\x7B.txt"},
        {"--names=latin1", "\xE6\x97\xA5\xE6\x9C\xAC.txt", ""},
        {"--names=latin1", "\xC3\xBF/x.txt", ""},  // 0xFF separates the directories
        {"--names=auto", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.names) + " " + c.file);
        TempDir dir;
        if (std::string(c.file).find('/') != std::string::npos)
            makeDir(dir / std::string(c.file).substr(0, std::string(c.file).find('/')));
        writeFile(dir / c.file, "x");
        const std::string arc = dir / "names.lzh";
        LhaRun run = runLha({"a", c.names, arc, dir.path + "/", c.file});
        if (c.stored.empty()) {
            EXPECT_EQ(run.status, 1) << run.output;
            const std::string file = c.file;
            EXPECT_NE(run.output.find("LHA: " + file.substr(0, file.find('/'))), std::string::npos) << run.output;
            EXPECT_TRUE(run.output.find(": the name cannot be written in") != std::string::npos ||
                        run.output.find("0xFF cannot be stored") != std::string::npos)
                << run.output;
            EXPECT_FALSE(exists(arc));
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(pathsOf(membersOf(arc)), Paths{c.stored});
    }
}

// Without --names, new names follow the archive's own when those are not
// ASCII: a reader that picks one encoding for the archive reads them all.
TEST(LhaAdd, NewNamesFollowTheArchivesEncoding) {
    TempDir dir;
    const std::string arc = dir / "jp.lzh";
    writeFile(arc, lzhArchive({{.level = 1, .name = kNihon + ".TXT", .data = "old"}}));
    writeFile(dir / "\xE6\x97\xA5\xE6\x9C\xAC" "2.txt", "new");  // 日本2.txt
    LhaRun run = runLha({"a", arc, dir.path + "/", "\xE6\x97\xA5\xE6\x9C\xAC" "2.txt"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pathsOf(membersOf(arc)), (Paths{kNihon + ".TXT", kNihon + "2.txt"}));
}

// A member larger than what is kept in memory goes through a file of its
// own, unnamed, or in memory where the file system has no unnamed files.
TEST(LhaAdd, LargeMembersLeaveNothingBehind) {
    for (bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed files" : "no unnamed files");
        Tree t;
        std::string big;
        for (int i = 0; big.size() < (size_t(6) << 20); ++i) big += "row " + std::to_string(i) + "\n";
        std::mt19937 next(1);
        std::string noise(size_t(5) << 20, '\0');
        for (char& c : noise) c = char(next());
        writeFile(t.base + "big.txt", big);
        writeFile(t.base + "noise.bin", noise);
        const Paths before = entriesBelow(t.dir.path);
        LhaRun run = unnamedFiles ? runLha({"a", t.arc(), t.base, "big.txt", "noise.bin"})
                                  : runLha({"a", t.arc(), t.base, "big.txt", "noise.bin"},
                                           [] { lha.hooks.openAt = noUnnamedFiles; });
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<Member> members = membersOf(t.arc());
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[0].method, "-lh5-");
        EXPECT_EQ(members[1].method, "-lh0-");
        Paths after = before;
        after.push_back("out.lzh");
        std::sort(after.begin(), after.end());
        EXPECT_EQ(entriesBelow(t.dir.path), after);
        LhaRun x = runLha({"x", t.arc(), t.dir / "x/"});
        EXPECT_EQ(x.status, 0) << x.output;
        EXPECT_TRUE(readFile(t.dir / "x/big.txt") == big);
        EXPECT_TRUE(readFile(t.dir / "x/noise.bin") == noise);
    }
}

// The browser's member list names the members it saw; one that is not
// there means another archive, and nothing is added.
// The browser adds "readme.txt" over a DOS archive's README.TXT with a
// member list naming README.TXT: the file typed replaces it (paths match
// without regard to case), so the member's own path, which names no file
// on this system, is no failure. Named by the list alone, its missing file
// still is one.
TEST(LhaAdd, AMemberListedAndReplacedByAFileOfAnotherCaseIsNoFailure) {
    TempDir dir;
    const std::string arc = dir / "dos.lzh", base = dir / "base/", list = dir / "list";
    makeDir(dir / "base");
    std::vector<LzhMemberLayout> layout;
    ASSERT_TRUE(writeBytes(arc, lzhArchive({{.level = 0, .name = "README.TXT", .data = "old"},
                                            {.level = 0, .name = "OTHER.TXT", .data = "other"}},
                                           {}, &layout)));
    writeFile(base + "readme.txt", "new");
    writeFile(list, std::string(kMemberListMagic) + memberListLine(layout[0].headerStart, "README.TXT"));
    LhaRun run = runLha({"a", arc, base, "readme.txt", "@" + list});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("0 added, 1 replaced\n"), std::string::npos) << run.output;
    EXPECT_EQ(pathsOf(membersOf(arc)), (Paths{"readme.txt", "OTHER.TXT"}));

    ArchiveWalk walk;
    std::string error;
    ASSERT_EQ(openArchive(arc.c_str(), walk, error), 0);
    const std::vector<MemberHeader> members = walkedMembers(walk);
    ASSERT_EQ(members.size(), 2u);
    writeFile(list, std::string(kMemberListMagic) + memberListLine(members[1].position, "OTHER.TXT"));
    LhaRun alone = runLha({"a", arc, base, "@" + list});
    EXPECT_EQ(alone.status, 1) << alone.output;
    EXPECT_NE(alone.output.find("OTHER.TXT: No such file or directory"), std::string::npos) << alone.output;
}

TEST(LhaAdd, AMemberListThatNoLongerFitsAddsNothing) {
    Tree t;
    ASSERT_EQ(runLha({"a", t.arc(), t.base, "a.txt", "b.txt"}).status, 0);
    ArchiveWalk walk;
    std::string error;
    ASSERT_EQ(openArchive(t.arc().c_str(), walk, error), 0);
    std::vector<MemberHeader> members = walkedMembers(walk);
    ASSERT_EQ(members.size(), 2u);
    const std::string list = t.dir / "list";
    writeFile(list, std::string(kMemberListMagic) + memberListLine(members[1].position, "b.txt"));
    writeFile(t.base + "b.txt", "another b");
    LhaRun fits = runLha({"a", t.arc(), t.base, "b.txt", "@" + list});
    EXPECT_EQ(fits.status, 0) << fits.output;
    EXPECT_NE(fits.output.find("0 added, 1 replaced"), std::string::npos) << fits.output;

    // The list alone: each member it names is replaced by the file of its path.
    writeFile(t.base + "b.txt", "b once more");
    ArchiveWalk again;
    ASSERT_EQ(openArchive(t.arc().c_str(), again, error), 0);
    members = walkedMembers(again);
    writeFile(list, std::string(kMemberListMagic) + memberListLine(members[1].position, "b.txt"));
    LhaRun alone = runLha({"a", t.arc(), t.base, "@" + list});
    EXPECT_EQ(alone.status, 0) << alone.output;
    EXPECT_NE(alone.output.find("Freezing b.txt"), std::string::npos) << alone.output;
    EXPECT_EQ(runLha({"x", "/m", t.arc(), t.dir / "x/"}).status, 0);
    EXPECT_EQ(readFile(t.dir / "x/b.txt"), "b once more");

    const std::string before = readFile(t.arc());
    writeFile(list, std::string(kMemberListMagic) + memberListLine(members[1].position + 1, "b.txt"));
    LhaRun stale = runLha({"a", t.arc(), t.base, "b.txt", "@" + list});
    EXPECT_EQ(stale.status, 2) << stale.output;
    EXPECT_NE(stale.output.find("nothing added"), std::string::npos) << stale.output;
    EXPECT_EQ(readFile(t.arc()), before);
}

TEST(LhaAdd, UsageErrors) {
    TempDir dir;
    const std::string arc = dir / "a.lzh";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"a", arc}, {"m", arc}, {"a", "/o4", arc, "x"}, {"a", "/h3", arc, "x"}, {"f", arc, "x"}}) {
        SCOPED_TRACE(args[1]);
        LhaRun run = runLha(args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_FALSE(exists(arc));
    }
}

}  // namespace
