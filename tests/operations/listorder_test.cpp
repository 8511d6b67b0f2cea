// The list's orders through the browse loop: the sort menu, the filter and
// the directory view, with the marks and the operations staying on members.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/browse.h"
#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "listscreen/listscreen.h"
#include "operations/opsfixture.h"
#include "platform/keyboard.h"
#include "platform/textcodec.h"
#include "support/headless.h"
#include "support/lzhwriter.h"
#include "support/screendump.h"

namespace {

void run(std::initializer_list<uint8_t> keys) {
    scriptKeys(keys);
    scriptKey(Key::Esc);
    browseLoop(testSession);
}

void typeText(const std::string& text) {
    for (char c : text) scriptKey(static_cast<uint8_t>(c));
}

// The names on the rows shown, top to bottom, up to the first blank row.
std::vector<std::string> shownNames() {
    std::vector<std::string> names;
    for (int row = 2; row < screenRows(); ++row) {
        std::string name = rowText(row, 3, 17);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (name.empty()) break;
        names.push_back(name);
    }
    return names;
}

const std::string kPath = "C:\\ARC\\X.LZH";

// '/' and `pattern` in place of the text offered.
void filterBy(const std::string& pattern) {
    scriptKeys({'/', Key::End});
    for (int i = 0; i < 60; ++i) scriptKey(Key::Backspace);
    typeText(pattern);
    scriptKey(Key::Enter);
}

std::string pathLine() {
    std::string text = rowText(screenRows());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A member with the fields the orders sort by; the day of March 1993.
EntrySpec entryOf(const std::string& name, const std::string& dir, uint64_t size, int day, const std::string& method) {
    EntrySpec e{name};
    e.dirPath = dir;
    e.originalSize = size;
    e.date = static_cast<uint16_t>((13 << 9) | (3 << 5) | day);
    e.method = method;
    return e;
}

class ListOrderTest : public OperationsTest {
protected:
    void SetUp() override {
        OperationsTest::SetUp();
        showEntries({entryOf("b.txt", "DOCS", 300, 2, "-lh5-"), entryOf("A.DOC", "", 100, 3, "-lh0-"),
                     entryOf("C.TXT", "ART", 200, 1, "-lh1-"), entryOf("a.bat", "DOCS", 100, 9, "-lh5-")});
    }
};

struct SortCase {
    std::vector<uint8_t> keys;
    std::vector<std::string> names;
    std::string said;  // at the right of the path line
};

TEST_F(ListOrderTest, EachSortKeyOrdersTheRowsAndTheSameKeyAgainReverses) {
    const SortCase cases[] = {
        {{'n'}, {"a.bat", "A.DOC", "b.txt", "C.TXT"}, "By name"},
        {{'n', 'n'}, {"C.TXT", "b.txt", "A.DOC", "a.bat"}, "By name, reversed"},
        {{'e'}, {"a.bat", "A.DOC", "b.txt", "C.TXT"}, "By extension"},
        // Equal sizes keep archive order, reversed too.
        {{'s'}, {"A.DOC", "a.bat", "C.TXT", "b.txt"}, "By size"},
        {{'s', 's'}, {"b.txt", "C.TXT", "A.DOC", "a.bat"}, "By size, reversed"},
        {{'d'}, {"C.TXT", "b.txt", "A.DOC", "a.bat"}, "By date"},
        {{'m'}, {"A.DOC", "C.TXT", "b.txt", "a.bat"}, "By method"},
        {{'r'}, {"A.DOC", "C.TXT", "a.bat", "b.txt"}, "By directory"},
        {{'a'}, {"a.bat", "C.TXT", "A.DOC", "b.txt"}, "By archive order, reversed"},
        {{'a', 'a'}, {"b.txt", "A.DOC", "C.TXT", "a.bat"}, ""},
        // Archive order again after another: as at the start.
        {{'n', 'a'}, {"b.txt", "A.DOC", "C.TXT", "a.bat"}, ""},
    };
    for (const SortCase& c : cases) {
        shownView().arrange(Arrangement{});
        shownView().drawScreen();
        for (uint8_t letter : c.keys) scriptKeys({Key::AltS, letter});
        run({});
        EXPECT_EQ(shownNames(), c.names) << c.said;
        const std::string line = pathLine();
        EXPECT_EQ(line.substr(0, kPath.size()), kPath) << c.said;
        EXPECT_EQ(line.substr(line.size() - c.said.size()), c.said);
        if (c.said.empty()) {
            EXPECT_EQ(line, kPath);
        }
    }
}

TEST_F(ListOrderTest, TheHighlightAndTheMarksStayOnTheirMembers) {
    // Marks on b.txt and C.TXT, the highlight on a.bat.
    run({Key::Space, Key::Down, Key::Space, Key::Down});
    EXPECT_EQ(catalogue[shownView().current()].name, std::string("a.bat"));
    run({Key::AltS, 'n'});
    EXPECT_EQ(catalogue[shownView().current()].name, std::string("a.bat"));
    EXPECT_EQ(rowText(shownView().currentRow() + 2, 3, 7), "a.bat");
    const std::vector<std::string> marked = {"\u00A0", "\u00A0", "►", "►"};  // a.bat A.DOC b.txt C.TXT
    for (int row = 0; row < 4; ++row) EXPECT_EQ(rowText(row + 2, 2, 2), marked[row]) << row;
    // Marking in the sorted list marks that member; extraction takes the
    // marked in archive order whatever the order shown.
    run({Key::Home, Key::Space});
    EXPECT_TRUE(isMarked(&catalogue[3]));
    scriptKeys({Key::AltX, 'M', Key::Enter, ' '});
    run({});
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(children.runs[0].listFileBytes, "DOCS\\b.txt ART\\C.TXT DOCS\\a.bat ");
}

// The quick search walks the rows as shown: by extension a.bat comes
// before A.DOC, which archive order has first.
TEST_F(ListOrderTest, TheQuickSearchFindsInTheOrderShown) {
    run({Key::AltS, 'e', Key::Home, 'a', Key::Enter});
    EXPECT_EQ(catalogue[shownView().current()].name, std::string("a.bat"));
    run({'a', Key::Tab, Key::Enter});
    EXPECT_EQ(catalogue[shownView().current()].name, std::string("A.DOC"));
    EXPECT_EQ(shownView().currentRow(), 1);
}

TEST_F(ListOrderTest, TheFilterShowsOnlyItsMatchesAndAnEmptyPatternShowsAll) {
    filterBy("*.txt");
    run({});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"b.txt", "C.TXT"}));
    EXPECT_EQ(pathLine().substr(pathLine().size() - 10), "Only *.txt");
    // Rows below the last match are blank, not what was there before.
    EXPECT_EQ(rowText(4, 2, 79), std::string(78, ' '));
    // Mark all marks what is shown; All still extracts the whole archive.
    run({Key::CtrlRight});
    EXPECT_TRUE(isMarked(&catalogue[0]) && isMarked(&catalogue[2]));
    EXPECT_FALSE(isMarked(&catalogue[1]) || isMarked(&catalogue[3]));
    scriptKeys({Key::AltX, 'A', Key::Enter, ' '});
    run({});
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(children.runs[0].argv.back(), "*.*");
    // A directory's pattern, then none: every member again.
    filterBy("DOCS\\*.*");
    run({});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"b.txt", "a.bat"}));
    filterBy("");
    run({});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"b.txt", "A.DOC", "C.TXT", "a.bat"}));
    EXPECT_EQ(pathLine(), kPath);
    // Unmarking all clears the marks out of sight too.
    filterBy("*.DOC");
    run({Key::CtrlLeft});
    for (const ArchiveEntry& entry : catalogue) EXPECT_FALSE(isMarked(&entry)) << entry.name;
}

// Whether some screen the program waited on showed `text`.
bool saidOnce(const std::string& text) {
    for (const std::string& screen : headless.screensAtWaits)
        if (screen.find(text) != std::string::npos) return true;
    return false;
}

// The members of ListOrderTest as a generated archive, read into the list.
std::vector<LzhMember> generatedMembers() {
    return {{.name = "b.txt", .dir = "DOCS", .data = "b"},
            {.name = "A.DOC", .data = "A"},
            {.name = "C.TXT", .dir = "ART", .data = "C"},
            {.name = "a.bat", .dir = "DOCS", .data = "a"}};
}

// Extract and Delete of the marked take the marked members shown: a
// filter's matches, a level's files and the members under its directories'
// rows. Marks out of sight stay, and are not acted on; with no mark shown
// Delete takes the highlighted member as when nothing is marked, and
// Extract of the marked runs nothing.
TEST_F(ListOrderTest, TheMarkedScopeTakesTheMarkedMembersShown) {
    headless.recordScreens = true;
    struct Case {
        std::string filter;
        std::vector<uint8_t> view;  // keys after the filter
        std::string marks;          // b.txt A.DOC C.TXT a.bat
        std::string taken;          // the list file of both runs; "" for none
        std::string question;
        std::string deleteArg;  // Delete's file argument without marks shown; "" for the list file
    };
    const Case cases[] = {
        {"*.TXT", {}, "++++", "DOCS\\b.txt ART\\C.TXT ", "Deleting Marked Files from X.LZH.", ""},
        {"*.TXT", {}, "+.++", "DOCS\\b.txt ART\\C.TXT ", "Deleting Marked Files from X.LZH.", ""},
        {"*.TXT", {}, ".+.+", "", "Deleting b.txt From X.LZH", "DOCS\\b.txt"},
        // In DOCS: b.txt and a.bat; at the top every member is under a row.
        {"", {Key::AltT}, "++++", "DOCS\\b.txt DOCS\\a.bat ",
         "Deleting Marked Files from X.LZH.", ""},
        {"", {Key::AltT, Key::Backspace}, "++++", "DOCS\\b.txt A.DOC ART\\C.TXT DOCS\\a.bat ",
         "Deleting Marked Files from X.LZH.", ""},
        // Sorted, or the flat list: every mark, in archive order.
        {"", {Key::AltS, 'n'}, "+.++", "DOCS\\b.txt ART\\C.TXT DOCS\\a.bat ", "Deleting Marked Files from X.LZH.", ""},
        {"", {}, ".+.+", "A.DOC DOCS\\a.bat ", "Deleting Marked Files from X.LZH.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter + " " + c.marks);
        ASSERT_TRUE(writeBytes(archive, lzhArchive(generatedMembers())));
        catalogue.clear();
        ASSERT_EQ(readArchive(catalogue, archive.c_str(), std::nullopt), 1);
        shownArchive.readStamp = fileStamp(archive);  // read as the browser reads it
        shownView().arrange(Arrangement{});
        shownView().showFromFirst();
        for (int32_t i = 0; i < 4; ++i) catalogue[i].markChar = c.marks[static_cast<size_t>(i)] == '+' ? kMarkedChar : kUnmarkedChar;
        filterBy(c.filter);
        for (uint8_t key : c.view) scriptKey(key);
        // Without a run there is no pause to end.
        scriptKeys({Key::Home, Key::AltX, 'M', Key::Enter});
        if (!c.taken.empty()) scriptKey(' ');
        children.runs.clear();
        run({});
        if (c.taken.empty()) {
            EXPECT_TRUE(children.runs.empty());
        } else {
            ASSERT_EQ(children.runs.size(), 1u);
            EXPECT_EQ(children.runs[0].listFileBytes, c.taken);
        }
        std::string marked;
        for (const ArchiveEntry& entry : catalogue) marked += isMarked(&entry) ? '+' : '.';
        EXPECT_EQ(marked, c.marks) << "the marks stay, those out of sight too";
        // Delete asks about what it then deletes.
        children.runs.clear();
        headless.screensAtWaits.clear();
        run({Key::F2, Key::Enter, ' '});
        EXPECT_TRUE(saidOnce(c.question)) << c.question;
        EXPECT_FALSE(saidOnce("not shown"));
        ASSERT_EQ(children.runs.size(), 1u);
        const std::string& fileArg = children.runs[0].argv.back();
        if (c.deleteArg.empty()) {
            EXPECT_EQ(fileArg, "@" + listFile());
            EXPECT_EQ(children.runs[0].listFileBytes, c.taken);
        } else {
            EXPECT_EQ(fileArg, c.deleteArg);
        }
    }
}

// An archiver run once per member gets the marked members shown too; All
// is still every member.
TEST_F(ListOrderTest, ARunPerMemberTakesTheMarkedMembersShown) {
    const struct {
        uint8_t scope;
        std::vector<std::string> names;
    } cases[] = {
        {'M', {"b.txt", "C.TXT"}},
        {'A', {"b.txt", "A.DOC", "C.TXT", "a.bat"}},
    };
    testRun.paths.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79", programs + "/LHARC.EXE"};
    for (ArchiveEntry& entry : catalogue) entry.markChar = kMarkedChar;
    filterBy("*.TXT");
    for (const auto& c : cases) {
        children.runs.clear();
        run({Key::AltX, c.scope, Key::Enter, ' '});
        std::vector<std::string> names;
        for (const ChildRun& child : children.runs) names.push_back(child.argv.back());
        EXPECT_EQ(names, c.names) << c.scope;
    }
}

// Our LHA deletes what the question is about: under a filter the marked
// members shown go, the marked out of sight stay in the archive.
TEST_F(ListOrderTest, DeletingTheMarkedUnderAFilterKeepsTheHiddenInTheArchive) {
    const char* bin = std::getenv("LZH_BIN");
    if (!bin || !*bin || !fileThere(std::string(bin) + "/LHA")) GTEST_SKIP() << "no LHA built in LZH_BIN";
    ASSERT_EQ(::symlink((std::string(bin) + "/LHA").c_str(), (programs + "/LHA").c_str()), 0);
    useRealChildren();
    ASSERT_TRUE(writeBytes(archive, lzhArchive(generatedMembers())));
    catalogue.clear();
    ASSERT_EQ(readArchive(catalogue, archive.c_str(), std::nullopt), 1);
    shownView().arrange(Arrangement{});
    shownView().showFromFirst();
    for (ArchiveEntry& entry : catalogue) entry.markChar = kMarkedChar;
    headless.recordScreens = true;
    filterBy("*.TXT");
    run({Key::F2, Key::Enter, ' '});
    EXPECT_TRUE(saidOnce("Deleting Marked Files from X.LZH."));
    std::vector<std::string> left;
    for (const ArchiveEntry& entry : catalogue) left.push_back(memberPath(&entry));
    EXPECT_EQ(left, (std::vector<std::string>{"A.DOC", "DOCS\\a.bat"}));
}

TEST_F(ListOrderTest, AFilterThatMatchesNothingLeavesNoMemberToActOn) {
    filterBy("*.ZIP");
    run({Key::Space, Key::Enter, Key::F7});
    EXPECT_TRUE(shownNames().empty());
    for (const ArchiveEntry& entry : catalogue) EXPECT_FALSE(isMarked(&entry)) << entry.name;
    EXPECT_TRUE(children.runs.empty());
}

// `*` marks among what is shown, as Mark all does: a filter's matches, a
// level's rows and the members under its directories; the hidden stay as
// they were. The message counts what was marked.
TEST_F(ListOrderTest, MarkingByPatternTakesOnlyTheMembersShown) {
    headless.recordScreens = true;
    struct Case {
        std::string filter;
        std::vector<uint8_t> view;  // keys after the filter
        std::string pattern;
        std::string marked;  // b.txt A.DOC C.TXT a.bat
        std::string said;
    };
    const Case cases[] = {
        {"", {}, "*.TXT", "+.+.", "Marked 2 members matching *.TXT."},
        {"DOCS\\*.*", {}, "*.TXT", "+...", "Marked 1 member matching *.TXT."},
        {"*.DOC", {}, "*.TXT", "....", "No member shown matches *.TXT."},
        // The top level shows every member under its directories.
        {"", {Key::Home, Key::AltT, Key::Backspace}, "*.TXT", "+.+.", "Marked 2 members matching *.TXT."},
        {"", {Key::Home, Key::AltT}, "*.*", "+..+", "Marked 2 members matching *.*."},
        {"*.BAT", {Key::Home, Key::AltT}, "*.*", "...+", "Marked 1 member matching *.*."},
    };
    for (const Case& c : cases) {
        for (ArchiveEntry& entry : catalogue) entry.markChar = kUnmarkedChar;
        shownView().arrange(Arrangement{});
        filterBy(c.filter);
        for (uint8_t key : c.view) scriptKey(key);
        scriptKeys({'*', Key::End});
        for (int i = 0; i < 60; ++i) scriptKey(Key::Backspace);
        typeText(c.pattern);
        scriptKey(Key::Enter);
        headless.screensAtWaits.clear();
        run({' '});
        std::string marked;
        for (const ArchiveEntry& entry : catalogue) marked += isMarked(&entry) ? '+' : '.';
        EXPECT_EQ(marked, c.marked) << c.filter << " " << c.pattern;
        bool said = false;
        for (const std::string& screen : headless.screensAtWaits) said = said || screen.find(c.said) != std::string::npos;
        EXPECT_TRUE(said) << c.said;
    }
}

// A tree two levels deep, and its directory's own entry.
class FolderViewTest : public OperationsTest {
protected:
    // With `dirEntry`, DOCS\SUB's own entry after X.TXT.
    void showTree(bool dirEntry) {
        std::vector<EntrySpec> entries = {entryOf("A.TXT", "", 1, 1, "-lh5-"), entryOf("READ.ME", "DOCS", 1, 1, "-lh5-"),
                                        entryOf("X.TXT", "DOCS\\SUB", 1, 1, "-lh5-"),
                                        entryOf("Y.TXT", "DOCS\\SUB", 1, 1, "-lh5-"), entryOf("M.C", "SRC", 1, 1, "-lh5-")};
        if (dirEntry) entries.insert(entries.begin() + 3, entryOf("", "DOCS\\SUB", 0, 1, "-lhd-"));
        showEntries(entries);
    }
};

TEST_F(FolderViewTest, EnterGoesDownDotDotAndBackspaceGoUp) {
    showTree(true);
    run({Key::AltT});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"DOCS", "SRC", "A.TXT"}));
    EXPECT_EQ(rowText(2, 18, 35), "   <DIR> 4 members");
    EXPECT_EQ(rowText(3, 18, 34), "   <DIR> 1 member");
    EXPECT_EQ(pathLine(), kPath + "\\");
    EXPECT_EQ(catalogue[shownView().current()].name, std::string("A.TXT")) << "the highlight stays on its member";
    const std::vector<uint8_t> up[] = {{Key::Enter}, {Key::Backspace}};
    for (const std::vector<uint8_t>& keys : up) {
        run({Key::Home, Key::Enter});
        EXPECT_EQ(shownNames(), (std::vector<std::string>{"..", "SUB", "READ.ME"}));
        EXPECT_EQ(pathLine(), kPath + "\\DOCS\\");
        run({Key::Down, Key::Enter});
        EXPECT_EQ(shownNames(), (std::vector<std::string>{"..", "X.TXT", "Y.TXT"}));
        EXPECT_EQ(pathLine(), kPath + "\\DOCS\\SUB\\");
        run({Key::Home});
        for (uint8_t key : keys) scriptKey(key);
        run({});
        EXPECT_EQ(pathLine(), kPath + "\\DOCS\\");
        EXPECT_EQ(rowText(shownView().currentRow() + 2, 3, 5), "SUB") << "back on the directory it left";
        run({Key::Backspace});
        EXPECT_EQ(pathLine(), kPath + "\\");
    }
    // Backspace at the top changes nothing.
    run({Key::Backspace});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"DOCS", "SRC", "A.TXT"}));
}

TEST_F(FolderViewTest, ADirectorysRowMarksAndExtractsItsMembers) {
    showTree(false);
    // Into DOCS, SUB marked: its two files.
    run({Key::AltT, Key::Home, Key::Enter, Key::Down, Key::Space});
    for (int32_t i : {2, 3}) EXPECT_TRUE(isMarked(&catalogue[i])) << i;
    EXPECT_FALSE(isMarked(&catalogue[1]));
    EXPECT_EQ(rowText(3, 2, 2), "►");
    scriptKeys({Key::AltX, 'M', Key::Enter, ' '});
    run({});
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(children.runs[0].listFileBytes, "DOCS\\SUB\\X.TXT DOCS\\SUB\\Y.TXT ");
    // The highlighted directory extracted: every member under it.
    children.runs.clear();
    run({Key::Home, Key::Space});
    EXPECT_FALSE(isMarked(&catalogue[1])) << "\"..\" marks nothing";
    scriptKeys({Key::Backspace, Key::Down, Key::AltX, 'H', Key::Enter, ' '});
    run({});
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(children.runs[0].listFileBytes, "SRC\\M.C ");
    // Unmarking a directory's row unmarks all under it.
    run({Key::Home, Key::Left});
    for (const ArchiveEntry& entry : catalogue) EXPECT_FALSE(isMarked(&entry)) << entry.name;
}

TEST_F(FolderViewTest, AltTAgainReturnsToTheWholeListOnTheSameMember) {
    showTree(true);
    run({Key::AltT, Key::Home, Key::Enter, Key::End});
    EXPECT_EQ(catalogue[shownView().current()].name, std::string("READ.ME"));
    run({Key::AltT});
    EXPECT_EQ(shownView().rowCount(), 6);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A.TXT", "READ.ME", "X.TXT"})) << "to the directory's entry";
    EXPECT_EQ(shownView().currentRow(), 1);
    EXPECT_EQ(pathLine(), kPath);
    // From a directory's row: its first member.
    run({Key::AltT, Key::Home, Key::Down, Key::AltT});
    EXPECT_EQ(shownView().currentRow(), 2);
}

// A directory's own entry is its directory's row, one level up: Alt-T on
// it opens that level on the row, and Alt-T again comes back to it.
TEST_F(FolderViewTest, AltTOnADirectorysEntryHighlightsItsRow) {
    showTree(true);
    run({Key::Home, Key::Down, Key::Down, Key::Down});
    ASSERT_EQ(catalogue[shownView().current()].name, std::string(""));
    run({Key::AltT});
    EXPECT_EQ(pathLine(), kPath + "\\DOCS\\");
    const FolderRow* folder = shownView().folderAt(shownView().currentRow());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->path, "DOCS\\SUB");
    run({Key::AltT});
    EXPECT_EQ(shownView().currentRow(), 2) << "on the directory's first member";
}

// An absolute path keeps its leading '\' in the catalogue: its first
// directory is a row that Enter goes into, and ".." comes back to the top.
TEST_F(FolderViewTest, AnAbsoluteDirectoryIsARowOfItsOwn) {
    showEntries({entryOf("PASSWD", "\\ETC", 1, 1, "-lh5-"), entryOf("HOSTS", "\\ETC\\NET", 1, 1, "-lh5-"),
                 entryOf("A.TXT", "", 1, 1, "-lh5-")});
    run({Key::End, Key::AltT, Key::Home});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"\\ETC", "A.TXT"}));
    EXPECT_EQ(rowText(2, 18, 35), "   <DIR> 2 members");
    run({Key::Enter});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"..", "NET", "PASSWD"}));
    run({Key::Down, Key::Enter});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"..", "HOSTS"}));
    run({Key::Backspace, Key::Backspace});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"\\ETC", "A.TXT"}));
    EXPECT_EQ(rowText(shownView().currentRow() + 2, 3, 6), "\\ETC") << "back on the directory it left";
}

// A Shift-JIS directory whose character ends in the byte of '\\' (ソ is
// 83 5C) is one directory: its rows, its level and the level above split
// only at separators of their own.
TEST_F(FolderViewTest, AShiftJisDirectoryIsSplitAtItsSeparatorsOnly) {
    const std::string soft = "\x83\x5C\x83\x74\x83\x67";  // ソフト
    showEntries({entryOf("A.TXT", soft, 1, 1, "-lh5-"), entryOf("B.TXT", soft + "\\" + soft, 1, 1, "-lh5-"),
                 entryOf("C.TXT", "", 1, 1, "-lh5-")});
    catalogue.setNameEncoding(TextEncoding::ShiftJis);
    run({Key::Home, Key::AltT, Key::Backspace});
    ASSERT_EQ(shownView().rowCount(), 2);
    ASSERT_NE(shownView().folderAt(0), nullptr);
    EXPECT_EQ(shownView().folderAt(0)->name, soft);
    EXPECT_EQ(shownView().folderAt(0)->members.size(), 2u);
    run({Key::Home, Key::Enter});
    EXPECT_EQ(pathLine(), kPath + "\\ソフト\\");
    ASSERT_EQ(shownView().rowCount(), 3);  // "..", ソフト, A.TXT
    ASSERT_NE(shownView().folderAt(1), nullptr);
    EXPECT_EQ(shownView().folderAt(1)->path, soft + "\\" + soft);
    run({Key::Down, Key::Enter});
    EXPECT_EQ(shownView().arrangement().folder, soft + "\\" + soft);
    EXPECT_EQ(catalogue[shownView().memberAt(1)].name, std::string("B.TXT"));
    run({Key::Backspace});
    EXPECT_EQ(shownView().arrangement().folder, soft) << "up a level, not into half a character";
    run({Key::Backspace});
    EXPECT_EQ(shownView().arrangement().folder, "");
    EXPECT_EQ(shownView().folderAt(shownView().currentRow())->path, soft) << "back on the directory it left";
    // By name, the directory's own entry goes by its last component whole:
    // ソ (83 5C) after A.TXT, not by nothing, which would sort first.
    const std::string so = "\x83\x5C";
    showEntries({entryOf("", so + "\\" + so, 0, 1, "-lhd-"), entryOf("A.TXT", "", 1, 1, "-lh5-")});
    catalogue.setNameEncoding(TextEncoding::ShiftJis);
    shownView().arrange(Arrangement{});
    run({Key::AltS, 'n'});
    ASSERT_EQ(shownView().rowCount(), 2);
    EXPECT_EQ(shownView().memberAt(0), 1);
    EXPECT_EQ(shownView().memberAt(1), 0);
}

TEST_F(FolderViewTest, TheSearchFindsDirectoriesAndADirectorysEntrySortsByItsName) {
    showTree(true);
    run({Key::AltT, Key::End, 'S', Key::Enter});
    EXPECT_EQ(shownView().currentRow(), 2) << "from the highlight on: A.TXT's row has no S";
    run({Key::Home, 'S', Key::Enter});
    ASSERT_NE(shownView().folderAt(shownView().currentRow()), nullptr);
    EXPECT_EQ(shownView().folderAt(shownView().currentRow())->name, "SRC");
    run({Key::AltT, Key::AltS, 'n'});
    const std::vector<int32_t> byName = {0, 5, 1, 3, 2, 4};  // A.TXT M.C READ.ME (SUB) X.TXT Y.TXT
    for (int32_t row = 0; row < 6; ++row) EXPECT_EQ(shownView().memberAt(row), byName[static_cast<size_t>(row)]) << row;
}

// A level shows the members under its directories' rows too; the marked
// of the levels above are out of sight, and no operation takes them.
TEST_F(FolderViewTest, TheMarkedShownAreThoseOfTheLevelShown) {
    showTree(false);
    run({Key::CtrlRight});
    EXPECT_EQ(shownView().markedShown(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    run({Key::AltT});
    EXPECT_EQ(shownView().markedShown(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    run({Key::Home, Key::Enter});
    EXPECT_EQ(shownView().markedShown(), (std::vector<int32_t>{1, 2, 3})) << "READ.ME and SUB's two, not A.TXT and SRC\\M.C";
}

// Delete says how a directory's members go instead (the message box waits
// for a key).
TEST_F(FolderViewTest, RunAndDeleteOnADirectorysRowDoNothing) {
    showTree(true);
    headless.recordScreens = true;
    headless.screensAtWaits.clear();
    run({Key::AltT, Key::Home, Key::F7, Key::AltR, Key::F2, ' ', Key::F3});
    EXPECT_TRUE(children.runs.empty());
    EXPECT_EQ(catalogue.count(), 6);
    bool said = false;
    for (const auto& screen : headless.screensAtWaits) said = said || screen.find("Mark a directory to delete its members.") != std::string::npos;
    EXPECT_TRUE(said);
}

// Shift-JIS names sort by their characters: the byte after a lead byte is
// no ASCII letter to fold (ツ is 83 63, which folded would read as イ, 83 43).
TEST_F(ListOrderTest, ShiftJisNamesSortByTheirCharactersWithoutFoldingTrailBytes) {
    const std::string tsu = "\x83\x63", i = "\x83\x43", a = "\x83\x41";  // ツ イ ア
    showEntries({entryOf(tsu + ".TXT", "", 1, 1, "-lh5-"), entryOf(i + ".TXT", "", 2, 1, "-lh5-"),
                 entryOf(a + ".TXT", "", 3, 1, "-lh5-"), entryOf("b.TXT", "", 4, 1, "-lh5-")});
    catalogue.setNameEncoding(TextEncoding::ShiftJis);
    shownView().arrange(Arrangement{});
    run({Key::AltS, 'n'});
    const std::vector<int32_t> byName = {3, 2, 1, 0};  // b.TXT ア イ ツ
    for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(shownView().memberAt(row), byName[static_cast<size_t>(row)]) << row;
}

// Extract the highlighted on a row that holds no member ("..", or no row
// under a filter that matches nothing) says so before it asks for a
// directory, instead of asking and then extracting nothing.
TEST_F(FolderViewTest, ExtractingTheHighlightedWhereNoMemberIsSaysSo) {
    const struct {
        std::string filter;
        std::vector<uint8_t> keys;
    } cases[] = {
        {"", {Key::Home, Key::AltT, Key::Home, Key::Enter, Key::Home}},  // ".." of DOCS
        {"*.ZIP", {}},
    };
    for (const auto& c : cases) {
        showTree(false);
        headless.recordScreens = true;
        shownView().arrange(Arrangement{});
        filterBy(c.filter);
        for (uint8_t key : c.keys) scriptKey(key);
        headless.screensAtWaits.clear();
        run({Key::AltX, 'H', ' '});
        EXPECT_LT(shownView().current(), 0) << c.filter;
        bool said = false, asked = false;
        for (const std::string& screen : headless.screensAtWaits) {
            said = said || screen.find("Highlight a member or a directory to extract it.") != std::string::npos;
            asked = asked || screen.find("Enter directory to extract files to.") != std::string::npos;
        }
        EXPECT_TRUE(said) << c.filter;
        EXPECT_FALSE(asked) << c.filter;
        EXPECT_TRUE(children.runs.empty());
    }
}

// Twenty thousand members of a generated archive: sorted, filtered and
// sorted back with the marks on the same members.
TEST_F(ListOrderTest, TwentyThousandMembersKeepTheirMarksThroughTheOrders) {
    constexpr int kCount = 20000;
    std::vector<LzhMember> members;
    for (int i = 0; i < kCount; ++i) {
        LzhMember m;
        char name[32];
        std::snprintf(name, sizeof name, "F%05d.%s", (i * 7919) % kCount, i % 3 ? "DAT" : "TXT");
        m.name = name;
        m.dir = i % 2 ? "ODD" : "";
        m.data = std::string(static_cast<size_t>(i % 50), 'x');
        members.push_back(m);
    }
    ASSERT_TRUE(writeBytes(archive, lzhArchive(members)));
    catalogue.clear();
    ASSERT_EQ(readArchive(catalogue, archive.c_str(), std::nullopt), 1);
    ASSERT_EQ(catalogue.count(), kCount);
    shownView().showFromFirst();
    for (int32_t i = 0; i < kCount; i += 13) catalogue[i].markChar = kMarkedChar;
    // Sorted by name: the rows run F00000, F00001, ...
    run({Key::AltS, 'n'});
    for (int32_t row = 0; row < kCount; ++row) {
        const int32_t index = shownView().memberAt(row);
        char name[32];
        std::snprintf(name, sizeof name, "F%05d.", row);
        ASSERT_EQ(std::string(catalogue[index].name).substr(0, 7), name) << row;
        ASSERT_EQ(isMarked(&catalogue[index]), index % 13 == 0) << row;
    }
    filterBy("*.TXT");
    run({Key::AltS, 's'});
    ASSERT_EQ(shownView().rowCount(), (kCount + 2) / 3);
    for (int32_t row = 1; row <= shownView().lastRow(); ++row)
        ASSERT_LE(catalogue[shownView().memberAt(row - 1)].originalSize, catalogue[shownView().memberAt(row)].originalSize);
    run({Key::End, Key::Right});
    const int32_t lastShown = shownView().current();
    filterBy("");
    run({Key::AltS, 'a'});
    EXPECT_EQ(shownView().memberAt(1234), 1234);
    int32_t marks = 0;
    for (int32_t i = 0; i < kCount; ++i) marks += isMarked(&catalogue[i]);
    EXPECT_EQ(marks, (kCount + 12) / 13 + (lastShown % 13 != 0));
    EXPECT_TRUE(isMarked(&catalogue[lastShown]));
}

}  // namespace
