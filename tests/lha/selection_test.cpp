// Plain names are looked up, wildcards scanned: both must choose what DOS
// matching chooses.
#include <gtest/gtest.h>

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
        {"SRC", "MAIN.C"},   {"", "NODOT"},     {"LIB", "NODOT"},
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
    TempDir dir;
    std::string arc = dir / "a.lzh";
    ASSERT_TRUE(writeBytes(arc, lzhArchive(specs)));
    ArchiveWalk walk;
    std::string error;
    ASSERT_EQ(openArchive(arc.c_str(), walk, error), 0) << error;
    const char* patterns[] = {"read.me", "docs\\read.me", "GUIDE.TXT", "docs/guide.txt", "x", "DOCS\\SUB\\X",
                              "SUB\\X",  "nodot",         "NODOT.",    "lib\\nodot",     "*.C", "DOCS\\*.*",
                              "?ODOT",   "main.c",        "none"};
    for (const char* raw : patterns) {
        SCOPED_TRACE(raw);
        std::string pattern = normalizePattern(raw);
        LhaCommand cmd{LhaVerb::List, arc, {}, {pattern}, {}, false, false};
        MemberChoice choice;
        const std::vector<bool>& chosen = choice.chosen;
        std::FILE* quiet = std::tmpfile();
        std::FILE* saved = lha.out;
        lha.out = quiet;
        selectMembers(cmd, walk, choice);
        lha.out = saved;
        std::fclose(quiet);
        for (size_t i = 0; i < walk.members.size(); ++i)
            EXPECT_EQ(chosen[i], matchMember(pattern, walk.members[i].dirPath, walk.members[i].name))
                << memberPathOf(walk.members[i]);
    }
    closeArchive(walk);
}

}  // namespace
