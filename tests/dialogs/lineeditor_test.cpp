#include "dialogs/lineeditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "platform/keyboard.h"
#include "support/headless.h"
#include "support/screendump.h"
#include "support/screenshots.h"
#include "platform/colours.h"
#include "platform/textcodec.h"
#include "platform/utf8.h"

namespace {

constexpr char kExtractTerminators[] = "\r\x1b\t";
constexpr char kArgumentsTerminators[] = "\r\x1b";

// The extract dialog's field: window on the box interior from column 14,
// the field from its second column, so on screen from column 15 of row 7.
void openField(bool insert) {
    useHeadlessTerminal(25, 3);
    hitTestReset();
    colours = ColourScheme{};
    defaultColours();
    editor = EditorState{};
    editor.insertMode = insert;
    setWindow(14, 6, 76, 12);
    gotoXY(2, 2);
}

struct Edited {
    std::string text;
    uint8_t key;
};

Edited edit(const std::string& initial, const std::vector<uint8_t>& keys, int width = 60,
            const char* terminators = kExtractTerminators) {
    std::vector<char> buffer(std::max<size_t>(initial.size(), width) + 1, '\0');
    std::memcpy(buffer.data(), initial.c_str(), initial.size() + 1);
    for (uint8_t k : keys) scriptKey(k);
    const uint8_t key = editLine(buffer.data(), width, MouseScreen::ExtractDialog, terminators);
    return {buffer.data(), key};
}

std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string k59 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvw";  // 59 characters

struct EditCase {
    const char* what;
    bool insert;
    std::string initial;
    std::vector<uint8_t> keys;
    std::string expected;
};

TEST(LineEditor, EditsAsTheKeysSay) {
    ASSERT_EQ(k59.size(), 59u);
    const std::vector<uint8_t> enter{Key::Enter};
    const EditCase cases[] = {
        {"first printable key replaces", false, "C:\\ARC\\OUT", text("x") + enter, "x"},
        {"first printable key replaces in insert mode", true, "C:\\ARC\\OUT", text("xy") + enter, "xy"},
        {"Left keeps the text, overtype", false, "ABC", std::vector<uint8_t>{Key::Left} + text("x") + enter, "xBC"},
        {"Home keeps the text, insert", true, "ABC", std::vector<uint8_t>{Key::Home} + text("x") + enter, "xABC"},
        {"End appends", false, "ABC", std::vector<uint8_t>{Key::End} + text("DE") + enter, "ABCDE"},
        {"Backspace at the end", false, "ABC", {Key::End, Key::Backspace, Key::Enter}, "AB"},
        {"Backspace at the first column", false, "ABC", {Key::Backspace, Key::Backspace, Key::Enter}, "ABC"},
        {"Left at the first column", false, "ABC", std::vector<uint8_t>{Key::Left, Key::Left} + text("x") + enter, "xBC"},
        {"Del at the start", false, "ABC", {Key::Del, Key::Enter}, "BC"},
        {"Del at the end", false, "ABC", {Key::End, Key::Del, Key::Enter}, "ABC"},
        {"Del in the middle", true, "ABCD", {Key::Right, Key::Right, Key::Del, Key::Del, Key::Enter}, "AB"},
        {"overtype inside", false, "ABCD", std::vector<uint8_t>{Key::Right} + text("xy") + enter, "AxyD"},
        {"insert inside", true, "ABCD", std::vector<uint8_t>{Key::Right} + text("xy") + enter, "AxyBCD"},
        {"Right over the blanks fills the gap", false, "AB",
         std::vector<uint8_t>{Key::End, Key::Right, Key::Right} + text("X") + enter, "AB  X"},
        {"Right stops at the last column", false, "",
         std::vector<uint8_t>(70, Key::Right) + text("XY") + enter, std::string(58, ' ') + "X"},
        {"Backspace behind the text moves back", false, "AB",
         std::vector<uint8_t>{Key::End, Key::Right, Key::Right, Key::Backspace} + text("X") + enter, "AB X"},
        {"Del behind the text", false, "AB", {Key::End, Key::Right, Key::Del, Key::Enter}, "AB"},
        {"typing stops at 59", false, "", text(k59 + "xyz") + enter, k59},
        {"at 59 the end ignores keys", true, k59, std::vector<uint8_t>{Key::End} + text("Q") + enter, k59},
        {"insert into a full text drops its last", true, k59,
         std::vector<uint8_t>{Key::Home} + text("Q") + enter, "Q" + k59.substr(0, 58)},
        {"overtype in a full text replaces", false, k59,
         std::vector<uint8_t>{Key::Home} + text("Q") + enter, "Q" + k59.substr(1)},
        {"Esc does not clear the fresh flag", false, "ABC", text("\x1bx") + enter, "x"},
        {"codes 28 to 31 do not clear it", false, "ABC", std::vector<uint8_t>{28, 31} + text("x") + enter, "x"},
        {"a control key clears it", false, "ABC", std::vector<uint8_t>{1} + text("x") + enter, "xBC"},
        {"Ins before typing keeps the text", false, "ABC", std::vector<uint8_t>{Key::Ins} + text("x") + enter, "xABC"},
        {"Tab is no terminator here and edits nothing", false, "ABC", std::vector<uint8_t>{Key::Tab} + text("x") + enter,
         "xBC"},
    };
    for (const EditCase& c : cases) {
        openField(c.insert);
        const char* terminators = std::strcmp(c.what, "Esc does not clear the fresh flag") == 0 ||
                                          std::strncmp(c.what, "Tab is", 6) == 0
                                      ? "\r"
                                      : kExtractTerminators;
        const Edited result = edit(c.initial, c.keys, 60, terminators);
        EXPECT_EQ(result.text, c.expected) << c.what;
        EXPECT_EQ(result.key, Key::Enter) << c.what;
        EXPECT_EQ(headless.readsPastEnd, 0) << c.what;
    }
}

TEST(LineEditor, ReturnsTheTerminatorThatEndedIt) {
    for (uint8_t key : {Key::Enter, Key::Esc, Key::Tab}) {
        openField(false);
        const Edited result = edit("C:\\OUT", std::vector<uint8_t>{Key::End} + text("X") + std::vector<uint8_t>{key});
        EXPECT_EQ(result.key, key);
        EXPECT_EQ(result.text, "C:\\OUTX");  // the buffer holds the edit whatever ended it
    }
    openField(false);
    EXPECT_EQ(edit("A", {Key::Tab, Key::Esc}, 29, kArgumentsTerminators).key, Key::Esc);
}

TEST(LineEditor, DrawsTheFieldInListAttrAndKeepsTheScreenInStep) {
    openField(false);
    captureScreens();
    const Edited result = edit("ABCDE", {Key::Right, Key::Del, Key::End, Key::Backspace, Key::Enter});
    EXPECT_EQ(result.text, "ACD");
    const std::map<uint8_t, char> legend{{0x1F, 'L'}, {0x70, 'b'}};
    // The field: 59 columns from screen column 15 of row 7.
    EXPECT_EQ(shotRowText(0, 7, 15, 74), "ABCDE" + std::string(55, ' '));
    EXPECT_EQ(shotAttrRow(0, 7, legend, 15, 74), std::string(59, 'L') + "?");
    EXPECT_EQ(shotRowText(2, 7, 15, 21), "ACDE   ");  // after Del
    EXPECT_EQ(rowText(7, 15, 21), "ACD    ");          // after Backspace
    EXPECT_EQ(attrRow(7, legend, 15, 73), std::string(59, 'L'));
    EXPECT_EQ(console.curX, 18);  // the cursor after the text
    EXPECT_EQ(console.curY, 7);
}

TEST(LineEditor, ReplacingWipesTheInitialTextFromTheScreen) {
    openField(false);
    const Edited result = edit("C:\\ARCHIVES\\OUT", text("x") + std::vector<uint8_t>{Key::Enter});
    EXPECT_EQ(result.text, "x");
    EXPECT_EQ(rowText(7, 15, 30), "x" + std::string(15, ' '));
}

TEST(LineEditor, InsertModeOutlivesTheCallAndSetsTheCursorShape) {
    openField(false);
    edit("A", {Key::Ins, Key::Enter});
    EXPECT_TRUE(editor.insertMode);
    EXPECT_EQ(console.cursorShape, CursorShape::Block);
    gotoXY(2, 2);
    EXPECT_EQ(edit("ABC", std::vector<uint8_t>{Key::Home} + text("x") + std::vector<uint8_t>{Key::Enter}).text, "xABC");
    gotoXY(2, 2);
    edit("A", {Key::Ins, Key::Ins, Key::Enter});
    EXPECT_TRUE(editor.insertMode);
    gotoXY(2, 2);
    edit("A", {Key::Ins, Key::Enter});
    EXPECT_FALSE(editor.insertMode);
    EXPECT_EQ(console.cursorShape, CursorShape::Normal);
}

// A text longer than the field (an archive directory deeper than 59
// characters) is shown whole and never grows past its first length.
TEST(LineEditor, LongInitialTextNeverGrows) {
    const std::string longText = "/home/user/archives/" + std::string(50, 'd');  // 70 characters
    struct Case {
        const char* what;
        bool insert;
        std::vector<uint8_t> keys;
        std::string expected;
    };
    const std::vector<uint8_t> enter{Key::Enter};
    const Case cases[] = {
        {"kept as it is", false, enter, longText},
        {"insert drops the last character", true, std::vector<uint8_t>{Key::Home} + text("QR") + enter,
         "QR" + longText.substr(0, 68)},
        {"after a deletion insert grows it back to its length only", true,
         std::vector<uint8_t>{Key::Home, Key::Del} + text("QR") + enter, "QR" + longText.substr(1, 68)},
        {"keys at its end are ignored", false, std::vector<uint8_t>{Key::End} + text("Q") + enter, longText},
        {"Backspace at its end shortens it", false, {Key::End, Key::Backspace, Key::Enter}, longText.substr(0, 69)},
        {"overtype replaces", false, std::vector<uint8_t>{Key::Home} + text("X") + enter, "X" + longText.substr(1)},
        {"replaced by the first key", false, text("x") + enter, "x"},
    };
    for (const Case& c : cases) {
        openField(c.insert);
        setWindow(1, 6, 80, 12);
        gotoXY(1, 2);
        const Edited result = edit(longText, c.keys);
        EXPECT_EQ(result.text, c.expected) << c.what;
        EXPECT_LE(result.text.size(), longText.size()) << c.what;
        EXPECT_EQ(rowText(7, 1, 70), c.expected + std::string(70 - c.expected.size(), ' ')) << c.what;
    }
}

// In the extract dialog the field has 62 columns up to the box's right
// edge. A longer text (an archive directory deep in the tree) is cut there:
// written on, it would wrap back over its own start.
TEST(LineEditor, TextLongerThanTheBoxIsCutAtItsEdge) {
    const std::string deep = "/home/user/archives/" + std::string(40, 'd') + "/" + std::string(24, 'e');  // 85
    struct Case {
        const char* what;
        bool insert;
        std::vector<uint8_t> keys;
        std::string expected;
    };
    const std::vector<uint8_t> enter{Key::Enter};
    const Case cases[] = {
        {"kept as it is", false, enter, deep},
        {"insert at the start", true, std::vector<uint8_t>{Key::Home} + text("Q") + enter, "Q" + deep.substr(0, 84)},
        {"Del at the start", false, {Key::Del, Key::Enter}, deep.substr(1)},
        {"Backspace at its end", false, {Key::End, Key::Backspace, Key::Enter}, deep.substr(0, 84)},
        {"replaced by the first key", false, text("x") + enter, "x"},
    };
    const std::map<uint8_t, char> legend{{0x1F, 'L'}, {0x07, '.'}};
    for (const Case& c : cases) {
        openField(c.insert);
        const Edited result = edit(deep, c.keys);
        EXPECT_EQ(result.text, c.expected) << c.what;
        const std::string shown = (c.expected + std::string(62, ' ')).substr(0, 62);
        EXPECT_EQ(rowText(7, 15, 76), shown) << c.what;
        EXPECT_EQ(rowText(7, 14, 14), " ") << c.what;
        EXPECT_EQ(attrRow(7, legend, 14, 14), ".") << c.what;  // left of the field, as it was
        EXPECT_EQ(console.curY, 7) << c.what;
        EXPECT_GE(console.curX, 15) << c.what;  // the cursor is on the field, never left of it
    }
}

}  // namespace

namespace {

TEST(LineEditorMouse, ButtonClicksEndTheExtractEditAndAreIgnoredInTheArgumentsBox) {
    struct Case {
        uint8_t screen;
        int column, row;
        uint8_t result;  // with Enter after the click
    };
    const Case cases[] = {
        {MouseScreen::ExtractDialog, 19, 10, Key::Enter}, {MouseScreen::ExtractDialog, 40, 10, Key::Enter},
        {MouseScreen::ExtractDialog, 50, 10, Key::Esc},   {MouseScreen::ExtractDialog, 71, 10, Key::Esc},
        {MouseScreen::ExtractDialog, 28, 12, Key::Tab},   {MouseScreen::ExtractDialog, 62, 12, Key::Tab},
        {MouseScreen::ExtractDialog, 45, 10, Key::Enter},  // between the buttons: nothing, then Enter
        {MouseScreen::None, 50, 10, Key::Enter},
    };
    for (const Case& c : cases) {
        openField(false);
        headless.hasMouse = true;
        ASSERT_EQ(initMouse(), 1);
        setWindow(14, 6, 76, 12);
        gotoXY(2, 2);
        char buffer[61] = "C:\\OUT";
        scriptClick(c.column, c.row);
        scriptKey(Key::Enter);
        EXPECT_EQ(editLine(buffer, 60, c.screen, kExtractTerminators), c.result) << c.column << "," << c.row;
        EXPECT_STREQ(buffer, "C:\\OUT");
        EXPECT_EQ(mouse.visibility, 0) << "the pointer is shown again";
    }
}

}  // namespace

namespace {

TEST(LineEditor, ControlBytesInTheTextShowAsGlyphsOnTheField) {
    openField(false);
    const Edited result = edit("A\nB\rC", {Key::End, 'x', Key::Home, Key::Del, Key::Enter});
    EXPECT_EQ(result.text, "\nB\rCx");
    EXPECT_EQ(rowText(7, 15, 21), "◙B♪Cx  ");
    EXPECT_EQ(rowText(8, 15, 21), std::string(7, ' '));
    EXPECT_EQ(console.curY, 7);
}

}  // namespace

namespace {

// A field that holds more than it shows: a window of width - 1 columns on
// the text that follows the cursor, ◄ in the first column when the text
// goes on to the left, ► in the last when it goes on to the right; the
// cursor never stands on a mark.
TEST(LineEditorScrolling, TheFieldIsAWindowOnTheTextWithMarksAtItsCutEdges) {
    const std::string full = "0123456789ABCDEFGHIJ";  // 20 characters in a field of 10 columns
    struct Case {
        const char* what;
        std::vector<uint8_t> keys;  // then Enter
        std::string shown;          // the field's 10 columns from screen column 15
        int cursor;                 // the cursor's screen column
    };
    const Case cases[] = {
        {"at the start", {}, "012345678►", 15},
        {"Right inside the window", std::vector<uint8_t>(8, Key::Right), "012345678►", 23},
        {"Right past it scrolls by one", std::vector<uint8_t>(9, Key::Right), "◄23456789►", 23},
        {"End: the end and a blank", {Key::End}, "◄CDEFGHIJ ", 24},
        {"End then Left stays in the window", {Key::End, Key::Left, Key::Left}, "◄CDEFGHIJ ", 22},
        {"End then Home", {Key::End, Key::Home}, "012345678►", 15},
        {"Left back over the left mark scrolls", {Key::End, Key::Left, Key::Left, Key::Left, Key::Left,
                                                  Key::Left, Key::Left, Key::Left, Key::Left, Key::Left},
         "◄BCDEFGHIJ", 16},
        {"typing at the end", std::vector<uint8_t>{Key::End} + text("xy"), "◄EFGHIJxy ", 24},
        {"deleting at the end brings back the start", {Key::End, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}, "012345678 ",
         24},
    };
    for (const Case& c : cases) {
        openField(false);
        std::string edited = full;
        for (uint8_t key : c.keys) scriptKey(key);
        scriptKey(Key::Enter);
        const LineField field{11, 100, MouseScreen::None, "\r", nullptr};
        EXPECT_EQ(editField(edited, field), Key::Enter) << c.what;
        EXPECT_EQ(rowText(7, 15, 24), c.shown) << c.what;
        EXPECT_EQ(rowText(7, 25, 25), " ") << c.what;  // nothing past the field
        EXPECT_EQ(console.curX, c.cursor) << c.what;
    }
}

// The text never passes the capacity: keys at its end are ignored, a key
// inserted into a full text drops its last character.
TEST(LineEditorScrolling, TheTextStopsAtItsCapacity) {
    openField(true);
    std::string edited = "abc";
    scriptKeys({Key::End, 'd', 'e', 'f', Key::Home, 'X', Key::Enter});
    EXPECT_EQ(editField(edited, LineField{11, 5, MouseScreen::None, "\r", nullptr}), Key::Enter);
    EXPECT_EQ(edited, "Xabcd");
}

}  // namespace

namespace {

// The field edits characters: a path outside ASCII comes in as the host's
// bytes (UTF-8), shows as its characters, and goes back as the bytes shown.

// A key code, or characters as the terminal sends them (through the key
// decoder, so that each comes with its code point).
struct Step {
    Step(uint8_t code) : key(code) {}
    Step(const char* utf8) : typed(utf8) {}
    uint8_t key = 0;
    std::string typed;
};
using Steps = std::vector<Step>;

void script(const Steps& steps) {
    for (const Step& step : steps)
        if (step.typed.empty())
            scriptKey(step.key);
        else
            scriptTyped(step.typed);
}

Edited editText(std::string text, const Steps& steps, int width = 60, const char* terminators = kExtractTerminators) {
    script(steps);
    const uint8_t key = editLine(text, width, MouseScreen::ExtractDialog, terminators);
    return {text, key};
}

// The field from screen column 15 of row 7, as `columns` cells.
std::string fieldRow(int columns) { return rowText(7, 15, 15 + columns - 1); }

Steps rightTimes(int times, const char* typed) {
    Steps steps(static_cast<size_t>(times), Step(Key::Right));
    steps.emplace_back(typed);
    return steps;
}

std::string padded(const std::string& text, int columns) {
    return text + std::string(static_cast<size_t>(columns - displayWidth(utf8Text(text))), ' ');
}

// An edit of `preset` by `keys` and then Enter, in the mode `insert` says.
struct CharacterEdit {
    const char* what;
    bool insert;
    std::string preset;
    Steps keys;  // then Enter
    std::string expected;
};

// Each edit in a field of `width`, the first `shownColumns` of it checked.
template <size_t N>
void expectEdits(const CharacterEdit (&cases)[N], int width, int shownColumns,
                 const char* terminators = kExtractTerminators) {
    for (const CharacterEdit& c : cases) {
        openField(c.insert);
        Steps keys = c.keys;
        keys.push_back(Key::Enter);
        const Edited result = editText(c.preset, keys, width, terminators);
        EXPECT_EQ(result.key, Key::Enter) << c.what;
        EXPECT_EQ(result.text, c.expected) << c.what;
        EXPECT_EQ(fieldRow(shownColumns), padded(c.expected, shownColumns)) << c.what;
    }
}

TEST(LineEditorCharacters, AUtf8PresetShowsAsItsCharactersAndComesBackAsItsBytes) {
    const std::string presets[] = {"/tmp/Документы", "/home/ユーザー", "/srv/😀𝄞"};
    for (const std::string& preset : presets) {
        openField(false);
        const Edited result = editText(preset, {Key::End, Key::Enter});
        EXPECT_EQ(result.text, preset);
        EXPECT_EQ(fieldRow(30), padded(preset, 30)) << preset;
        EXPECT_EQ(console.curX, 15 + displayWidth(utf8Text(preset))) << preset;  // after the last character
    }
}

// é takes 2 bytes, € 3, 𝄞 4 (one column), 日 3 (two columns).
TEST(LineEditorCharacters, EachKeyActsOnAWholeCharacter) {
    const std::string preset = "aé€𝄞日b";
    struct Case {
        const char* what;
        bool insert;
        Steps keys;  // then Enter
        std::string expected;
        int cursor;  // screen column before Enter
    };
    const Case cases[] = {
        {"Backspace at the end", false, {Key::End, Key::Backspace}, "aé€𝄞日", 21},
        {"Backspace over the wide one", false, {Key::End, Key::Backspace, Key::Backspace}, "aé€𝄞", 19},
        {"Backspace over the 4-byte one", false, {Key::End, Key::Left, Key::Left, Key::Backspace}, "aé€日b", 18},
        {"Del on the 2-byte one", false, {Key::Right, Key::Del}, "a€𝄞日b", 16},
        {"Del on the 3-byte one", false, {Key::Right, Key::Right, Key::Del}, "aé𝄞日b", 17},
        {"Del on the 4-byte one", false, {Key::Right, Key::Right, Key::Right, Key::Del}, "aé€日b", 18},
        {"Del on the wide one", false, {Key::End, Key::Left, Key::Left, Key::Del}, "aé€𝄞b", 19},
        {"Right over them all", false, {Key::Right, Key::Right, Key::Right, Key::Right, Key::Right}, preset, 21},
        {"Left from the end", false, {Key::End, Key::Left}, preset, 21},
        {"overtype after Right", false, {Key::Right, "x"}, "ax€𝄞日b", 17},
        {"insert after the wide one", true, {Key::End, Key::Left, "x"}, "aé€𝄞日xb", 22},
        {"Right past the end, then typing", false, {Key::End, Key::Right, "x"}, "aé€𝄞日b x", 24},
    };
    for (const Case& c : cases) {
        openField(c.insert);
        script(c.keys);
        std::string text = preset;
        scriptKey(Key::Enter);
        const uint8_t key = editLine(text, 60, MouseScreen::ExtractDialog, kExtractTerminators);
        EXPECT_EQ(key, Key::Enter) << c.what;
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_EQ(fieldRow(12), padded(c.expected, 12)) << c.what;
        EXPECT_EQ(console.curX, c.cursor) << c.what;
    }
}

// A character typed outside ASCII is text: never the key its CP437 byte
// also codes (← is Esc's 0x1B, ♪ Enter's 0x0D, ó Alt-H's 0xA2).
TEST(LineEditorCharacters, TypedCharactersOutsideAsciiGoInAsTheyAre) {
    const CharacterEdit cases[] = {
        {"the first replaces the preset", false, "/tmp/out", {"Ж"}, "Ж"},
        {"wide and narrow", false, "", {"日本é"}, "日本é"},
        {"none is a terminator or a command", false, "", {"←♪ó"}, "←♪ó"},
        {"inserted inside", true, "/tmp/ab", {Key::End, Key::Left, "Ключ"}, "/tmp/aКлючb"},
        {"a combining mark typed alone is not taken", false, "ab", {Key::End, "\xcc\x81", "x"}, "abx"},
    };
    expectEdits(cases, 60, 12, "\r\x1b");
}

TEST(LineEditorCharacters, OvertypeReplacesAWholeWideCharacter) {
    struct Case {
        std::string preset;
        const char* typed;
        std::string expected;
    };
    const Case cases[] = {
        {"a日b", "x", "axb"},
        {"a日b", "本", "a本b"},
        {"abc", "日", "a日c"},
    };
    for (const Case& c : cases) {
        openField(false);
        const Edited result = editText(c.preset, {Key::Right, c.typed, Key::Enter});
        EXPECT_EQ(result.text, c.expected) << c.preset << " " << c.typed;
        EXPECT_EQ(fieldRow(6), padded(c.expected, 6)) << c.preset << " " << c.typed;
    }
}

// A byte that is no UTF-8 (a Latin-1 é, a character cut short) is a
// character of its own, shown as its byte's glyph as in a name, and kept.
TEST(LineEditorCharacters, AByteThatIsNoUtf8IsKeptAndShownAsItsGlyph) {
    const std::string preset = "a\xe9"
                               "b\xc3";
    struct Case {
        const char* what;
        Steps keys;  // then Enter
        std::string expected;
        std::string shown;
    };
    const Case cases[] = {
        {"kept", {Key::End, "x"}, preset + "x", "aΘb├x"},
        {"Backspace takes one", {Key::End, Key::Backspace}, "a\xe9" "b", "aΘb"},
        {"Del takes one", {Key::Right, Key::Del}, "ab\xc3", "ab├"},
        {"typed after it stays apart", {Key::Right, Key::Right, Key::Ins, "é", Key::Ins}, "a\xe9é" "b\xc3", "aΘéb├"},
    };
    for (const Case& c : cases) {
        openField(false);
        Steps keys = c.keys;
        keys.push_back(Key::Enter);
        const Edited result = editText(preset, keys);
        EXPECT_EQ(result.text, c.expected) << c.what;
        EXPECT_EQ(fieldRow(8), padded(c.shown, 8)) << c.what;
    }
}

// A combining mark is part of the character before it: one key takes both,
// and the field shows the base alone, as the console does.
TEST(LineEditorCharacters, ACombiningMarkGoesWithItsCharacter) {
    const std::string preset = "e\xcc\x81x";  // e, U+0301, x
    openField(false);
    Edited result = editText(preset, {Key::Del, Key::Enter});
    EXPECT_EQ(result.text, "x");
    openField(false);
    result = editText(preset, {Key::End, Key::Left, Key::Backspace, Key::Enter});
    EXPECT_EQ(result.text, "x");
    openField(false);
    result = editText(preset, {Key::End, Key::Enter});
    EXPECT_EQ(result.text, preset);
    EXPECT_EQ(fieldRow(3), "ex ");
    EXPECT_EQ(console.curX, 17);
}

// The field's width counts columns: a wide character that would cross its
// last one is not taken.
TEST(LineEditorCharacters, AWideCharacterThatDoesNotFitAtTheEdgeStaysOut) {
    const std::string eight(8, 'a'), nine(9, 'a');
    const CharacterEdit cases[] = {
        {"one column left: not taken, a narrow one is", false, nine, {Key::End, "日", "b"}, nine + "b"},
        {"two columns left: taken", false, eight, {Key::End, "日"}, eight + "日"},
        {"Right stops where a narrow one still goes in", false, "日本", rightTimes(10, "x"), "日本     x"},
        {"insert into a full text drops the wide last", true, eight + "日", {Key::Home, "x"}, "x" + eight},
        {"a wide one inserted drops enough from the end", true, nine + "b", {Key::Home, "日"}, "日" + eight},
        {"typing stops at the last column in overtype", false, "日本語日本", {Key::End, "x"}, "日本語日本"},
        {"overtype of the last narrow by a wide one", false, nine + "b", {Key::End, Key::Left, "日"}, nine + "b"},
    };
    expectEdits(cases, 11, 11);
}

// The buffer form never outgrows its buffer, whatever the bytes of the
// characters typed: at most width - 1 bytes (or the initial text's).
TEST(LineEditorCharacters, TheBufferFormHoldsNoMoreBytesThanItsBuffer) {
    openField(false);
    char buffer[11] = "";
    scriptTyped("éééééééééé\r");
    EXPECT_EQ(editLine(buffer, 11, MouseScreen::None, "\r"), Key::Enter);
    EXPECT_STREQ(buffer, "ééééé");
}

// The extract dialog's field, where a start directory outside ASCII is
// preset: one Backspace takes one character, and its window scrolls by
// characters, with the marks never over half a wide one.
TEST(LineEditorCharacters, TheScrollingFieldEditsCharactersToo) {
    struct Case {
        const char* what;
        std::string preset;
        Steps keys;  // then Enter
        std::string expected;
        std::string shown;  // the field's 10 columns from screen column 15
        int cursor;
    };
    const std::string wide = "日本語日本語日本";  // 16 columns
    const Case cases[] = {
        {"Backspace at the end", "/tmp/Документы", {Key::End, Key::Backspace}, "/tmp/Документ", "◄окумент  ", 23},
        {"a cut wide character at the right", wide, {}, wide, "日本語日 ►", 15},
        {"the end", wide, {Key::End}, wide, "◄ 語日本  ", 23},
        {"scrolled by one", wide, {Key::Right, Key::Right, Key::Right, Key::Right}, wide, "◄ 語日本 ►", 21},
        {"typed at the end", "/tmp/", {Key::End, "Документы"}, "/tmp/Документы", "◄окументы ", 24},
    };
    for (const Case& c : cases) {
        openField(false);
        std::string edited = c.preset;
        Steps keys = c.keys;
        keys.push_back(Key::Enter);
        script(keys);
        const LineField field{11, 100, MouseScreen::None, "\r", nullptr};
        EXPECT_EQ(editField(edited, field), Key::Enter) << c.what;
        EXPECT_EQ(edited, c.expected) << c.what;
        EXPECT_EQ(fieldRow(10), c.shown) << c.what;
        EXPECT_EQ(console.curX, c.cursor) << c.what;
    }
}

}  // namespace
