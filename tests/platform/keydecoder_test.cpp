#include "platform/keydecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

#include "platform/input.h"

namespace {

std::vector<InputEvent> drain() {
    std::vector<InputEvent> events;
    while (eventWaiting()) {
        events.push_back(peekEvent());
        popEvent();
    }
    return events;
}

// The KeyCodes of the events; a mouse event shows as -1.
std::vector<int> keysOf(const std::vector<InputEvent>& events) {
    std::vector<int> keys;
    for (const InputEvent& e : events) keys.push_back(e.kind == EventKind::Key ? e.key : -1);
    return keys;
}

class KeyDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        inputReset();
        keyDecoderReset();
    }
    void feed(const std::string& bytes, bool final) {
        decodeBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), final);
    }
    std::vector<int> decode(const std::string& bytes) {
        feed(bytes, true);
        return keysOf(drain());
    }
    // One byte at a time, as a slow line would deliver them, the delay
    // passing only at the end.
    std::vector<int> decodeByteByByte(const std::string& bytes) {
        for (char c : bytes) feed(std::string(1, c), false);
        feed("", true);
        return keysOf(drain());
    }
};

struct SequenceCase {
    const char* what;
    const char* bytes;
    int key;
};

const SequenceCase kSequences[] = {
    {"Up CSI", "\033[A", 199},          {"Up SS3", "\033OA", 199},
    {"Down", "\033[B", 207},            {"Right", "\033[C", 204},
    {"Left", "\033[D", 202},            {"Left SS3", "\033OD", 202},
    {"Home CSI H", "\033[H", 198},      {"Home SS3 H", "\033OH", 198},
    {"Home 1~", "\033[1~", 198},        {"Home 7~", "\033[7~", 198},
    {"End CSI F", "\033[F", 206},       {"End SS3 F", "\033OF", 206},
    {"End 4~", "\033[4~", 206},         {"End 8~", "\033[8~", 206},
    {"Ins", "\033[2~", 209},            {"Del", "\033[3~", 210},
    {"PgUp", "\033[5~", 200},           {"PgDn", "\033[6~", 208},
    {"F1 SS3", "\033OP", 186},          {"F2 SS3", "\033OQ", 187},
    {"F3 SS3", "\033OR", 188},          {"F4 SS3", "\033OS", 189},
    {"F1 linux", "\033[[A", 186},       {"F5 linux", "\033[[E", 190},
    {"F1 11~", "\033[11~", 186},        {"F4 14~", "\033[14~", 189},
    {"F5", "\033[15~", 190},            {"F6", "\033[17~", 191},
    {"F7", "\033[18~", 192},            {"F8", "\033[19~", 193},
    {"F9", "\033[20~", 194},            {"F10", "\033[21~", 195},
    {"Ctrl-Left", "\033[1;5D", 242},    {"Ctrl-Right", "\033[1;5C", 243},
    {"Ctrl-Home", "\033[1;5H", 246},    {"Ctrl-End", "\033[1;5F", 244},
    {"Ctrl-PgDn", "\033[6;5~", 245},    {"Shift-Up", "\033[1;2A", 199},
    {"Shift-Del", "\033[3;2~", 210},    {"Shift-F1", "\033[1;2P", 211},
    {"Ctrl-F10", "\033[21;5~", 230},    {"Alt-F1", "\033[1;3P", 231},
    {"Ctrl-Shift-Left", "\033[1;6D", 242},
    {"Shift-Tab", "\033[Z", 142},       {"keypad Enter", "\033OM", 13},
    {"Alt-x", "\033x", 172},            {"Alt-X", "\033X", 172},
    {"Alt-a", "\033a", 157},            {"Alt-z", "\033z", 171},
    {"Alt-c", "\033c", 173},            {"Alt-r", "\033r", 146},
    {"Alt-p", "\033p", 152},            {"Alt-d", "\033d", 159},
    {"Alt-h", "\033h", 162},            {"Alt-k", "\033k", 164},
    {"Backspace DEL", "\x7f", 8},       {"Backspace BS", "\x08", 8},
    {"Enter CR", "\r", 13},             {"Enter LF", "\n", 13},
    {"Tab", "\t", 9},                   {"letter", "q", 'q'},
    {"Ctrl-A", "\x01", 1},              {"c cedilla", "\xc3\xa7", 135},
    {"light shade", "\xe2\x96\x91", 0xB0}, {"pi", "\xcf\x80", 0xE3},
};

TEST_F(KeyDecoder, EachSequenceGivesItsKeyCode) {
    for (const SequenceCase& c : kSequences) {
        SetUp();
        EXPECT_EQ(decode(c.bytes), std::vector<int>{c.key}) << c.what;
        SetUp();
        EXPECT_EQ(decodeByteByByte(c.bytes), std::vector<int>{c.key}) << c.what << " byte by byte";
    }
}

TEST_F(KeyDecoder, EveryAltLetterInBothCasesIsScanCodePlus127) {
    const int expected[26] = {157, 175, 173, 159, 145, 160, 161, 162, 150, 163, 164, 165, 177,
                              176, 151, 152, 143, 146, 158, 147, 149, 174, 144, 172, 148, 171};
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(decode(std::string("\033") + char('a' + i)), std::vector<int>{expected[i]}) << char('a' + i);
        EXPECT_EQ(decode(std::string("\033") + char('A' + i)), std::vector<int>{expected[i]}) << char('A' + i);
    }
}

// Keys whose scan code plus 127 would wrap onto a control code, and
// sequences nobody knows, vanish whole: no stray letters, nothing after them
// lost.
TEST_F(KeyDecoder, UndeliveredAndUnknownSequencesAreSwallowedWhole) {
    const char* cases[] = {
        "\033[23~",     // F11
        "\033[24~",     // F12
        "\033[5;5~",    // Ctrl-PgUp
        "\033[1;5A",    // Ctrl-Up
        "\033[1;3A",    // Alt-Up
        "\033[99~",     // unknown
        "\033[?1;2c",   // a device attributes answer
        "\033[200~",    // bracketed paste start
        "\033[M !!",    // an old-style mouse report
        "\033OX",       // unknown SS3
        "\0331",        // Alt-1
        "\033\x7f",     // Alt-Backspace
        "\033[<0;1M",   // a truncated mouse report
    };
    for (const char* bytes : cases) {
        EXPECT_EQ(decode(std::string(bytes) + "k"), std::vector<int>{'k'}) << bytes + 1;
        EXPECT_EQ(decodeByteByByte(std::string(bytes) + "k"), std::vector<int>{'k'}) << bytes + 1;
    }
}

TEST_F(KeyDecoder, BareEscIsToldApartFromAltAndFromSequences) {
    struct Case {
        const char* bytes;
        std::vector<int> keys;
    } cases[] = {
        {"\033", {27}},
        {"\033\033", {27, 27}},
        {"\033\033x", {27, 172}},
        {"\033\033[A", {27, 199}},
        {"\033\r", {27, 13}},
        {"\033O", {151}},   // Alt+Shift+O, nothing following
        {"\033[", {}},      // Alt+[: no PC key
        {"\033[1;", {}},    // a sequence cut off: given up, not letters
        {"\033\xc3\xa7", {27, 135}},
        {"a\033b", {'a', 175}},  // Alt-b
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.keys) << c.bytes + 1;
        EXPECT_EQ(decodeByteByByte(c.bytes), c.keys) << c.bytes + 1;
    }
}

// Pasted text (between the terminal's bracketed-paste marks) is characters
// only: a line end, a tab, an escape sequence or a lone ESC in it presses no
// key, so that a paste into a field cannot confirm a dialog, cancel it or
// reach a command. After the closing mark keys are keys again.
TEST_F(KeyDecoder, PastedTextIsCharactersOnly) {
    struct Case {
        const char* what;
        const char* bytes;
        std::vector<int> keys;
    } cases[] = {
        {"plain text", "\033[200~abc\033[201~", {'a', 'b', 'c'}},
        {"line ends and tabs", "\033[200~ab\rcd\n\te\033[201~", {'a', 'b', 'c', 'd', 'e'}},
        {"control bytes", "\033[200~a\003\010\177\032b\033[201~", {'a', 'b'}},
        {"keys' sequences", "\033[200~a\033[3~\033[B\033OP\033[21~b\033[201~", {'a', 'b'}},
        {"Alt letters", "\033[200~a\033xb\033[201~", {'a', 'b'}},
        {"a lone ESC", "\033[200~a\033\033[201~", {'a'}},
        {"a mouse report", "\033[200~a\033[<0;3;1Mb\033[201~", {'a', 'b'}},
        {"characters beyond ASCII", "\033[200~\xc3\xa7\xe6\xbc\xa2\033[201~", {135, Key::OtherCharacter}},
        {"keys after the paste", "\033[200~x\r\033[201~\r\033[B", {'x', 13, 207}},
        {"an end mark alone", "\033[201~\r", {13}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
        EXPECT_EQ(decodeByteByByte(c.bytes), c.keys) << c.what;
    }
}

// A paste longer than one read stays a paste across the reads; a pause in
// it (its end mark lost) ends it, and what follows is typed.
TEST_F(KeyDecoder, APasteSpansReadsUntilItsEndOrAPause) {
    feed("\033[200~ab", false);
    EXPECT_TRUE(decoderPending());
    feed("\r\033", false);
    feed("[A\rc", false);
    feed("\033[201~\r", true);
    EXPECT_EQ(keysOf(drain()), (std::vector<int>{'a', 'b', 'c', 13}));
    EXPECT_FALSE(decoderPending());

    feed("\033[200~ab\r\033[2", false);
    feed("", true);
    feed("\r", true);
    EXPECT_EQ(keysOf(drain()), (std::vector<int>{'a', 'b', 13}));
}

TEST_F(KeyDecoder, LoneEscWaitsUntilTheDelayHasPassed) {
    feed("\033", false);
    EXPECT_TRUE(decoderPending());
    EXPECT_FALSE(eventWaiting());
    feed("x", false);
    EXPECT_FALSE(decoderPending());
    EXPECT_EQ(keysOf(drain()), std::vector<int>{172});

    feed("\033", false);
    feed("", true);
    EXPECT_FALSE(decoderPending());
    EXPECT_EQ(keysOf(drain()), std::vector<int>{27});
}

TEST_F(KeyDecoder, SplitSequencesJoinAcrossReads) {
    feed("\033[2", false);
    feed("1", false);
    EXPECT_FALSE(eventWaiting());
    feed("~\033[1;", false);
    feed("5D\xc3", false);
    EXPECT_TRUE(decoderPending());
    feed("\xa7", false);
    EXPECT_EQ(keysOf(drain()), (std::vector<int>{195, 242, 135}));
}

// A typed character comes with its code point; one CP437 lacks has the
// key code no PC key gives, and only its code point says what it is.
TEST_F(KeyDecoder, TypedCharactersCarryTheirCodePointsAndBrokenUtf8IsDropped) {
    struct Case {
        const char* bytes;
        std::vector<int> keys;
        std::u32string characters;
    } cases[] = {
        {"\xe2\x82\xac", {Key::OtherCharacter}, U"\u20AC"},   // euro sign
        {"\xc3\xb8", {Key::OtherCharacter}, U"\u00F8"},       // o slash (xterm's 8-bit Alt-x)
        {"\xf0\x9f\x98\x80", {Key::OtherCharacter}, U"\U0001F600"},
        {"\xe6\xbc\xa2", {Key::OtherCharacter}, U"\u6F22"},
        {"\xc3\xa9", {0x82}, U"\u00E9"},                      // CP437 has it: its byte, as the PC typed it
        {"a~", {'a', '~'}, U"a~"},
        {"\x80z", {'z'}, U"z"},              // stray continuation
        {"\xc3z", {'z'}, U"z"},              // lead without continuation
        {"\xe0\x80\xa7", {}, U""},          // overlong form of 0x27
        {"\xed\xa0\x80", {}, U""},          // surrogate
        {"\xff", {}, U""},
        {"\x1b[A\r", {Key::Up, Key::Enter}, U""},  // keys that are no character have none
    };
    for (const Case& c : cases) {
        feed(c.bytes, true);
        const std::vector<InputEvent> events = drain();
        EXPECT_EQ(keysOf(events), c.keys) << c.bytes;
        std::u32string characters;
        for (const InputEvent& e : events)
            if (e.character) characters += e.character;
        EXPECT_EQ(characters, c.characters) << c.bytes;
    }
    EXPECT_EQ(decode(std::string("\0y", 2)), std::vector<int>{'y'});
}

TEST_F(KeyDecoder, AddedSequencesAreLookedUpAndMalformedOnesIgnored) {
    addKeySequence("\033[1;9D", 242);  // a terminal's own Ctrl-Left
    addKeySequence("\033Od", 242);     // rxvt's
    addKeySequence("\033[", 1);        // incomplete: can never match
    addKeySequence("\033[Ax", 1);      // runs past the end of its shape
    addKeySequence("a", 1);            // no sequence at all
    EXPECT_EQ(decode("\033[1;9D\033Od\033[Aa"), (std::vector<int>{242, 242, 199, 'a'}));
    keyDecoderReset();
    EXPECT_EQ(decode("\033Od"), std::vector<int>{});
}

// A terminal's own sequences win over the built-in ones and the later of
// two wins, whether they were added before any key arrived or after.
TEST_F(KeyDecoder, AddedSequencesOverrideBuiltInOnesBeforeAndAfterTheFirstKey) {
    for (const bool keyFirst : {false, true}) {
        SCOPED_TRACE(keyFirst ? "added after a key" : "added before any key");
        keyDecoderReset();
        if (keyFirst) {
            EXPECT_EQ(decode("\033[A"), std::vector<int>{199});
        }
        addKeySequence("\033[A", 242);
        addKeySequence("\033Od", 241);
        addKeySequence("\033Od", 243);
        EXPECT_EQ(decode("\033[A\033Od\033[B"), (std::vector<int>{242, 243, 207}));
    }
}

TEST_F(KeyDecoder, OverlongSequenceIsDroppedToItsEnd) {
    const std::string longSequence = "\033[" + std::string(200, '1') + "~";
    EXPECT_EQ(decode(longSequence + "k"), std::vector<int>{'k'});
    EXPECT_EQ(decodeByteByByte(longSequence + "k"), std::vector<int>{'k'});
}

struct MouseCase {
    const char* bytes;
    MouseAction action;
    uint8_t button, held;
    int column, row;
};

const MouseCase kMouseCases[] = {
    {"\033[<0;10;5M", MouseAction::Press, 1, 1, 10, 5},
    {"\033[<0;10;5m", MouseAction::Release, 1, 0, 10, 5},
    {"\033[<2;1;1M", MouseAction::Press, 2, 2, 1, 1},
    {"\033[<1;80;25M", MouseAction::Press, 4, 4, 80, 25},
    {"\033[<32;3;4M", MouseAction::Motion, 0, 1, 3, 4},
    {"\033[<34;3;4M", MouseAction::Motion, 0, 2, 3, 4},
    {"\033[<35;7;8M", MouseAction::Motion, 0, 0, 7, 8},
    {"\033[<64;2;2M", MouseAction::WheelUp, 0, 0, 2, 2},
    {"\033[<65;2;2M", MouseAction::WheelDown, 0, 0, 2, 2},
    {"\033[<16;4;4M", MouseAction::Press, 1, 1, 4, 4},  // Ctrl-click
    {"\033[<0;0;0M", MouseAction::Press, 1, 1, 1, 1},
    {"\033[<0;99999999;300M", MouseAction::Press, 1, 1, 0xFFFF, 300},
};

TEST_F(KeyDecoder, SgrMouseReportsBecomeMouseEvents) {
    for (const MouseCase& c : kMouseCases) {
        for (bool byteByByte : {false, true}) {
            SetUp();
            if (byteByByte) {
                for (const char* p = c.bytes; *p; ++p) feed(std::string(1, *p), false);
            } else {
                feed(c.bytes, false);
            }
            const std::vector<InputEvent> events = drain();
            ASSERT_EQ(events.size(), 1u) << c.bytes + 1;
            const InputEvent& e = events[0];
            EXPECT_EQ(e.kind, EventKind::Mouse) << c.bytes + 1;
            EXPECT_EQ(e.action, c.action) << c.bytes + 1;
            EXPECT_EQ(e.button, c.button) << c.bytes + 1;
            EXPECT_EQ(e.heldButtons, c.held) << c.bytes + 1;
            EXPECT_EQ(e.column, c.column) << c.bytes + 1;
            EXPECT_EQ(e.row, c.row) << c.bytes + 1;
        }
    }
}

// Reports of buttons beyond the driver's three are swallowed whole.
TEST_F(KeyDecoder, ExtraMouseButtonsAreNoClicks) {
    for (const char* bytes : {"\033[<128;5;6M", "\033[<128;5;6m", "\033[<129;5;6M", "\033[<130;1;1M",
                              "\033[<160;5;6M"}) {
        SetUp();
        feed(std::string(bytes) + "k", true);
        EXPECT_EQ(keysOf(drain()), std::vector<int>{'k'}) << bytes + 1;
    }
}

TEST_F(KeyDecoder, MouseAndKeysKeepTheirOrder) {
    feed("a\033[<0;5;6M\033[<0;5;6mb\033[<66;1;1M\033[<64;1;1mc", true);
    EXPECT_EQ(keysOf(drain()), (std::vector<int>{'a', -1, -1, 'b', 'c'}));
}

}  // namespace
