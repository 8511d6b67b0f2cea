// Archives inside archives, through the browse loop with scripted keys: the
// archiver double extracts a member's bytes as the test's archives hold them.
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/browse.h"
#include "app/session.h"
#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "listscreen/listscreen.h"
#include "operations/opsfixture.h"
#include "operations/runpaths.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "support/headless.h"
#include "support/lzhwriter.h"

namespace {

using Words = std::vector<std::string>;

const std::string kInner = lzhArchive({{.name = "A.TXT", .data = "the a bytes"}, {.name = "B.TXT", .data = "b"}});  // as `contents` has them

// An archive whose member SELF.LZH holds an archive like it, as deep as one
// goes: each level opens the next.
const std::string kSelf = lzhArchive({{.name = "SELF.LZH", .data = lzhArchive({{.name = "SELF.LZH"}})}});

class NestedTest : public OperationsTest {
protected:
    void SetUp() override {
        OperationsTest::SetUp();
        contents = {{"A.TXT", "the a bytes"}, {"B.TXT", "b"}};
        open({{.name = "READ.ME", .data = "plain text"},
              {.name = "INNER.LZH", .data = kInner},
              {.name = "FAKE.LZH", .data = "no archive, whatever the name says"},
              {.name = "PICTURE.DAT", .data = kInner}});
        // The archiver double writes the member named last as the archives
        // hold it; the viewer double notes what it was given.
        children.act = [this](const ChildRun& run) {
            if (run.argv.size() > 4 && run.argv[1] == "e") {
                // Our LHA is told where its options end.
                const size_t at = run.argv[2] == "--" ? 3 : 2;
                const std::string& from = run.argv[at];
                extractedFrom.push_back(from);
                extractedBytes.push_back(fileThere(from) ? readFileBytes(from) : "");
                // An archiver extracts nothing from an archive that is not there.
                if (!fileThere(from)) return;
                std::string name = run.argv.back();
                // Our LHA reads the member's name from the list file, which
                // the test knows; without it LHA extracts nothing.
                if (name[0] == '@') {
                    if (!fileThere(name.substr(1))) return;
                    name = listed;
                }
                const bool inside = from != archive && insideContents.count(name);
                writeFileBytes(run.argv[at + 1] + name, name == "SELF.LZH" ? kSelf
                                                        : inside         ? insideContents.at(name)
                                                                         : contents.at(name));
            } else if (run.argv.size() > 2 && run.argv[1] == "--") {
                viewed.push_back(readFileBytes(run.cwd + "/" + run.argv[2]));
            } else {
                others.push_back(run.argv);
            }
        };
    }
    void open(const std::vector<LzhMember>& members) {
        for (const LzhMember& m : members) contents[m.name] = m.data;
        ASSERT_TRUE(writeBytes(archive, lzhArchive(members)));
        showEntries({});
        ASSERT_EQ(readArchive(catalogue, archive.c_str(), std::nullopt), 1);
        shownView().show(catalogue);
        shownView().drawScreen();
        headless.recordScreens = true;
    }
    // The keys, then Esc for each archive still open, through the loop.
    void browse(std::vector<uint8_t> keys, int escapes) {
        for (int i = 0; i < escapes; ++i) keys.push_back(Key::Esc);
        for (uint8_t key : keys) scriptKey(key);
        browseLoop(testSession);
    }
    // A screen at a wait whose last row is `pathLine` and that shows `text`.
    bool shown(const std::string& pathLine, const std::string& text) const {
        for (const std::string& screen : headless.screensAtWaits) {
            const std::string last = screen.substr(screen.rfind('\n') + 1);
            if (last.rfind(pathLine, 0) == 0 && last.find(" > ", pathLine.size()) == std::string::npos &&
                screen.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    bool sawText(const std::string& text) const {
        for (const std::string& screen : headless.screensAtWaits)
            if (screen.find(text) != std::string::npos) return true;
        return false;
    }
    std::string copy(int depth) const { return home + "/qz\\\u00B7nst/" + std::to_string(depth); }

    std::string listed;  // the member our LHA finds in the list file
    std::map<std::string, std::string> contents;
    // Members of the archives inside that the outer one has by other bytes.
    std::map<std::string, std::string> insideContents;
    Words extractedFrom, extractedBytes, viewed;
    std::vector<Words> others;
};

TEST_F(NestedTest, EnterOpensAnArchiveMemberAndEscReturnsToItsRow) {
    browse({Key::Down, Key::Enter}, 2);
    EXPECT_TRUE(shown("X.LZH > INNER.LZH", "A.TXT"));
    EXPECT_TRUE(shown("X.LZH > INNER.LZH", "B.TXT"));
    EXPECT_EQ(extractedFrom, (Words{archive}));
    EXPECT_TRUE(viewed.empty());
    EXPECT_EQ(shownView().currentRow(), 1);
    EXPECT_EQ(shownView().pathLine(), "C:\\ARC\\X.LZH");
    EXPECT_EQ(testSession.depth(), 1);
    EXPECT_FALSE(fileThere(copy(2)));
    EXPECT_EQ(headless.readsPastEnd, 0);
}

// By the content, not the name: a member named like an archive that holds
// none is viewed as before, one that holds one under another name opens.
// Each archive open has a list view of its own: what is done to the inner
// one's leaves the outer one's order, column and highlight as they were.
TEST_F(NestedTest, TheOuterListIsAsItWasLeftWhateverTheInnerOneDid) {
    Arrangement byName;
    byName.sortKey = SortKey::Name;
    shownView().arrange(byName);  // FAKE.LZH, INNER.LZH, PICTURE.DAT, READ.ME
    shownView().showLastColumn(LastColumn::Crc);
    shownView().jumpTo(0);
    browse({Key::Down, Key::Enter, Key::F9, Key::End, Key::AltS, 'S'}, 2);
    EXPECT_TRUE(shown("X.LZH > INNER.LZH", "B.TXT"));
    EXPECT_EQ(testSession.depth(), 1);
    EXPECT_EQ(shownView().arrangement().sortKey, SortKey::Name);
    EXPECT_FALSE(shownView().arrangement().reversed);
    EXPECT_TRUE(shownView().showsCrc());
    EXPECT_EQ(shownView().currentRow(), 1);
    EXPECT_EQ(catalogue[shownView().current()].name, std::string("INNER.LZH"));
}

TEST_F(NestedTest, WhatAMemberHoldsDecidesNotItsName) {
    struct Case {
        int row;
        bool opens;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{3, true}}) {
        extractedFrom.clear();
        viewed.clear();
        headless.screensAtWaits.clear();
        shownView().jumpTo(0);
        std::vector<uint8_t> keys(size_t(c.row), Key::Down);
        keys.push_back(Key::Enter);
        browse(keys, c.opens ? 2 : 1);
        EXPECT_EQ(shown("X.LZH > ", "A.TXT"), c.opens) << c.row;
        EXPECT_EQ(viewed.empty(), c.opens) << c.row;
        if (!c.opens) {
            EXPECT_EQ(viewed, (Words{contents.at(catalogue[c.row].name)})) << c.row;
        }
        EXPECT_EQ(shownView().currentRow(), c.row);
        EXPECT_EQ(testSession.depth(), 1);
    }
}

TEST_F(NestedTest, ViewAndExtractInsideActOnTheInnerArchive) {
    // Enter on A.TXT views it; F10, Highlighted, Enter on the directory
    // offered, and the key after the run extract it.
    browse({Key::Down, Key::Enter, Key::Enter, Key::F10, 'H', Key::Enter, ' '}, 2);
    EXPECT_EQ(viewed, (Words{"the a bytes"}));
    ASSERT_EQ(extractedFrom.size(), 3u);
    EXPECT_EQ(extractedFrom[0], archive);
    EXPECT_EQ(extractedFrom[1], copy(2));
    EXPECT_EQ(extractedFrom[2], copy(2));
    // The directory Extract offers is the outer archive's, not the work
    // directory the copy is in.
    ASSERT_EQ(children.runs.size(), 4u);
    EXPECT_EQ(children.runs[3].argv[3], arcDir + "/");
    EXPECT_TRUE(others.empty());
    EXPECT_EQ(shownView().currentRow(), 1);
}

TEST_F(NestedTest, DeleteAndAddInsideSayTheArchiveIsOnlyRead) {
    const std::string before = readFileBytes(archive);
    browse({Key::Down, Key::Enter, Key::Del, ' ', Key::F2, ' ', Key::Ins, ' '}, 2);
    EXPECT_TRUE(sawText("nothing can be deleted from it."));
    EXPECT_TRUE(sawText("nothing can be added to it."));
    EXPECT_TRUE(sawText("This archive is inside another one and is only read:"));
    EXPECT_EQ(extractedFrom, (Words{archive}));  // the one run: INNER.LZH's extraction
    EXPECT_TRUE(others.empty());
    EXPECT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(readFileBytes(archive), before);
    EXPECT_EQ(headless.readsPastEnd, 0);
}

// A member that starts like an archive but holds no member the reader can
// list: what the reader says, on the outer list again.
TEST_F(NestedTest, AnInnerArchiveWithNothingToListIsSaidSoFromTheOuterList) {
    open({{.name = "READ.ME", .data = "text"}, {.name = "CUT.LZH", .data = kInner.substr(0, 10)}});
    browse({Key::Down, Key::Enter, ' '}, 1);
    EXPECT_TRUE(sawText("Unable to read entire file."));
    EXPECT_FALSE(shown("X.LZH > CUT.LZH", "Unable"));
    EXPECT_TRUE(viewed.empty());
    EXPECT_EQ(shownView().currentRow(), 1);
    EXPECT_EQ(testSession.depth(), 1);
    EXPECT_FALSE(fileThere(copy(2)));
    EXPECT_EQ(headless.readsPastEnd, 0);
}

// View extracts a member into the work directory by its bare name, and the
// copies of the archives open inside one another are kept there too: a
// member named as a copy could be (qz$nstN, the depth after it) is viewed
// or opened as any other, and every archive a member is extracted from is
// the one it was shown from.
TEST_F(NestedTest, AMemberNamedLikeACopyLeavesTheCopiesAlone) {
    const std::string text = "named like a copy";
    const std::string holdsText = lzhArchive({{.name = "qz$nst2", .data = text}, {.name = "B.TXT", .data = "b"}});
    const std::string holdsArchive = lzhArchive({{.name = "qz$nst3", .data = kInner}});
    const std::string deepText = lzhArchive({{.name = "qz$nst2", .data = text}});
    const std::string holdsDeep = lzhArchive({{.name = "DEEP.LZH", .data = deepText}});
    struct Case {
        const char* what;
        const char* outerName;  // the member of X.LZH the first Enter takes
        std::string outer;      // and its bytes
        std::vector<uint8_t> keys;
        const char* pathLine;  // of the list the keys end on
        Words extractedBytes;   // what each archive extracted from inside held
        Words viewed;
    };
    const Case cases[] = {
        {"an archive named like its copy, opened from the outer list", "qz$nst2", kInner, {Key::Enter},
         "X.LZH > qz$nst2", {}, {}},
        {"a text named like the copy browsed, viewed from it", "INNER.LZH", holdsText, {Key::Enter, Key::Enter},
         "X.LZH > INNER.LZH", {holdsText}, {text}},
        {"an archive named like its copy, opened from an inner one", "INNER.LZH", holdsArchive,
         {Key::Enter, Key::Enter}, "X.LZH > INNER.LZH > qz$nst3", {holdsArchive}, {}},
        {"a text named like the copy below, viewed two deep", "INNER.LZH", holdsDeep,
         {Key::Enter, Key::Enter, Key::Enter}, "X.LZH > INNER.LZH > DEEP.LZH", {holdsDeep, deepText}, {text}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless.script.clear();
        viewed.clear();
        extractedBytes.clear();
        open({{.name = c.outerName, .data = c.outer}, {.name = "READ.ME", .data = "x"}});
        contents["qz$nst3"] = kInner;
        contents["DEEP.LZH"] = deepText;
        insideContents["qz$nst2"] = text;
        headless.screensAtWaits.clear();
        std::vector<uint8_t> keys = c.keys;
        keys.push_back(Key::End);  // a wait on the list the keys end on
        const int depth = int(std::count(c.keys.begin(), c.keys.end(), Key::Enter)) + 1 - !c.viewed.empty();
        browse(keys, depth);
        EXPECT_TRUE(shown(c.pathLine, "")) << c.pathLine;
        EXPECT_FALSE(sawText("Could not"));
        EXPECT_EQ(Words(extractedBytes.begin() + 1, extractedBytes.end()), c.extractedBytes);
        EXPECT_EQ(viewed, c.viewed);
        EXPECT_EQ(testSession.depth(), 1);
        for (int depth = 2; depth <= 4; ++depth) EXPECT_FALSE(fileThere(copy(depth))) << depth;
    }
}

// The browser keeps files of its own in the work directory beside what
// View extracts there by the members' bare names (the list file our LHA
// reads, the file of a member's name set aside, DOSBox's temporary
// directory, the copies of archives inside): a member named like any of
// them, or like their folders as far as a name can be typed, is viewed as
// any other, through our LHA and through another archiver.
TEST_F(NestedTest, AMemberNamedLikeTheBrowsersOwnFilesIsViewed) {
    const char* const names[] = {"$QZDB$.$$$", "qz$$$", "qz$tmp", "qz$own", "qz$nst"};
    for (const bool ours : {true, false}) {
        if (ours) {
            writeFileBytes(programs + "/LHA", "#!/bin/sh\n");
            ::chmod((programs + "/LHA").c_str(), 0700);
        } else {
            removeTree(programs + "/LHA");
        }
        for (const char* name : names) {
            SCOPED_TRACE(std::string(name) + (ours ? " through our LHA" : " through another archiver"));
            headless.script.clear();
            viewed.clear();
            children.runs.clear();
            listed = name;
            const std::string text = std::string("the bytes of ") + name;
            open({{.name = name, .data = text}, {.name = "READ.ME", .data = "x"}});
            headless.screensAtWaits.clear();
            browse({Key::Enter, Key::End}, 1);
            EXPECT_FALSE(sawText("Could not"));
            EXPECT_EQ(viewed, Words{text});
            EXPECT_FALSE(fileThere(home + "/" + name));
            ASSERT_FALSE(children.runs.empty());
            EXPECT_EQ(children.runs[0].argv.back()[0] == '@', ours);
        }
    }
}

TEST_F(NestedTest, AnArchiveThatHoldsItselfStopsAtTheDepthLimit) {
    open({{.name = "SELF.LZH", .data = kSelf}});
    std::vector<uint8_t> keys(size_t(Session::kMaxDepth), Key::Enter);
    keys.push_back(' ');  // the message box
    browse(keys, Session::kMaxDepth);
    EXPECT_TRUE(sawText("SELF.LZH is not opened: it would make"));
    EXPECT_TRUE(sawText("more than 16 archives inside one another."));
    EXPECT_TRUE(shown("X.LZH > SELF.LZH > SELF.LZH", "SELF.LZH"));
    // Each archive opened from the copy of the one before, the last Enter's
    // member extracted and refused.
    ASSERT_EQ(extractedFrom.size(), size_t(Session::kMaxDepth));
    EXPECT_EQ(extractedFrom[0], archive);
    for (int depth = 2; depth <= Session::kMaxDepth; ++depth)
        EXPECT_EQ(extractedFrom[size_t(depth - 1)], copy(depth)) << depth;
    EXPECT_TRUE(viewed.empty());
    EXPECT_EQ(testSession.depth(), 1);
    for (int depth = 2; depth <= Session::kMaxDepth + 1; ++depth) EXPECT_FALSE(fileThere(copy(depth))) << depth;
    EXPECT_EQ(headless.readsPastEnd, 0);
}

}  // namespace
