#include <cinttypes>
#include <cstring>
#include <sstream>

#include "catalogue/entries.h"
#include "platform/textcodec.h"
#include "listscreen/listscreen.h"
#include "operations/openarchive.h"
#include "operations/operations.h"
#include "operations/opsfixture.h"
#include "operations/printing.h"
#include "platform/host.h"
#include "platform/terminal.h"
#include "support/headless.h"
#include "support/screendump.h"
#include "support/screenshots.h"
#include "operations/runpaths.h"

namespace {

// The spooler and the clock as the test sees them.
struct FakePrinter {
    uint8_t status = kPrinterReady;
    int opens = 0, closes = 0;
    std::string bytes;
    uint64_t nowMs = 500000;
    uint64_t closedAtMs = 0;
    bool boxUpWhileWaiting = true;
    int waits = 0;
    int shotsAtFirstByte = -1;  // screens presented before the first byte went out
    bool openWorks = true;      // the spooler starts
    int closeStatus = 0;        // what the spooler ends with
    std::string said = "request id is office-7 (1 file(s))\n";
};
FakePrinter printer;

uint8_t fakeStatus() { return printer.status; }
bool fakeOpen() {
    ++printer.opens;
    return printer.openWorks;
}
void fakeWrite(const void* bytes, size_t count) {
    if (printer.shotsAtFirstByte < 0) printer.shotsAtFirstByte = shotCount();
    printer.bytes.append(static_cast<const char*>(bytes), count);
}
int fakeClose(std::string& said) {
    ++printer.closes;
    printer.closedAtMs = printer.nowMs;
    said = printer.said;
    return printer.closeStatus;
}
uint64_t fakeNow() { return printer.nowMs; }
void fakeSleep(int ms) {
    ++printer.waits;
    if (cellByte(17, 5) != 0xDA || rowBytes(6, 18, 58) != "      File List is being sent to printer.")
        printer.boxUpWhileWaiting = false;
    printer.nowMs += static_cast<uint64_t>(ms);
}

uint32_t ticksAt(uint64_t ms) { return static_cast<uint32_t>(ms * 182 / 10000); }

class PrintTest : public OperationsTest {
protected:
    void SetUp() override {
        OperationsTest::SetUp();
        printer = FakePrinter{};
        host.printerStatus = fakeStatus;
        host.printerOpen = fakeOpen;
        host.printerWrite = fakeWrite;
        host.printerClose = fakeClose;
        host.monotonicMs = fakeNow;
        host.sleepMs = fakeSleep;
    }
    void showNumbered(int count) {
        std::vector<EntrySpec> specs;
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "F%04d.DAT", i);
            specs.push_back(member(name, i % 2 ? "SUB" : "", i % 3 == 0));
        }
        showEntries(specs);
    }
    // The text a list of `count` entries must give: plain names and blanks,
    // so each row is the screen row with '>' or a blank for the mark.
    std::string expectedText(int count) {
        std::string out = shownArchive.shownPath + "\n\n\n";
        for (int i = 0; i < count; ++i) {
            const ArchiveEntry* entry = entryAt(i);
            char size[16];
            std::snprintf(size, sizeof size, "%10" PRIu64, entry->originalSize);
            std::string row = std::string(isMarked(entry) ? ">" : " ") + entry->name +
                              std::string(13 - std::strlen(entry->name), ' ') + size +
                              "  3-07-93 12:15p -lh5-  " + entry->dirPath;
            while (row.back() == ' ') row.pop_back();
            out += row + "\n";
            if ((i + 1) % kRowsPerPage == 0) out += std::string("\f") + entry->name + "\n\n\n";
        }
        return out + "\f";
    }
};

TEST_F(PrintTest, TextForOneFiftySixAndFiftySevenEntries) {
    for (int count : {1, 56, 57}) {
        showNumbered(count);
        shownArchive.shownPath = "arc/X.LZH";
        printer.bytes.clear();
        printList(shownArchive);
        EXPECT_EQ(printer.bytes, expectedText(count)) << count;
        const size_t pages = count / kRowsPerPage + 1;
        EXPECT_EQ(static_cast<size_t>(std::count(printer.bytes.begin(), printer.bytes.end(), '\f')), pages);
    }
    // 57 entries: page 2 is headed by entry 55's name and holds entry 56.
    const std::string& bytes = printer.bytes;
    const size_t feed = bytes.find('\f');
    EXPECT_EQ(bytes.substr(feed, 13), "\fF0055.DAT\n\n\n");
    EXPECT_EQ(bytes.substr(feed + 13 + 1, 9), "F0056.DAT");
}

// The spooler gets text: UTF-8, LF line ends, no NUL and no 0xFF, the mark a
// '>' or a blank; a row longer than 78 characters goes on, indented, on the
// next line, never cut.
TEST_F(PrintTest, RowsAreUtf8TextOfTheScreenRow) {
    EntrySpec spec = member("A.TXT");
    spec.originalSize = 1234;
    showEntries({spec, member("LONGER-THAN-TWELVE.NAME", "SOME\\VERY\\LONG\\DIRECTORY\\PATH\\ABOVE\\SEVENTY", true),
                 member("\x81\x01\xE1.TXT")});
    printList(shownArchive);
    const std::string heading = "X.LZH\n\n\n";
    ASSERT_EQ(printer.bytes.substr(0, heading.size()), heading);
    std::istringstream lines(printer.bytes.substr(heading.size()));
    std::string first, second, goesOn, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, goesOn);
    std::getline(lines, third);
    EXPECT_EQ(first, " A.TXT              1234  3-07-93 12:15p -lh5-");
    EXPECT_EQ(second, ">LONGER-THAN-TWELVE.NAME    1234  3-07-93 12:15p -lh5-");
    EXPECT_EQ(goesOn, std::string(16, ' ') + "SOME\\VERY\\LONG\\DIRECTORY\\PATH\\ABOVE\\SEVENTY");
    EXPECT_EQ(third.substr(0, 12), " \xC3\xBC\xE2\x98\xBA\xC3\x9F.TXT");  // ü ☺ ß, the screen's glyphs
    EXPECT_EQ(printer.bytes.find('\0'), std::string::npos);
    EXPECT_EQ(printer.bytes.find('\xFF'), std::string::npos);
    EXPECT_EQ(printer.bytes.find('\r'), std::string::npos);
}

// Names in Shift-JIS are printed decoded, in UTF-8, their columns counted by
// display width as on the screen; the page heading too.
TEST_F(PrintTest, ShiftJisNamesArePrintedAsUtf8Text) {
    std::vector<EntrySpec> specs;
    for (int i = 0; i < kRowsPerPage + 1; ++i) specs.push_back(member("\x93\xFA\x96\x7B.TXT", "\x8E\x91\x97\xBF"));
    showEntries(specs);
    catalogue.setNameEncoding(TextEncoding::ShiftJis);
    printList(shownArchive);
    std::istringstream lines(printer.bytes);
    std::string heading, row;
    std::getline(lines, heading);
    std::getline(lines, row);  // the two empty lines after the heading
    std::getline(lines, row);
    std::getline(lines, row);
    EXPECT_EQ(row, " \u65E5\u672C.TXT" + std::string(7, ' ') + "    1234  3-07-93 12:15p -lh5-  \u8CC7\u6599");
    EXPECT_NE(printer.bytes.find("\f\u65E5\u672C.TXT\n\n\n"), std::string::npos);
    EXPECT_EQ(printer.bytes.find('\x93'), std::string::npos);
}

TEST_F(PrintTest, NoticeStaysUpEighteenTicksAfterTheLastByte) {
    showNumbered(3);
    shownView().place(shownView().top(), 2);
    const std::vector<Cell> before = screenCells();
    printList(shownArchive);
    EXPECT_EQ(printer.opens, 1);
    EXPECT_EQ(printer.closes, 1);
    EXPECT_GT(printer.waits, 0);
    EXPECT_TRUE(printer.boxUpWhileWaiting);
    EXPECT_GE(ticksAt(printer.nowMs) - ticksAt(printer.closedAtMs), kPrintNoticeTicks);
    EXPECT_EQ(screenCells(), before);
    EXPECT_EQ(currentEntry(shownArchive), entryAt(2));
}

// The terminal shows only what was presented, and printing waits for no
// key: the notice must be presented before the list goes out.
TEST_F(PrintTest, NoticeReachesTheTerminalBeforeTheFirstByte) {
    showNumbered(3);
    captureScreens();
    printList(shownArchive);
    ASSERT_FALSE(printer.bytes.empty());
    bool shown = false;
    for (int i = 0; i < printer.shotsAtFirstByte; ++i)
        shown = shown || shotRowText(i, 6, 18, 58) == "      File List is being sent to printer.";
    EXPECT_TRUE(shown);
}

// What the screen showed the first time the program waited for a key.
std::string shownRow7, shownRow8, shownRow9;
void captureMessage() {
    if (shownRow7.empty()) {
        shownRow7 = rowBytes(7);
        shownRow8 = rowBytes(8);
        shownRow9 = rowBytes(9);
    }
    clearDirty();
}

TEST_F(PrintTest, PrinterNotReadyGetsTheMessageBoxAndNothing) {
    showNumbered(3);
    const std::vector<Cell> before = screenCells();
    for (uint8_t status : {0x00, 0x10, 0x80, 0xD0, 0x98, 0xB0, 0x91}) {
        printer.status = status;
        shownRow7.clear();
        terminal.present = captureMessage;
        scriptKey(' ');
        printList(shownArchive);
        EXPECT_EQ(printer.opens, 0) << int(status);
        EXPECT_TRUE(printer.bytes.empty());
        EXPECT_EQ(shownRow7.substr(19, 39), "Unable to print.  Please check printer.") << int(status);
        EXPECT_NE(shownRow8.find(printerProblem()), std::string::npos) << shownRow8;
        EXPECT_EQ(shownRow9.substr(24, 29), "[ Press Any Key To Continue ]");
        EXPECT_TRUE(headless.script.empty());
        EXPECT_EQ(screenCells(), before);
    }
}

// After the job, what became of it stays on the screen until a key: the
// request the spooler gave it, or, when the spooler failed, its own words in
// the not-ready box.
TEST_F(PrintTest, TheBoxAfterTheJobSaysWhatBecameOfIt) {
    struct Case {
        bool starts;
        int status;
        const char* said;
        const char* line1;
        const char* line2;  // nullptr: the box has one line
    } cases[] = {
        {true, 0, "request id is office-7 (1 file(s))\n", "Sent to office: office-7", nullptr},
        {true, 0, "request id is lab-printer-12 (1 file(s))\n", "Sent to lab-printer: lab-printer-12", nullptr},
        {true, 0, "", "Sent to test.", nullptr},
        {true, 1, "lp: The printer or class does not exist.\n", "Unable to print.  Please check printer.",
         "lp: The printer or class does not exist."},
        {true, 1, "\n  \nlpr: no such queue\nusage\n", "Unable to print.  Please check printer.", "lpr: no such queue"},
        {true, 2, "", "Unable to print.  Please check printer.", "The spooler ended with status 2."},
        {false, 0, "", "Unable to print.  Please check printer.", "The spooler could not be started."},
    };
    setenv("PRINTER", "test", 1);
    showNumbered(3);
    const std::vector<Cell> before = screenCells();
    for (const Case& c : cases) {
        printer.openWorks = c.starts;
        printer.closeStatus = c.status;
        printer.said = c.said;
        headless.recordScreens = true;
        headless.screensAtWaits.clear();
        scriptKey(' ');
        printList(shownArchive);
        ASSERT_EQ(headless.screensAtWaits.size(), 1u) << c.line1;
        const std::string& shown = headless.screensAtWaits[0];
        EXPECT_NE(shown.find(std::string(c.line1) + " "), std::string::npos) << shown;
        if (c.line2) {
            EXPECT_NE(shown.find(std::string(c.line2) + " "), std::string::npos) << shown;
        }
        EXPECT_NE(shown.find("[ Press Any Key To Continue ]"), std::string::npos) << shown;
        EXPECT_TRUE(headless.script.empty()) << c.line1;  // the key closed it
        EXPECT_EQ(headless.readsPastEnd, 0) << c.line1;
        EXPECT_EQ(screenCells(), before) << c.line1;
    }
    unsetenv("PRINTER");
}

// A row is broken only between its parts (the name, the size to the method,
// the directory), each part whole on a line indented under the size column;
// the lines of one entry stay on one page.
TEST_F(PrintTest, LongRowsGoOnIndentedAndAreNeverCutInsideAPart) {
    const std::string indent(16, ' ');
    const std::string stamp = "    1234  3-07-93 12:15p -lh5-";
    const std::string longName(70, 'N'), longDir(200, 'D');
    struct Case {
        std::string name, dir;
        std::vector<std::string> lines;
    } cases[] = {
        {"A.TXT", "", {" A.TXT          " + stamp}},
        {"A.TXT", std::string(40, 'd'), {" A.TXT          " + stamp, indent + std::string(40, 'd')}},
        {longName, "SUB", {" " + longName, indent + stamp + "  SUB"}},
        {"A.TXT", longDir, {" A.TXT          " + stamp, indent + longDir}},
        {longName, longDir, {" " + longName, indent + stamp, indent + longDir}},
    };
    for (const Case& c : cases) {
        showEntries({member(c.name, c.dir)});
        printer.bytes.clear();
        printList(shownArchive);
        std::string expected = shownArchive.shownPath + "\n\n\n";
        for (const std::string& line : c.lines) expected += line + "\n";
        EXPECT_EQ(printer.bytes, expected + "\f") << c.name << " " << c.dir;
    }
    // Thirty rows of two lines: 28 fill the first page's 56 lines.
    std::vector<EntrySpec> specs;
    for (int i = 0; i < 30; ++i) specs.push_back(member("F" + std::to_string(100 + i) + ".DAT", std::string(60, 'd')));
    showEntries(specs);
    printer.bytes.clear();
    printList(shownArchive);
    const size_t feed = printer.bytes.find('\f');
    ASSERT_NE(feed, std::string::npos);
    EXPECT_EQ(std::count(printer.bytes.begin(), printer.bytes.begin() + feed, '\n'), 3 + 56);
    EXPECT_EQ(printer.bytes.substr(feed, 12), "\fF127.DAT\n\n\n");
}

}  // namespace
