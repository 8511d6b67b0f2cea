#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <map>

#include "catalogue/entries.h"
#include "dialogs/boxes.h"
#include "operations/archiver.h"
#include "operations/extract.h"
#include "operations/operations.h"
#include "operations/opsfixture.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "support/headless.h"
#include "support/screendump.h"
#include "operations/runpaths.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "support/fixtures.h"

namespace {

using Words = std::vector<std::string>;

class ExtractTest : public OperationsTest {
protected:
    void SetUp() override {
        OperationsTest::SetUp();
        showEntries({member("READ.ME", "DOCS", true), member("B.TXT"), member("A.TXT", "", true)});
    }
    // The words after the archiver's name in run i.
    Words tail(size_t i) const {
        const Words& argv = children.runs.at(i).argv;
        return Words(argv.begin() + 1, argv.end());
    }
    // Argument 7 names an archiver in the program directory.
    void archiverArgument(const std::string& name) {
        testRun.paths.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79", programs + "/" + name};
    }
};

// The directory dialog's keys, then the one key of the pause.
struct ScopeCase {
    uint8_t scope;
    std::vector<uint8_t> keys;
    Words expected;  // "#A" archive, "#D" its directory with '/', "#L" '@' and the list file
};

Words expand(const Words& words, const std::string& archive, const std::string& dir, const std::string& list) {
    Words out;
    for (const std::string& w : words) out.push_back(w == "#A" ? archive : w == "#D" ? dir : w == "#L" ? "@" + list : w);
    return out;
}

TEST_F(ExtractTest, ArgumentVectorsByScopeAndCommandText) {
    const uint8_t Enter = Key::Enter, Esc = Key::Esc, Tab = Key::Tab;
    const ScopeCase cases[] = {
        {'H', {Enter}, {"e", "#A", "#D", "DOCS\\READ.ME"}},
        {'M', {Enter}, {"e", "#A", "#D", "#L"}},
        {'A', {Enter}, {"e", "#A", "#D", "*.*"}},
        // Tab then Enter: the command text stays "e".
        {'A', {Tab, Enter, Enter}, {"e", "#A", "#D", "*.*"}},
        // Tab then Esc keeps the command text; an emptied text is "e".
        {'A', {Tab, Esc, Enter}, {"e", "#A", "#D", "*.*"}},
        {'A', {Tab, 'x', Enter, Tab, Esc, Enter}, {"x", "#A", "#D", "*.*"}},
        // LHA's t tests the members: the text goes out as typed.
        {'A', {Tab, 't', Enter, Enter}, {"t", "#A", "#D", "*.*"}},
        {'M', {Tab, 't', Enter, Enter}, {"t", "#A", "#D", "#L"}},
        {'A', {Tab, Key::Right, 8, Enter, Enter}, {"e", "#A", "#D", "*.*"}},
        // A switch after the command: two words.
        {'H', {Tab, 'e', ' ', '-', 'm', Enter, Enter}, {"e", "-m", "#A", "#D", "DOCS\\READ.ME"}},
        // The second arguments box starts from "e" again.
        {'A', {Tab, 'x', Enter, Tab, Enter, Enter}, {"e", "#A", "#D", "*.*"}},
    };
    for (const ScopeCase& c : cases) {
        children.runs.clear();
        for (uint8_t key : c.keys) scriptKey(key);
        scriptKey(' ');
        extractFiles(shownArchive, c.scope);
        ASSERT_EQ(children.runs.size(), 1u) << c.scope;
        EXPECT_EQ(children.runs[0].argv[0], "LHA");
        // Without argument 7 the run stays in the work directory.
        EXPECT_EQ(children.runs[0].cwd, home);
        EXPECT_EQ(tail(0), expand(c.expected, archive, arcDir + "/", listFile())) << c.scope;
        EXPECT_TRUE(headless.script.empty());
        EXPECT_EQ(currentDir(), home);
        EXPECT_FALSE(fileThere(listFile()));
    }
}

TEST_F(ExtractTest, MarkedMembersGoThroughTheListFile) {
    scriptKeys({Key::Enter, ' '});
    extractFiles(shownArchive, 'M');
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_TRUE(children.runs[0].listFileThere);
    EXPECT_EQ(children.runs[0].listFileBytes, "DOCS\\READ.ME A.TXT ");
    EXPECT_FALSE(fileThere(listFile()));
}

// The dialog closes on Enter; a message box says why nothing runs.
TEST_F(ExtractTest, ListFileThatCannotBeWrittenRunsNothingAndSaysSo) {
    expectListFileFaultsSaid([] { scriptKeys({Key::Enter, ' '}); },  // the dialog, then the message box
                             [] { extractFiles(shownArchive, 'M'); });
}

TEST_F(ExtractTest, TargetDirectoryAsTyped) {
    struct Case {
        std::string typed;  // replaces the preset; "" clears it
        std::string target;
    };
    const Case cases[] = {
        {"out", start + "/out/"},
        {"out/sub/", start + "/out/sub/"},
        {"/tmp/x", "/tmp/x/"},
        {"", start + "/"},
    };
    const size_t presetLength = arcDir.size();
    for (const Case& c : cases) {
        children.runs.clear();
        if (c.typed.empty()) {
            scriptKey(Key::Home);
            for (size_t i = 0; i < presetLength; ++i) scriptKey(Key::Del);
        }
        scriptText(c.typed);
        scriptKeys({Key::Enter, ' '});
        extractFiles(shownArchive, 'H');
        ASSERT_EQ(children.runs.size(), 1u) << c.typed;
        // The file argument stays whatever the target.
        EXPECT_EQ(tail(0), (Words{"e", archive, c.target, "DOCS\\READ.ME"})) << c.typed;
        const std::string shown = c.typed.empty() || c.typed.back() == '/' ? c.typed : c.typed + "/";
        EXPECT_EQ(std::string(dialogs.pathBuf), shown);
    }
}

// Rows 1 to 25 as CP437 bytes, the first time the program waited.
// Their attributes: b barAttr, a alertAttr, l listAttr, f the frame's hotKeyAttr.
std::vector<std::string> firstWait, firstWaitAttrs;
void captureFirstWait() {
    if (firstWait.empty()) {
        const std::map<uint8_t, char> legend = {
            {colours.barAttr, 'b'}, {alertAttr(), 'a'}, {colours.listAttr, 'l'}, {colours.hotKeyAttr, 'f'}};
        for (int row = 1; row <= 25; ++row) {
            firstWait.push_back(rowBytes(row));
            firstWaitAttrs.push_back(attrRow(row, legend));
        }
    }
    clearDirty();
}

TEST_F(ExtractTest, DialogShowsItsTextsAndThePreset) {
    const std::vector<Cell> before = screenCells();
    firstWait.clear();
    firstWaitAttrs.clear();
    terminal.present = captureFirstWait;
    scriptKey(Key::Esc);
    extractFiles(shownArchive, 'A');
    EXPECT_TRUE(children.runs.empty());
    EXPECT_EQ(screenCells(), before);
    ASSERT_EQ(firstWait.size(), 25u);
    // Interior (14,6)-(76,12): prompt (15,1), field (3,3), buttons (6,5), hint (15,7).
    EXPECT_EQ(firstWait[5].substr(27, 36), "Enter directory to extract files to.");
    EXPECT_EQ(firstWait[7].substr(15, arcDir.size()), arcDir);
    EXPECT_EQ(firstWait[9].substr(18, 53), "[    Enter for OK    ]         [  Escape to CANCEL  ]");
    EXPECT_EQ(firstWait[11].substr(27, 35), "[Tab To Add Command Line Arguments]");
    EXPECT_EQ(firstWait[4][12], '\xDA');
    EXPECT_EQ(firstWait[11][12], '\xB3');
    EXPECT_EQ(firstWaitAttrs[5].substr(12, 65), "f" + std::string(63, 'b') + "f");
    EXPECT_EQ(firstWaitAttrs[9].substr(18, 53), std::string(22, 'a') + std::string(9, 'b') + std::string(22, 'a'));
    EXPECT_EQ(firstWaitAttrs[11].substr(27, 35), std::string(35, 'a'));
    EXPECT_EQ(firstWaitAttrs[7].substr(15, 59), std::string(59, 'l'));
}

TEST_F(ExtractTest, ArgumentsBoxShowsItsPromptAndRestoresTheDialog) {
    firstWait.clear();
    scriptKey(Key::Tab);
    // The arguments box waits for its first key after the directory field's.
    int waits = 0;
    static int* counter;
    counter = &waits;
    terminal.present = [] {
        if (++*counter == 2) captureFirstWait();
        clearDirty();
    };
    scriptKeys({Key::Esc, Key::Esc});
    extractFiles(shownArchive, 'A');
    EXPECT_TRUE(children.runs.empty());
    ASSERT_EQ(firstWait.size(), 25u);
    // Interior (23,14)-(57,16): prompt (5,1), field (5,3).
    EXPECT_EQ(firstWait[13].substr(26, 28), "Enter Command Line Arguments");
    EXPECT_EQ(firstWait[15].substr(26, 1), "e");
    EXPECT_EQ(firstWait[12][21], '\xDA');
}

TEST_F(ExtractTest, PresetIsTheArchiveDirectory) {
    EXPECT_EQ(extractPreset("/home/u/arc/X.LZH"), "/home/u/arc");
    EXPECT_EQ(extractPreset("/X.LZH"), "/");
    EXPECT_EQ(extractPreset("X.LZH"), "");
}

TEST_F(ExtractTest, EscapeRunsNothingAndMarkedScopeWithoutMarksRunsNothing) {
    scriptKey(Key::Esc);
    extractFiles(shownArchive, 'M');
    makeEntriesFrom({member("A.TXT"), member("B.TXT")});
    const std::vector<Cell> before = screenCells();
    scriptKey(Key::Enter);
    extractFiles(shownArchive, 'M');
    EXPECT_TRUE(children.runs.empty());
    EXPECT_EQ(headless.suspends, 0);
    EXPECT_TRUE(headless.script.empty());
    EXPECT_EQ(screenCells(), before);
    EXPECT_FALSE(fileThere(listFile()));
}

TEST_F(ExtractTest, ArchiverNamedLharcRunsOncePerMemberWithBareNames) {
    struct Case {
        std::string name;
        uint8_t scope;
        Words members;
    };
    makeEntriesFrom({member("ONE.TXT", "D1", true), member("TWO.TXT", "", true), member("THREE.TXT", "D3"),
                     member("FOUR.TXT", "D4", true), member("FIVE.TXT")});
    const Case cases[] = {
        {"LHARC.EXE", 'M', {"ONE.TXT", "TWO.TXT", "FOUR.TXT"}},
        {"lharc.exe", 'M', {"ONE.TXT", "TWO.TXT", "FOUR.TXT"}},
        {"LHARC.EXE", 'A', {"ONE.TXT", "TWO.TXT", "THREE.TXT", "FOUR.TXT", "FIVE.TXT"}},
        // The highlighted member keeps its path, in one run.
        {"LHARC.EXE", 'H', {"D1\\ONE.TXT"}},
        {"LHA.EXE", 'M', {"@"}},
    };
    for (const Case& c : cases) {
        children.runs.clear();
        archiverArgument(c.name);
        scriptKeys({Key::Enter, ' '});
        extractFiles(shownArchive, c.scope);
        ASSERT_EQ(children.runs.size(), c.members.size()) << c.name << " " << c.scope;
        for (size_t i = 0; i < c.members.size(); ++i) {
            const ChildRun& run = children.runs[i];
            EXPECT_EQ(run.program, programs + "/" + c.name);
            EXPECT_EQ(run.cwd, programs);
            EXPECT_FALSE(run.searchPath);
            const std::string file = c.members[i] == "@" ? "@" + listFile() : c.members[i];
            EXPECT_EQ(run.argv, (Words{c.name, "e", archive, arcDir + "/", file})) << c.name;
            EXPECT_EQ(run.listFileThere, c.members[i] == "@");
        }
        EXPECT_EQ(currentDir(), home);
    }
}

TEST_F(ExtractTest, LharcWithNothingMarkedStillPauses) {
    makeEntriesFrom({member("A.TXT"), member("B.TXT")});
    archiverArgument("LHARC.EXE");
    const std::vector<Cell> before = screenCells();
    scriptKeys({Key::Enter, ' '});
    extractFiles(shownArchive, 'M');
    EXPECT_TRUE(children.runs.empty());
    EXPECT_TRUE(headless.script.empty());
    EXPECT_EQ(screenCells(), before);
}

TEST_F(ExtractTest, PerMemberModeOnlyForAnArgumentSevenHoldingLharc) {
    struct Case {
        const char* argument7;
        bool perMember;
    };
    const Case cases[] = {{nullptr, false}, {"/x/LHA", false}, {"/x/lharc.exe", true},
                          {"/x/MYLHARC2", true}, {"lharc", true}, {" /x/LHARC", false}};
    for (const Case& c : cases) {
        testRun.paths.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79"};
        if (c.argument7) testRun.paths.args.push_back(c.argument7);
        chooseArchiver(testRun, catalogue.nameEncoding());
        EXPECT_EQ(perMemberMode(testRun), c.perMember) << (c.argument7 ? c.argument7 : "(none)");
    }
}

TEST_F(ExtractTest, CommandTextSplitsAtBlanks) {
    EXPECT_EQ(commandWords("e"), (Words{"e"}));
    EXPECT_EQ(commandWords("e -m"), (Words{"e", "-m"}));
    EXPECT_EQ(commandWords("  x   -a -b "), (Words{"x", "-a", "-b"}));
    EXPECT_EQ(commandWords(""), Words{});
    EXPECT_EQ(commandWords("   "), Words{});
}

TEST_F(ExtractTest, RecordingArchiverGetsTheVectorAndRunsInTheWorkDirectory) {
    installRecorder(programs + "/LHA");
    useRealChildren();
    scriptText("out");
    scriptKeys({Key::Tab, 'e', ' ', '-', 'm', Key::Enter, Key::Enter, ' '});
    extractFiles(shownArchive, 'M');
    const std::vector<ChildRun> runs = loggedRuns(log);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].argv, (Words{"LHA", "e", "-m", "--", archive, start + "/out/", "@" + listFile()}));
    EXPECT_EQ(currentDir(), home);
    EXPECT_FALSE(fileThere(listFile()));
}

}  // namespace

namespace {

// The directory field through the real dialog: what is typed is the target
// the archiver gets, whatever its length; the field keeps its 59 columns on
// screen (row 8 from column 16), scrolled sideways with a mark at a cut edge.
class ExtractPathTest : public ExtractTest {
protected:
    void SetUp() override {
        ExtractTest::SetUp();
        userHomeDir = start + "/home";
        ASSERT_EQ(::mkdir(userHomeDir.c_str(), 0700), 0);
        const char* before = std::getenv("HOME");
        savedHome = before ? before : "";
        setenv("HOME", userHomeDir.c_str(), 1);
        for (const char* dir : {"alpha", "alps", "beta", "home/docs"})
            ASSERT_EQ(::mkdir((start + "/" + dir).c_str(), 0700), 0);
        writeFileBytes(start + "/betafile", "not a directory");
    }
    void TearDown() override {
        setenv("HOME", savedHome.c_str(), 1);
        ExtractTest::TearDown();
    }
    // Runs the dialog on `keys` then Enter and the pause's key; the target of
    // the run and the field as the screen showed it at the wait for Enter.
    std::string extractWith(const std::vector<uint8_t>& keys, std::string& field) {
        children.runs.clear();
        for (uint8_t key : keys) scriptKey(key);
        headless.recordScreens = true;
        headless.screensAtWaits.clear();
        scriptKeys({Key::Enter, ' '});
        extractFiles(shownArchive, 'H');
        const std::vector<std::string>& screens = headless.screensAtWaits;
        field.clear();
        if (screens.size() >= 2) {
            // The screen at the wait for Enter, row 8.
            std::string text = screens[screens.size() - 2];
            for (int row = 1; row < 8 && text.find('\n') != std::string::npos; ++row) text.erase(0, text.find('\n') + 1);
            text = text.substr(0, text.find('\n'));
            field = utf8Columns(text, 15, 59);
        }
        if (children.runs.size() != 1) return "(no run)";
        return children.runs[0].argv.at(3);
    }
    // Columns from..from+count-1 (0-based) of a UTF-8 row, blanks past its end.
    static std::string utf8Columns(const std::string& row, size_t from, size_t count) {
        std::u32string all = utf8Text(row);
        all.resize(std::max(all.size(), from + count), U' ');
        std::string out;
        for (char32_t c : all.substr(from, count)) appendUtf8(out, c);
        return out;
    }
    static std::vector<uint8_t> typed(const std::string& text) { return {text.begin(), text.end()}; }
    std::string userHomeDir, savedHome;
};

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ExtractPathTest, TypedPathsLandWhereTyped) {
    const std::string deep = "/tmp/out/a-very-long-directory-name-that-goes-on/and-on-and-on/" + std::string(60, 'x') +
                             "/y";  // 126 characters
    const std::string tail58 = deep.substr(deep.size() - 57);
    struct Case {
        const char* what;
        std::vector<uint8_t> keys;
        std::string target;
        std::string field;  // the 59 columns; "" when not compared
    };
    const Case cases[] = {
        {"a long path, whole; the field shows its end after the left mark", typed(deep), deep + "/",
         "◄" + tail58 + " "},
        {"a short one from the field's start", typed("out"), start + "/out/", "out" + std::string(56, ' ')},
        {"~ is the home directory", typed("~"), userHomeDir + "/", ""},
        {"~/ starts in it", typed("~/docs/new"), userHomeDir + "/docs/new/", ""},
        {"~ elsewhere is a name", typed("a~b"), start + "/a~b/", ""},
        {"~name is no home", typed("~x"), start + "/~x/", ""},
        {"Tab completes a unique name with its slash", typed("be") + std::vector<uint8_t>{Key::Tab}, start + "/beta/",
         "beta/" + std::string(54, ' ')},
        {"Tab completes the shared start of several", typed("al") + std::vector<uint8_t>{Key::Tab}, start + "/alp/", ""},
        {"Tab again where they part changes nothing", typed("al") + std::vector<uint8_t>{Key::Tab, Key::Tab, 's', Key::Tab},
         start + "/alps/", ""},
        {"Tab under the home directory", typed("~/d") + std::vector<uint8_t>{Key::Tab}, userHomeDir + "/docs/", ""},
        {"Tab on ~ alone", typed("~") + std::vector<uint8_t>{Key::Tab, 'd', Key::Tab}, userHomeDir + "/docs/", ""},
        {"Tab in an absolute path", typed(start + "/alph") + std::vector<uint8_t>{Key::Tab}, start + "/alpha/", ""},
        {"a Backspace after Tab", typed("be") + std::vector<uint8_t>{Key::Tab, Key::Backspace}, start + "/beta/", ""},
    };
    for (const Case& c : cases) {
        std::string field;
        EXPECT_EQ(extractWith(c.keys, field), c.target) << c.what;
        if (!c.field.empty()) {
            EXPECT_EQ(field, c.field) << c.what;
        }
        EXPECT_TRUE(headless.script.empty()) << c.what;
        EXPECT_EQ(headless.readsPastEnd, 0) << c.what;
    }
}

// Tab where nothing completes (no such name, a file, the untouched preset,
// the end of a path) opens the arguments box as before.
TEST_F(ExtractPathTest, TabWithNothingToCompleteOpensTheArgumentsBox) {
    const struct {
        const char* what;
        std::vector<uint8_t> keys;
    } cases[] = {
        {"no such name", typed("zz")},
        {"a file, not a directory", typed("betaf")},
        {"the preset untouched", {}},
        {"after a slash", typed("alpha/")},
    };
    for (const auto& c : cases) {
        children.runs.clear();
        for (uint8_t key : c.keys) scriptKey(key);
        // Tab, then 't' as the command in the arguments box, Enter, Enter.
        scriptKeys({Key::Tab, 't', Key::Enter, Key::Enter, ' '});
        extractFiles(shownArchive, 'H');
        ASSERT_EQ(children.runs.size(), 1u) << c.what;
        EXPECT_EQ(children.runs[0].argv.at(1), "t") << c.what;
    }
}

// A preset longer than the field (an archive deep in the tree) is shown cut
// with the right mark; End shows its end and what is typed there is kept.
TEST_F(ExtractPathTest, PresetLongerThanTheFieldScrollsAndKeepsWhatIsTyped) {
    const std::string deepDir = arcDir + "/" + std::string(40, 'p') + "/" + std::string(40, 'q');
    shownArchive.path = deepDir + "/X.LZH";
    std::string field;
    EXPECT_EQ(extractWith({Key::Home}, field), deepDir + "/");
    EXPECT_EQ(field, deepDir.substr(0, 58) + "►");
    EXPECT_EQ(extractWith(std::vector<uint8_t>{Key::End} + typed("/more"), field), deepDir + "/more/");
    EXPECT_EQ(field, "◄" + (deepDir + "/more").substr(deepDir.size() + 5 - 57) + " ");
    // Home again after typing at the end: the start, the rest marked.
    EXPECT_EQ(extractWith(std::vector<uint8_t>{Key::End} + typed("/z") + std::vector<uint8_t>{Key::Home}, field),
              deepDir + "/z/");
    EXPECT_EQ(field, deepDir.substr(0, 58) + "►");
}

// The field holds a path up to the host's limit, and no more.
TEST_F(ExtractPathTest, TheFieldHoldsAPathUpToTheHostsLimit) {
    std::vector<uint8_t> keys(PATH_MAX + 11, 'a');
    keys[0] = '/';
    std::string field;
    const std::string target = extractWith(keys, field);
    EXPECT_EQ(target, "/" + std::string(PATH_MAX - 2, 'a') + "/");
    EXPECT_EQ(field, "◄" + std::string(57, 'a') + " ");
}

}  // namespace

namespace {

// An archive in a directory named outside ASCII: the preset shows as its
// characters, one Backspace takes one of them, and Tab completes such a
// name; the archiver gets the bytes shown.
TEST_F(ExtractPathTest, ADirectoryNamedOutsideAsciiIsEditedByCharacters) {
    const std::string documents = start + "/Документы";
    ASSERT_EQ(::mkdir(documents.c_str(), 0700), 0);
    shownArchive.path = documents + "/X.LZH";
    std::string field;
    EXPECT_EQ(extractWith({Key::End, Key::Backspace}, field), start + "/Документ/");
    EXPECT_NE(field.find("/Документ "), std::string::npos) << field;
    scriptTyped("Доку");
    EXPECT_EQ(extractWith({Key::Tab}, field), documents + "/");
    EXPECT_EQ(field, "Документы/" + std::string(49, ' '));
    scriptTyped("日本");
    EXPECT_EQ(extractWith({Key::Left, Key::Backspace}, field), start + "/本/");
}

}  // namespace
