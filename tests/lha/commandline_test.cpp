#include <gtest/gtest.h>

#include "lhacommand.h"
#include "lhastate.h"
#include "lhatestkit.h"

namespace {

LhaCommand parsed(std::vector<std::string> words, int expectStatus = 0) {
    words.insert(words.begin(), "LHA");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    resetLhaState();
    lha.out = std::tmpfile();
    LhaCommand cmd;
    EXPECT_EQ(parseCommandLine(int(argv.size()), argv.data(), cmd), expectStatus);
    std::fclose(lha.out);
    resetLhaState();
    return cmd;
}

TEST(LhaCommandLine, TheBrowsersExtractLine) {
    LhaCommand cmd = parsed({"e", "/arc/X.LZH", "/home/u/out/", "DOCS\\READ.ME"});
    EXPECT_EQ(cmd.verb, LhaVerb::Extract);
    EXPECT_EQ(cmd.archive, "/arc/X.LZH");
    EXPECT_EQ(cmd.target, "/home/u/out/");
    EXPECT_EQ(cmd.patterns, std::vector<std::string>{"DOCS\\READ.ME"});
    EXPECT_FALSE(cmd.selectsAll);
}

TEST(LhaCommandLine, SwitchesFromTheArgumentsBox) {
    LhaCommand cmd = parsed({"e", "/m", "/arc/X.LZH", "/out/", "*.*"});
    EXPECT_TRUE(cmd.overwrite);
    EXPECT_EQ(cmd.archive, "/arc/X.LZH");
    EXPECT_EQ(parsed({"x", "-m", "a.lzh"}).overwrite, true);
    EXPECT_EQ(parsed({"X", "a.lzh"}).verb, LhaVerb::ExtractPaths);
    EXPECT_TRUE(parsed({"l", "--json", "a.lzh"}).json);
    EXPECT_TRUE(parsed({"v", "a.lzh", "--json"}).json);
    EXPECT_FALSE(parsed({"l", "a.lzh"}).json);
}

TEST(LhaCommandLine, OnlyTheFirstSeparatorEndedWordIsTheTarget) {
    LhaCommand cmd = parsed({"x", "a.lzh", "out\\", "DOCS\\", "@list"});
    EXPECT_EQ(cmd.target, "out/");
    EXPECT_EQ(cmd.patterns, std::vector<std::string>{"DOCS"});
    EXPECT_EQ(cmd.listWords, std::vector<std::string>{"@list"});
    EXPECT_TRUE(parsed({"e", "a.lzh"}).selectsAll);
}

// After "--" no word is a switch or a request for help: members named
// "-m" or "--help" are those members.
TEST(LhaCommandLine, DoubleDashEndsTheSwitches) {
    LhaCommand cmd = parsed({"e", "/m", "--", "a.lzh", "out/", "-m", "--help", "--", "@list"});
    EXPECT_TRUE(cmd.overwrite);
    EXPECT_EQ(cmd.archive, "a.lzh");
    EXPECT_EQ(cmd.target, "out/");
    EXPECT_EQ(cmd.patterns, (std::vector<std::string>{"-m", "--help", "--"}));
    EXPECT_EQ(cmd.listWords, std::vector<std::string>{"@list"});
    LhaCommand late = parsed({"d", "a.lzh", "--", "/m"});
    EXPECT_FALSE(late.overwrite);
    EXPECT_EQ(late.patterns, std::vector<std::string>{"\\m"});  // a member path, '/' read as '\'
    EXPECT_EQ(parsed({"x", "--", "-?"}).archive, "-?");
    EXPECT_EQ(parsed({"l", "--"}, 2).verb, LhaVerb::List);  // still no archive
}

struct UsageCase {
    std::vector<std::string> words;
};

const UsageCase kUsageCases[] = {
    {{}},                          // nothing at all
    {{"e"}},                       // no archive
    {{"q", "a.lzh"}},              // no such command
    {{"e", "/q", "a.lzh"}},        // no such switch
    {{"e", "-xyz", "a.lzh"}},      // no such switch either
    {{"d", "a.lzh"}},              // d needs the files
    {{"x", "--json", "a.lzh"}},    // --json lists
    {{"e", "a.lzh", "@/nonexistent/list"}},
    // The browser with an empty command text: the archive comes first.
    {{"/arc/X.LZH", "/out/", "*.*"}},
};

TEST(LhaCommandLine, UsageErrorsEndWithStatusTwo) {
    for (const UsageCase& c : kUsageCases) {
        std::string joined;
        for (const std::string& w : c.words) joined += w + " ";
        SCOPED_TRACE(joined);
        LhaRun run = runLha(c.words);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_FALSE(run.output.empty());
    }
}

TEST(LhaCommandLine, HelpListsCommandsAndSwitches) {
    LhaRun run = runLhaProgram({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"e ", "x ", "d ", "l ", "t ", "/m"}) EXPECT_NE(run.output.find(word), std::string::npos) << word;
}

}  // namespace

namespace {

// The writing commands: their letters, the switches of method, level and
// the rest, the base directory, and the files kept as typed (host paths,
// not patterns of members).
TEST(LhaCommandLine, TheWritingCommands) {
    LhaCommand cmd = parsed({"a", "/o7", "/h1", "/z", "/u", "/l", "--", "/arc/new.lzh", "/home/u/", "docs/",
                             "./a b.txt", "@list"});
    EXPECT_EQ(cmd.verb, LhaVerb::Add);
    EXPECT_EQ(cmd.archive, "/arc/new.lzh");
    EXPECT_EQ(cmd.target, "/home/u/");
    EXPECT_EQ(cmd.sources, (std::vector<std::string>{"docs/", "./a b.txt"}));
    EXPECT_EQ(cmd.listWords, std::vector<std::string>{"@list"});
    EXPECT_TRUE(cmd.patterns.empty());
    EXPECT_EQ(cmd.add.method, 7);
    EXPECT_EQ(cmd.add.level, 1);
    EXPECT_TRUE(cmd.add.best && cmd.add.owner && cmd.add.links);

    const AddSwitches defaults = parsed({"u", "x.lzh"}).add;
    EXPECT_EQ(defaults.method, 5);
    EXPECT_EQ(defaults.level, 2);
    EXPECT_FALSE(defaults.best || defaults.owner || defaults.links);
    struct Letter {
        const char* word;
        LhaVerb verb;
    };
    for (const Letter& l : {Letter{"a", LhaVerb::Add}, {"U", LhaVerb::Update}, {"f", LhaVerb::Freshen},
                            {"m", LhaVerb::Move}})
        EXPECT_EQ(parsed({l.word, "x.lzh", "file"}).verb, l.verb) << l.word;
    EXPECT_EQ(parsed({"a", "/o0", "x.lzh", "f"}).add.method, 0);
    parsed({"a", "/o4", "x.lzh", "f"}, kStatusUsage);
    parsed({"a", "/h3", "x.lzh", "f"}, kStatusUsage);
    parsed({"m", "x.lzh"}, kStatusUsage);
}

}  // namespace
