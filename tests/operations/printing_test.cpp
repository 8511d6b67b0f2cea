#include <cinttypes>
#include <cstring>
#include <sstream>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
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
};
FakePrinter printer;

uint8_t fakeStatus() { return printer.status; }
bool fakeOpen() {
    ++printer.opens;
    return true;
}
void fakeWrite(const void* bytes, size_t count) {
    if (printer.shotsAtFirstByte < 0) printer.shotsAtFirstByte = shotCount();
    printer.bytes.append(static_cast<const char*>(bytes), count);
}
void fakeClose() {
    ++printer.closes;
    printer.closedAtMs = printer.nowMs;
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
        std::string out = runPaths.archiveArg + "\n\n\n";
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
        runPaths.archiveArg = "arc/X.LZH";
        printer.bytes.clear();
        printList();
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
// '>' or a blank; a row longer than 78 characters is cut there.
TEST_F(PrintTest, RowsAreUtf8TextOfTheScreenRow) {
    EntrySpec spec = member("A.TXT");
    spec.originalSize = 1234;
    showEntries({spec, member("LONGER-THAN-TWELVE.NAME", "SOME\\VERY\\LONG\\DIRECTORY\\PATH\\ABOVE\\SEVENTY", true),
                 member("\x81\x01\xE1.TXT")});
    printList();
    const std::string heading = "X.LZH\n\n\n";
    ASSERT_EQ(printer.bytes.substr(0, heading.size()), heading);
    std::istringstream lines(printer.bytes.substr(heading.size()));
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_EQ(first, " A.TXT              1234  3-07-93 12:15p -lh5-");
    EXPECT_EQ(second[0], '>');
    EXPECT_EQ(second.size(), 78u);
    EXPECT_EQ(third.substr(0, 12), " \xC3\xBC\xE2\x98\xBA\xC3\x9F.TXT");  // ü ☺ ß, the screen's glyphs
    EXPECT_EQ(printer.bytes.find('\0'), std::string::npos);
    EXPECT_EQ(printer.bytes.find('\xFF'), std::string::npos);
    EXPECT_EQ(printer.bytes.find('\r'), std::string::npos);
}

TEST_F(PrintTest, NoticeStaysUpEighteenTicksAfterTheLastByte) {
    showNumbered(3);
    listScreen.currentIndex = 2;
    seekEntry(2);
    const std::vector<Cell> before = screenCells();
    printList();
    EXPECT_EQ(printer.opens, 1);
    EXPECT_EQ(printer.closes, 1);
    EXPECT_GT(printer.waits, 0);
    EXPECT_TRUE(printer.boxUpWhileWaiting);
    EXPECT_GE(ticksAt(printer.nowMs) - ticksAt(printer.closedAtMs), kPrintNoticeTicks);
    EXPECT_EQ(screenCells(), before);
    EXPECT_EQ(catalogue.currentEntry(), entryAt(2));
}

// The terminal shows only what was presented, and printing waits for no
// key: the notice must be presented before the list goes out.
TEST_F(PrintTest, NoticeReachesTheTerminalBeforeTheFirstByte) {
    showNumbered(3);
    captureScreens();
    printList();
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
        printList();
        EXPECT_EQ(printer.opens, 0) << int(status);
        EXPECT_TRUE(printer.bytes.empty());
        EXPECT_EQ(shownRow7.substr(19, 39), "Unable to print.  Please check printer.") << int(status);
        EXPECT_NE(shownRow8.find(printerProblem()), std::string::npos) << shownRow8;
        EXPECT_EQ(shownRow9.substr(24, 29), "[ Press Any Key To Continue ]");
        EXPECT_TRUE(headless.script.empty());
        EXPECT_EQ(screenCells(), before);
    }
}

}  // namespace
