#include "operations/printing.h"

#include <cstring>
#include <string>

#include "catalogue/entries.h"
#include "platform/textcodec.h"
#include "dialogs/boxes.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/terminal.h"
#include "operations/runpaths.h"

namespace {

constexpr int kBoxLeft = 17, kBoxTop = 5, kBoxRight = 62, kBoxBottom = 8;
// The heading's line end and the two empty lines before the first row.
constexpr const char* kPageHeadEnd = "\n\n\n";

void send(const std::string& text) { host.printerWrite(text.data(), text.size()); }

void sendList() {
    send(runPaths.archiveArg + kPageHeadEnd);
    for (int32_t i = 0; i <= catalogue.lastIndex(); ++i) {
        // As this host's spoolers print text: LF line ends, no NUL.
        send(rowText(catalogue[i], catalogue.nameEncoding(), kPrintRowBytes) + "\n");
        if ((i + 1) % kRowsPerPage == 0) {
            std::string heading = "\f";
            heading += catalogueText(catalogue[i].name);
            heading += kPageHeadEnd;
            send(heading);
        }
    }
    send("\f");
}

// The notice stays up for about a second, however short the list.
void holdNotice() {
    const uint32_t start = clockTicks();
    for (;;) {
        const uint32_t now = clockTicks();
        if (now >= start && now - start >= kPrintNoticeTicks) return;
        pauseMs(10);
    }
}

}  // namespace

void printList() {
    if (printerStatus() != kPrinterReady) {
        showError("Unable to print.  Please check printer.", printerProblem());
        return;
    }
    Box box(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, false);
    openBox(box);
    gotoXY(1, 1);
    putText("      File List is being sent to printer.");
    mouseShow();
    // Nothing waits for input until the notice is gone again, so the
    // terminal would otherwise never show it.
    presentNow();
    if (host.printerOpen()) {
        sendList();
        host.printerClose();
    }
    holdNotice();
    closeBox(box);
    seekEntry(listScreen.currentIndex);
}
