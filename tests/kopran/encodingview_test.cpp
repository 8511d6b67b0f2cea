#include "viewerfixture.h"

#include "platform/cp437.h"

namespace {

// 日本語 in Shift-JIS.
const std::string kNihongoSjis = "\x93\xfa\x96\x7b\x8c\xea";

// The status line from the end of the name on, blanks squeezed.
std::string statusAfter(const std::string& name) {
    std::string status = rowText(25);
    status = status.substr(status.find(name) + name.size());
    std::string squeezed;
    for (char c : status)
        if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    return squeezed;
}

// A row as today's console holds it: CP437 glyphs, '?' for the others.
std::string cp437Row(const std::string& utf8) {
    std::string glyphs;
    for (char32_t c : decodeText(utf8, TextEncoding::Utf8)) {
        const int byte = unicodeToCp437(c);
        glyphs += byte >= 0 ? static_cast<char>(byte) : '?';
    }
    return cp437ToUtf8(glyphs);
}

TEST_F(ViewerTest, EStepsThroughTheEncodingsAndTheStatusLineNamesIt) {
    const std::string path = writeFile("utf8.txt", "caf\xc3\xa9\n");
    open(path);
    EXPECT_EQ(viewer.encoding, TextEncoding::Utf8);
    EXPECT_EQ(rowText(25, 1, static_cast<int>(path.size()) + 7), path + "  UTF-8");
    const struct Step {
        uint8_t key;
        const char* status;
        const char* row;
    } steps[] = {
        {'E', "Shift-JIS Line 1 of 1 100%", "caf\xef\xbe\x83\xef\xbd\xa9"},  // two half-width katakana
        {'e', "Latin-1 Line 1 of 1 100%", "caf\xc3\x83\xc2\xa9"},
        {'E', "CP437 Line 1 of 1 100%", "caf\xe2\x94\x9c\xe2\x8c\x90"},
        {'E', "UTF-8 Line 1 of 1 100%", "caf\xc3\xa9"},
    };
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(statusAfter(path), step.status);
        EXPECT_EQ(textRow(2), cp437Row(step.row)) << step.status;
    }
}

TEST_F(ViewerTest, TheHexViewNamesNoEncodingAndEChangesNothingThere) {
    std::string bytes = "caf\xc3\xa9";
    bytes += '\0';
    const std::string path = writeFile("bytes.bin", bytes);
    open(path);
    ASSERT_EQ(viewer.mode, ViewMode::Hex);
    press('E');
    EXPECT_EQ(viewer.encoding, TextEncoding::Utf8);
    EXPECT_EQ(statusAfter(path), "Offset 00000000 100%");
    press(Key::F4);
    EXPECT_EQ(statusAfter(path), "UTF-8 Line 1 of 1 100%");
}

TEST_F(ViewerTest, ALongNameGivesWayToTheEncodingAndThePosition) {
    const std::string name = std::string(70, 'n') + ".txt";
    const std::string path = writeFile(name, "text\n");
    open(path);
    const std::string status = rowText(25);
    EXPECT_EQ(status.substr(54), "  CP437 Line 1 of 1  100% ");
    EXPECT_EQ(status.substr(0, 54), path.substr(0, 54));
}

// A word typed in UTF-8 is found in a Shift-JIS file and marked on its
// characters, two cells each.
TEST_F(ViewerTest, SearchFindsADecodedWordAndMarksItsCells) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += i == 30 ? "ab " + kNihongoSjis + " cd\n" : "filler\n";
    open(writeFile("sjis.txt", text));
    ASSERT_EQ(viewer.encoding, TextEncoding::ShiftJis);
    viewer.pattern = "本語";
    press('n');
    EXPECT_EQ(viewer.topLine, 17u);  // the last page
    EXPECT_EQ(viewer.matchEnd - viewer.matchStart, 4u);
    EXPECT_EQ(attrRow(2 + 29 - 17, {{0x4F, '#'}, {0x1F, '.'}}, 1, 12), ".....####...");
}

}  // namespace
