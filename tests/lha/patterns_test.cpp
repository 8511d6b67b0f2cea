#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lhatestkit.h"
#include "patterns.h"

namespace {

struct MatchCase {
    const char* pattern;
    const char* dirPath;
    const char* name;
    bool matches;
};

const MatchCase kMatchCases[] = {
    {"*.*", "", "README", true},  // DOS: a name without a dot still has an empty extension
    {"*.*", "DOCS", "READ.ME", true},
    {"*.TXT", "", "a.txt", true},
    {"*.TXT", "", "README", false},
    {"READ*.*", "", "README", true},
    {"READ.ME", "DOCS", "read.me", true},  // a bare name matches in any directory
    {"DOCS\\READ.ME", "DOCS", "READ.ME", true},
    {"docs/read.me", "DOCS", "READ.ME", true},
    {"DOCS\\READ.ME", "OTHER", "READ.ME", false},
    {"DOCS\\READ.ME", "", "READ.ME", false},
    {"DOCS\\*.*", "DOCS\\SUB", "X.TXT", false},  // '*' does not cross a directory
    {"DOCS\\*\\X.TXT", "DOCS\\SUB", "X.TXT", true},
    {"FILE?.TXT", "", "FILE1.TXT", true},
    {"FILE?.TXT", "", "FILE10.TXT", false},
    {"file2-*", "", "file2-1.txt", true},
    {"*", "", "anything.at.all", true},
    {"SUB", "DOCS\\SUB", "", true},  // a directory entry by its last component
    {"A B.TXT", "", "A B.TXT", true},
};

TEST(LhaPatterns, MatchesLikeDos) {
    for (const MatchCase& c : kMatchCases) {
        EXPECT_EQ(matchMember(normalizePattern(c.pattern), c.dirPath, c.name), c.matches)
            << c.pattern << " against " << c.dirPath << " / " << c.name;
    }
}

TEST(LhaPatterns, NormalizesSeparatorsAndDots) {
    EXPECT_EQ(normalizePattern("docs/read.me"), "docs\\read.me");
    EXPECT_EQ(normalizePattern(".\\-dash.txt"), "-dash.txt");
    EXPECT_EQ(normalizePattern("DOCS\\"), "DOCS");
}

std::vector<std::string> listed(const std::string& content) {
    TempDir dir;
    const std::string path = dir / "list";
    writeFile(path, content);
    std::vector<std::string> out;
    EXPECT_EQ(readListFile(path.c_str(), out), 0);
    return out;
}

TEST(LhaPatterns, ReadsListFilesInTheBrowsersFormat) {
    using V = std::vector<std::string>;
    // The browser's form: each path followed by one space, no line end.
    EXPECT_EQ(listed("DOCS\\READ.ME A.TXT "), (V{"DOCS\\READ.ME", "A.TXT"}));
    // A path holding a blank comes between double quotes.
    EXPECT_EQ(listed("\"MY DOCS\\A B.TXT\" C.TXT "), (V{"MY DOCS\\A B.TXT", "C.TXT"}));
    EXPECT_EQ(listed("ONE\r\nTWO\n\tTHREE"), (V{"ONE", "TWO", "THREE"}));
    EXPECT_EQ(listed(""), V{});
}

TEST(LhaPatterns, MissingListFileFails) {
    std::vector<std::string> out;
    EXPECT_EQ(readListFile("/nonexistent/list", out), -1);
}

}  // namespace
