#include "operations/printing.h"

#include <cstring>

#include "app/settings.h"
#include "catalogue/entries.h"
#include "dialogs/boxes.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/terminal.h"

namespace {

constexpr int kBoxLeft = 17, kBoxTop = 5, kBoxRight = 62, kBoxBottom = 8;
constexpr const char* kPageHeadEnd = "\r\n\n\n";

void send(const void* bytes, size_t count) { host.printerWrite(bytes, count); }
void send(const char* text) { send(text, std::strlen(text)); }

void sendList() {
    send(settings.archiveArg.data(), settings.archiveArg.size());
    send(kPageHeadEnd);
    for (int32_t i = 0; i <= catalogue.lastIndex; ++i) {
        // Zeroed, so that a short row still sends its 78 bytes the same way.
        char row[kRowBufferSize] = {};
        seekEntry(i);
        formatRow(row, i);
        send(row, kPrintRowBytes);
        send("\n\r");
        if ((i + 1) % kRowsPerPage == 0) {
            send("\f");
            send(catalogue.currentEntry->name);
            send(kPageHeadEnd);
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
        showError("Unable to print.  Please check printer.");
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
    seekEntry(catalogue.currentIndex);
}
