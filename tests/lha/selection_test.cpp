// Plain names are looked up, wildcards scanned: both must choose what DOS
// matching chooses.
#include <gtest/gtest.h>

#include <algorithm>

#include "lhastate.h"
#include "lhatestkit.h"
#include "memberwalk.h"
#include "patterns.h"
#include "selection.h"
#include "support/lzhwriter.h"

namespace {

TEST(LhaSelection, LookupsAgreeWithDosMatching) {
    const std::pair<const char*, const char*> members[] = {
        {"", "READ.ME"}, {"DOCS", "READ.ME"}, {"DOCS", "Guide.Txt"}, {"DOCS\\SUB", "X"},
        {"SRC", "MAIN.C"},   {"", "NODOT"},     {"LIB", "NODOT"},  {"DOCS\\SUB", ""},  // a directory entry
    };
    std::vector<LzhMember> specs;
    for (const auto& [dir, name] : members) {
        LzhMember m;
        m.dir = dir;
        for (char& c : m.dir)
            if (c == '\\') c = '/';
        m.name = name;
        specs.push_back(m);
    }
    // Paths in the name field (level 0), split at either separator, and a
    // level-2 header's name and directory.
    for (const char* path : {"SRC\\UTIL.C", "SRC/LIB/UTIL.C", "TOOLS\\", "DOCS\\SUB\\READ.ME"})
        specs.push_back(LzhMember{.level = 0, .name = path});
    specs.push_back(LzhMember{.level = 2, .name = "Util.C", .dir = "LIB\xFFOLD\xFF"});
    TempDir dir;
    std::string arc = dir / "a.lzh";
    ASSERT_TRUE(writeBytes(arc, lzhArchive(specs)));
    ArchiveWalk walk;
    std::string error;
    ASSERT_EQ(openArchive(arc.c_str(), walk, error), 0) << error;
    const std::vector<MemberHeader> walked = walkedMembers(walk);
    const std::vector<std::vector<const char*>> patternSets = {
        {"read.me"}, {"docs\\read.me"}, {"GUIDE.TXT"}, {"docs/guide.txt"}, {"x"}, {"DOCS\\SUB\\X"},
        {"SUB\\X"}, {"nodot"}, {"NODOT."}, {"lib\\nodot"}, {"*.C"}, {"DOCS\\*.*"}, {"?ODOT"}, {"main.c"},
        {"none"}, {"sub"}, {"S?B"}, {"docs\\sub"}, {"util.c"}, {"src\\lib\\util.c"}, {"tools"},
        {"lib\\old\\util.c"}, {"ead.me"}, {"LIB\\"},
        // Several names at once: a few, and more than a few.
        {"util.c", "nodot"}, {"util.c", "read.me", "x", "none", "guide.txt"}};
    for (const std::vector<const char*>& raws : patternSets) {
        SCOPED_TRACE(raws.front() + std::string(raws.size() > 1 ? " and more" : ""));
        std::vector<std::string> patterns;
        for (const char* raw : raws) patterns.push_back(normalizePattern(raw));
        LhaCommand cmd{LhaVerb::List, arc, {}, patterns, {}, false, false};
        MemberChoice choice;
        std::FILE* quiet = std::tmpfile();
        std::FILE* saved = lha.out;
        lha.out = quiet;
        selectMembers(cmd, walk, choice);
        lha.out = saved;
        std::fclose(quiet);
        std::vector<uint64_t> chosen, matched;
        for (const ChosenMember& c : choice.members) chosen.push_back(c.position);
        for (const MemberHeader& m : walked)
            if (std::any_of(patterns.begin(), patterns.end(),
                            [&](const std::string& pattern) { return matchMember(pattern, m.dirPath, m.name); }))
                matched.push_back(m.position);
        EXPECT_EQ(chosen, matched);
    }
}

// Every name that matches nothing is reported: those of the command line
// in their order, then those of each list file; a list file that cannot be
// read ends the command there, before anything is listed.
TEST(LhaSelection, UnmatchedNamesAreReportedInTheOrderGiven) {
    TempDir dir;
    std::vector<LzhMember> members(3);
    members[0].name = "A.TXT";
    members[1].name = "B.TXT";
    members[2].name = "C.TXT";
    const std::string arc = dir / "a.lzh";
    ASSERT_TRUE(writeBytes(arc, lzhArchive(members)));
    writeFile(dir / "plain", "nope2 B.TXT nope3 ");
    LhaRun l = runLha({"l", arc, "nope1", "a.txt", "@" + dir / "plain", "*.C", "c.txt"});
    EXPECT_EQ(l.status, 0) << l.output;
    EXPECT_EQ(l.output.substr(0, l.output.find("  Original")),
              "No member matches nope1\nNo member matches *.C\nNo member matches nope2\nNo member matches nope3\n");
    EXPECT_NE(l.output.find(" 3 members\n"), std::string::npos) << l.output;

    LhaRun stops = runLha({"l", arc, "nope1", "@" + dir / "plain", "@" + dir / "missing", "nope4"});
    EXPECT_EQ(stops.status, 2) << stops.output;
    EXPECT_EQ(stops.output, "No member matches nope1\nNo member matches nope4\nNo member matches nope2\n"
                            "No member matches nope3\nLHA: cannot read list file " + dir / "missing" + "\n");
}

}  // namespace
