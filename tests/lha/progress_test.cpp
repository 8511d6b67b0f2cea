// Long runs on a terminal: a line a member for the first screenful, then one
// progress line rewritten in place; failures and questions on lines of their
// own; every line when the output is no terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lhatestkit.h"
#include "progress.h"
#include "selection.h"
#include "support/lzhwriter.h"

namespace {

std::string slurp(FILE* file) {
    std::string text;
    std::rewind(file);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) text.append(buf, n);
    return text;
}

size_t countOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// What a screen would show at the end: each "\r" returns to the start of
// the line, "\033[K" clears the rest of it.
std::vector<std::string> screenLines(const std::string& text) {
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string& line = lines.back();
        if (text.compare(i, 3, "\033[K") == 0) {
            line.resize(column);
            i += 2;
        } else if (text[i] == '\r') {
            column = 0;
        } else if (text[i] == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            if (column < line.size()) line[column] = text[i];
            else line += text[i];
            ++column;
        }
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

struct FoldCase {
    bool terminal;
    unsigned rows;
    unsigned members;
    int failing;  // the member that fails, or -1
    size_t memberLines;  // "Done" lines written
};

TEST(LhaProgress, FoldsMemberLinesAfterTheFirstScreenful) {
    const FoldCase cases[] = {
        {false, 10, 50, -1, 50},  // a pipe or file: every line
        {true, 10, 50, -1, 8},    // rows less the command's line and the progress line
        {true, 10, 8, -1, 8},     // a screenful: no progress line
        {true, 0, 50, -1, 1},     // a size of nothing still shows a line
        {true, 10, 50, 30, 8},    // the failure has its own line as well
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "terminal " << c.terminal << " rows " << c.rows << " members " << c.members);
        FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        {
            Progress progress(out, ProgressTotals{c.members, c.members * 100u}, c.terminal, c.rows, 80);
            for (unsigned i = 0; i < c.members; ++i) {
                const bool fails = int(i) == c.failing;
                const std::string line = (fails ? "Failed   M" : "Done     M") + std::to_string(i) + "\n";
                progress.member(line, 100, fails);
            }
            progress.finish();
        }
        const std::string text = slurp(out);
        std::fclose(out);
        EXPECT_EQ(countOf(text, "Done     M"), c.memberLines) << text;
        EXPECT_EQ(countOf(text, "Failed   M"), c.failing < 0 ? 0u : 1u) << text;
        const std::vector<std::string> shown = screenLines(text);
        const bool folded = c.memberLines < c.members;
        if (!folded) {
            EXPECT_EQ(text.find('\r'), std::string::npos) << text;
            EXPECT_EQ(shown.size(), c.members);
            continue;
        }
        // The failure stands above the progress line, which ends the run
        // in its last state on a line of its own.
        ASSERT_FALSE(shown.empty());
        const std::string total = std::to_string(c.members);
        EXPECT_EQ(shown.back().rfind(total + " of " + total + " members, 0.0 of 0.0 MB", 0), 0u) << shown.back();
        EXPECT_EQ(shown.size(), c.memberLines + (c.failing < 0 ? 0 : 1) + 1) << text;
        if (c.failing >= 0) {
            EXPECT_EQ(shown[shown.size() - 2], "Failed   M" + std::to_string(c.failing));
        }
        EXPECT_EQ(text.back(), '\n');
    }
}

TEST(LhaProgress, ProgressLineFitsTheTerminalAndCountsBytes) {
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        Progress progress(out, ProgressTotals{3000, 3000u << 20}, true, 5, 30);
        for (int i = 0; i < 3000; ++i) progress.member("Done\n", 1u << 20);
        progress.finish();
    }
    const std::string text = slurp(out);
    std::fclose(out);
    const std::vector<std::string> shown = screenLines(text);
    ASSERT_EQ(shown.size(), 4u) << text;
    // Cut to 29 columns: a line that wrapped would not be rewritten in place.
    EXPECT_EQ(shown.back(), std::string("3,000 of 3,000 members, 3,000.0 of 3,000.0 MB").substr(0, 29));
}

TEST(LhaProgress, CountsAreGroupedByThousands) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {7014, "7,014"}, {999999, "999,999"}, {1000000, "1,000,000"},
        {18446744073709551615u, "18,446,744,073,709,551,615"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(groupedCount(count), text);
}

TEST(LhaProgress, TotalsOfTheChosenMembers) {
    MemberChoice choice;
    choice.members = {{10, 50}, {70, 100}};
    ArchiveWalk walk;
    const ProgressTotals totals = totalsOf(walk, choice);
    EXPECT_EQ(totals.members, 2u);
    EXPECT_EQ(totals.bytes, 70u);
    // A member whose claimed size ran past the largest offset ends at it:
    // the total stops there rather than coming round to a small number.
    choice.members = {{10, 50}, {0, UINT64_MAX}};
    EXPECT_EQ(totalsOf(walk, choice).bytes, UINT64_MAX);
}

// An archive of `count` small stored members.
std::string manyMembers(int count) {
    std::vector<LzhMember> members;
    for (int i = 0; i < count; ++i) {
        LzhMember m;
        m.name = std::string("F") + std::to_string(1000 + i) + ".TXT";
        m.data = "member " + std::to_string(i) + "\n";
        members.push_back(m);
    }
    return lzhArchive(members);
}

struct VerbCase {
    const char* verb;
    const char* line;  // the word of a member's line
    std::string summary;
};

class LhaProgressRun : public ::testing::Test {
protected:
    void SetUp() override {
        arc = dir / "many.lzh";
        writeFile(arc, manyMembers(kMembers));
    }
    std::vector<std::string> args(const VerbCase& c) const {
        std::vector<std::string> words = {c.verb, arc};
        if (std::string(c.verb) == "x") words.push_back(dir / "out/");
        if (std::string(c.verb) == "d") words.push_back("*");
        return words;
    }
    static constexpr int kMembers = 60;
    TempDir dir;
    std::string arc;
};

std::vector<VerbCase> verbCases(const TempDir& dir) {
    return {
        {"x", "Melting  ", "LHA: 60 files written to " + dir.path + "/out/"},
        {"t", "Tested   ", "LHA: 60 members tested, all good"},
        {"d", "Deleting ", "LHA: " + dir.path + "/many.lzh: no member left, archive removed"},
    };
}

TEST_F(LhaProgressRun, TerminalShowsAScreenfulThenTheProgressLineThenTheSummary) {
    for (const VerbCase& c : verbCases(dir)) {
        SCOPED_TRACE(c.verb);
        writeFile(arc, manyMembers(kMembers));
        LhaRun run = runLhaOnTerminal(args(c), "", 12);
        EXPECT_EQ(run.status, 0) << run.output;
        // The terminal's rows less the command's line and the progress line.
        EXPECT_EQ(countOf(run.output, c.line), 10u) << run.output;
        std::string text = run.output;
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        const std::string last = "60 of 60 members";
        const size_t at = text.rfind(last);
        ASSERT_NE(at, std::string::npos) << run.output;
        const size_t summary = text.find('\n', at);
        ASSERT_NE(summary, std::string::npos);
        EXPECT_EQ(text.substr(summary + 1), c.summary + "\n") << run.output;
    }
}

TEST_F(LhaProgressRun, PipeKeepsALineAMember) {
    for (const VerbCase& c : verbCases(dir)) {
        SCOPED_TRACE(c.verb);
        writeFile(arc, manyMembers(kMembers));
        LhaRun run = runLhaProgram(args(c));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(countOf(run.output, c.line), size_t(kMembers)) << run.output;
        EXPECT_EQ(run.output.find('\r'), std::string::npos);
        EXPECT_EQ(run.output.find("members, "), std::string::npos);
        EXPECT_NE(run.output.find(c.summary + "\n"), std::string::npos) << run.output;
    }
}

// The question past the first screenful starts on a line of its own, and
// its answer's member still counts.
TEST_F(LhaProgressRun, OverwriteQuestionClearsTheProgressLine) {
    ASSERT_EQ(mkdir((dir / "out").c_str(), 0777), 0);
    writeFile(dir / "out/F1040.TXT", "mine");
    LhaRun run = runLhaOnTerminal({"x", arc, dir / "out/"}, "n", 12);
    const std::string prompt = "Overwrite " + dir.path + "/out/F1040.TXT? [Y/N/A] ";
    const size_t at = run.output.find(prompt);
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_GE(at, 4u);
    EXPECT_EQ(run.output.substr(at - 4, 4), "\r\033[K") << run.output;
    EXPECT_NE(run.output.find("Skipped  F1040.TXT: file exists, kept"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("LHA: 59 files written to " + dir.path + "/out/, 1 skipped\r\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(readFile(dir / "out/F1040.TXT"), "mine");
}

}  // namespace
