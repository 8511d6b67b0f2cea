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

// A '?' stands for one character of the text it is matched on: one byte,
// one UTF-8 character, or one Shift-JIS character; a '*' gives characters
// back whole. 日本 is "\x93\xFA\x96\x7B" in Shift-JIS, its last byte '{'.
struct TextMatchCase {
    const char* pattern;
    const char* path;
    PatternText text;
    bool matches;
};

const TextMatchCase kTextMatchCases[] = {
    {"?.TXT", "\xE8\xA1\xA8.TXT", PatternText::Utf8, true},  // 表
    {"???.TXT", "\xE8\xA1\xA8.TXT", PatternText::Bytes, true},
    {"?.TXT", "\xE8\xA1\xA8.TXT", PatternText::Bytes, false},
    {"??.TXT", "\x95\x5C.TXT", PatternText::ShiftJis, false},  // 表, its second byte '\\'
    {"?.TXT", "\x95\x5C.TXT", PatternText::ShiftJis, true},
    {"??\\?.TXT", "\x93\xFA\x96\x7B\\\x95\x5C.TXT", PatternText::ShiftJis, true},
    {"???.TXT", "\xB1\xB2\xB3.TXT", PatternText::ShiftJis, true},  // half-width katakana
    {"*{*", "\x93\xFA\x96\x7B", PatternText::ShiftJis, false},
    {"*{*", "\x93\xFA\x96\x7B", PatternText::Bytes, true},
    {"\x93\xFA*", "\x93\xFA\x96\x7B", PatternText::ShiftJis, true},
    {"\x93*", "\x93\xFA\x96\x7B", PatternText::ShiftJis, true},  // the stored bytes' start
    {"*\x96\x7B", "\x93\xFA\x96\x7B", PatternText::ShiftJis, true},
    {"*?.TXT", "\xE6\x97\xA5.TXT", PatternText::Utf8, true},  // 日
    {"*??.TXT", "\xE6\x97\xA5.TXT", PatternText::Utf8, false},
};

TEST(LhaPatterns, AQuestionMarkIsOneCharacterOfTheText) {
    for (const TextMatchCase& c : kTextMatchCases)
        EXPECT_EQ(matchPath(c.pattern, c.path, c.text), c.matches)
            << c.pattern << " against " << c.path << " read as " << int(c.text);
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
