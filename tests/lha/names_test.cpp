// Member names read in the archive's encoding: files named in UTF-8 (or by
// the stored bytes with --names=raw), l listing the text, FILE arguments
// matching the text and the stored bytes alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "lhatestkit.h"
#include "support/lzhwriter.h"
#include "support/shiftjisnames.h"

namespace {

using Paths = std::vector<std::string>;

std::string shiftJisArchive(const TempDir& dir) {
    std::string path = dir / "sjis.lzh";
    std::vector<LzhMember> members = {{.level = 0, .name = kSo + "\\" + kSo + ".TXT"},
                                      {.level = 1, .name = kHyou + ".TXT", .dir = kNihon},
                                      {.level = 2, .name = kHalfAiu + ".TXT", .dir = kSo},
                                      {.level = 1, .name = "\x82\xA0.TXT", .dir = kNihon}};
    for (LzhMember& m : members) m.data = "data of " + m.name + "\n";
    writeBytes(path, lzhArchive(members));
    return path;
}

// LZHBROWSE_NAMES for one test.
class NamesVariable {
public:
    explicit NamesVariable(const char* value) {
        if (value) setenv("LZHBROWSE_NAMES", value, 1);
        else unsetenv("LZHBROWSE_NAMES");
    }
    ~NamesVariable() { unsetenv("LZHBROWSE_NAMES"); }
};

TEST(LhaNames, ExtractWritesShiftJisNamesAndDirectoriesInUtf8) {
    TempDir dir;
    const std::string archive = shiftJisArchive(dir);
    NamesVariable unset(nullptr);
    LhaRun x = runLha({"x", archive, dir / "out/"});
    ASSERT_EQ(x.status, 0) << x.output;
    EXPECT_EQ(filesBelow(dir / "out"), (Paths{"ソ/ソ.TXT", "ソ/ｱｲｳ.TXT", "日本/あ.TXT", "日本/表.TXT"}));
    EXPECT_EQ(readFile(dir / "out/日本/表.TXT"), "data of " + kHyou + ".TXT\n");
    EXPECT_NE(x.output.find("日本\\表.TXT"), std::string::npos) << x.output;
}

TEST(LhaNames, ListShowsTheNamesAsUtf8Text) {
    TempDir dir;
    const std::string archive = shiftJisArchive(dir);
    NamesVariable unset(nullptr);
    for (const char* verb : {"l", "v"}) {
        LhaRun l = runLha({verb, archive});
        EXPECT_EQ(l.status, 0) << l.output;
        for (const char* path : {" ソ\\ソ.TXT\n", " 日本\\表.TXT\n", " ソ\\ｱｲｳ.TXT\n"})
            EXPECT_NE(l.output.find(path), std::string::npos) << verb << " " << path << "\n" << l.output;
    }
}

// Rows of ASCII paths go out as the walk reads them; the first path (or
// comment shown) of other bytes has the encoding chosen from every name,
// and the list goes on from it: each member listed once, in order, in the
// encoding all the names choose, the totals those of the whole archive.
TEST(LhaNames, ListChoosesTheEncodingAtTheFirstRowThatNeedsIt) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        const char* verb;
        std::vector<LzhMember> members;
        std::vector<std::string> rows;  // the ends of the rows, in order
    };
    // Each member with data of its own, on the system given.
    auto member = [](int level, std::string name, std::string dir = "", uint8_t os = 'M') {
        LzhMember m{.level = level, .name = std::move(name), .dir = std::move(dir), .osId = os};
        m.data = "data of " + m.name + "\n";
        return m;
    };
    LzhMember amiga = member(0, "NOTES\0caf\xE9 au lait"s, "", 'A');
    const Case cases[] = {
        {"a Shift-JIS path that splits otherwise, between ASCII ones", "l",
         {member(1, "FIRST.TXT"), member(2, "B.TXT", "DIR"), member(1, kHyou + ".TXT", kNihon), member(1, "LAST.TXT")},
         {" FIRST.TXT\n", " DIR\\B.TXT\n", " 日本\\表.TXT\n", " LAST.TXT\n", " 4 members\n"}},
        {"a Latin-1 comment that v shows, before the path that chooses Latin-1", "v",
         {member(0, "FIRST.TXT", "", 'A'), amiga, member(0, "LAST.TXT", "", 'A'), member(0, "caf\xE9.TXT", "", 'A')},
         {" FIRST.TXT\n", " NOTES\n" + std::string(66, ' ') + "café au lait\n", " LAST.TXT\n", " café.TXT\n",
          " 4 members\n"}},
        {"no path of other bytes", "l",
         {member(1, "FIRST.TXT"), member(1, "LAST.TXT")}, {" FIRST.TXT\n", " LAST.TXT\n", " 2 members\n"}},
    };
    NamesVariable unset(nullptr);
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(writeBytes(dir / "a.lzh", lzhArchive(c.members)));
        LhaRun l = runLha({c.verb, dir / "a.lzh"});
        EXPECT_EQ(l.status, 0) << c.what << "\n" << l.output;
        size_t at = 0;
        for (const std::string& row : c.rows) {
            const size_t found = l.output.find(row, at);
            ASSERT_NE(found, std::string::npos) << c.what << ": " << row << " after " << at << "\n" << l.output;
            EXPECT_EQ(l.output.find(row, found + 1), std::string::npos) << c.what << ": twice " << row;
            at = found + row.size();
        }
    }
}

struct NamingCase {
    const char* what;
    LzhMember stored;
    const char* variable;             // LZHBROWSE_NAMES, or null
    std::vector<std::string> options;  // before the archive
    std::string landsAs;
};

TEST(LhaNames, TheOptionOrTheVariableSaysHowFilesAreNamed) {
    const LzhMember both{.level = 1, .name = "CAF\x82\xA0.TXT"};  // CP437 and Shift-JIS alike
    const std::vector<NamingCase> cases = {
        {"Shift-JIS over CP437", both, nullptr, {}, "CAFあ.TXT"},
        {"raw: the stored bytes", both, nullptr, {"--names=raw"}, "CAF\x82\xA0.TXT"},
        {"the variable", both, "cp437", {}, "CAFéá.TXT"},
        {"the variable, raw", both, "raw", {}, "CAF\x82\xA0.TXT"},
        {"the option wins over the variable", both, "cp437", {"--names=latin1"}, "CAFé\u00A0.TXT"},
        {"Latin-1 from an Amiga", {.level = 1, .name = "\xDC" "bung.txt", .osId = 'A'}, nullptr, {}, "Übung.txt"},
        {"UTF-8 from Unix", {.level = 2, .name = "日本.txt", .osId = 'U'}, nullptr, {}, "日本.txt"},
        {"CP437", {.level = 0, .name = "CAF\x90"}, nullptr, {}, "CAFÉ"},
        {"a control byte stays the byte it was", {.level = 1, .name = "A\x01\x82\xA0"}, nullptr, {}, "A\x01あ"},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        LzhMember stored = c.stored;
        stored.data = "data of " + stored.name + "\n";
        ASSERT_TRUE(writeBytes(dir / "a.lzh", lzhArchive({stored})));
        NamesVariable variable(c.variable);
        std::vector<std::string> args = {"x"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir / "a.lzh");
        args.push_back(dir / "out/");
        LhaRun x = runLha(args);
        EXPECT_EQ(x.status, 0) << x.output;
        EXPECT_EQ(filesBelow(dir / "out"), Paths{c.landsAs});
    }
}

// A name holding a character that would hide itself or turn the line
// around: every line that shows it spells the character, the file keeps it.
TEST(LhaNames, InvisibleCharactersAreSpelledWhereTheNameIsShown) {
    struct Case {
        std::string stored, shown;
    } cases[] = {
        {"invoice\u202Etxt.exe", "invoice<U+202E>txt.exe"},
        {"A\u200B.TXT", "A<U+200B>.TXT"},
        {"LINE\u2028TWO\u2029.TXT", "LINE<U+2028>TWO<U+2029>.TXT"},
        {"\u2066ISO\u2069\u200E\u200F.TXT", "<U+2066>ISO<U+2069><U+200E><U+200F>.TXT"},
    };
    NamesVariable unset(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TempDir dir;
        const LzhMember stored{.level = 2, .name = c.stored, .data = "data of " + c.stored + "\n", .osId = 'U'};
        ASSERT_TRUE(writeBytes(dir / "a.lzh", lzhArchive({stored})));
        for (const char* verb : {"l", "v", "t", "x"}) {
            SCOPED_TRACE(verb);
            std::vector<std::string> args = {verb, dir / "a.lzh"};
            if (*verb == 'x') args.push_back(dir / "out/");
            LhaRun run = runLha(args);
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_NE(run.output.find(c.shown + "\n"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find(c.stored), std::string::npos) << run.output;
        }
        EXPECT_EQ(filesBelow(dir / "out"), Paths{c.stored});
    }
}

// An Aminet archive of level 0 names no system: its Latin-1 names, valid
// Shift-JIS too, land as Latin-1, every directory level kept.
TEST(LhaNames, Latin1NamesOfAnArchiveThatNamesNoSystemLandAsLatin1) {
    TempDir dir;
    std::vector<LzhMember> members;
    for (const char* language : {"catal\xE0", "espa\xF1ol", "fran\xE7" "ais", "portugu\xEAs"}) {
        const std::string name = std::string("MUI\\Locale\\Catalogs\\") + language + "\\mui.catalog";
        members.push_back({.level = 0, .name = name, .data = "data of " + name + "\n"});
    }
    ASSERT_TRUE(writeBytes(dir / "a.lzh", lzhArchive(members)));
    NamesVariable unset(nullptr);
    LhaRun x = runLha({"x", dir / "a.lzh", dir / "out/"});
    EXPECT_EQ(x.status, 0) << x.output;
    EXPECT_EQ(filesBelow(dir / "out"),
              (Paths{"MUI/Locale/Catalogs/català/mui.catalog", "MUI/Locale/Catalogs/español/mui.catalog",
                     "MUI/Locale/Catalogs/français/mui.catalog", "MUI/Locale/Catalogs/português/mui.catalog"}));
}

TEST(LhaNames, ABadEncodingIsAUsageError) {
    TempDir dir;
    const std::string archive = shiftJisArchive(dir);
    {
        NamesVariable unset(nullptr);
        LhaRun run = runLha({"l", "--names=shift-jis", archive});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find("--names: unknown name encoding shift-jis"), std::string::npos) << run.output;
    }
    NamesVariable bad("klingon");
    LhaRun run = runLha({"l", archive});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("LZHBROWSE_NAMES: unknown name encoding klingon"), std::string::npos) << run.output;
    EXPECT_EQ(runLha({"l", "--names=auto", archive}).status, 0);
}

struct MatchCase {
    const char* what;
    std::string file;  // the FILE argument
    Paths extracted;
    int status = 0;  // 2 when nothing matches
};

TEST(LhaNames, FileArgumentsMatchTheTextAndTheStoredBytes) {
    TempDir dir;
    const std::string archive = shiftJisArchive(dir);
    NamesVariable unset(nullptr);
    // A stored name typed as bytes reads each 0x5C as '\\', as the
    // command line has no encoding: ソ and 表 are found by their text.
    const std::vector<MatchCase> cases = {
        {"the text's bare name", "表.TXT", {"日本/表.TXT"}},
        {"the stored bare name", "\x82\xA0.TXT", {"日本/あ.TXT"}},
        {"the text's path", "日本/表.TXT", {"日本/表.TXT"}},
        {"the stored path", kNihon + "\\\x82\xA0.TXT", {"日本/あ.TXT"}},
        {"a wildcard in the text's directory", "ソ\\*.*", {"ソ/ソ.TXT", "ソ/ｱｲｳ.TXT"}},
        {"a wildcard in the stored bytes", kNihon + "\\\x82*", {"日本/あ.TXT"}},
        {"ASCII letters case-blind", "ｱｲｳ.txt", {"ソ/ｱｲｳ.TXT"}},
        // A '?' is one character of the name, however many bytes it has in
        // the text or in the stored encoding; a '*' steps over whole ones.
        {"a '?' for a character of the text", "日本/?.TXT", {"日本/あ.TXT", "日本/表.TXT"}},
        {"a '?' for each single-byte character", "???.TXT", {"ソ/ｱｲｳ.TXT"}},
        {"two '?' for no character of two bytes", "??.TXT", {}, 2},
        {"a '*' never stops inside a character", "*{/*", {}, 2},  // 本 is stored as 0x96 '{'
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir out;
        LhaRun x = runLha({"x", archive, out.path + "/", c.file});
        EXPECT_EQ(x.status, c.status) << x.output;
        EXPECT_EQ(filesBelow(out.path), c.extracted) << x.output;
    }
}

}  // namespace
