#include "operations/printing.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "platform/textcodec.h"
#include "dialogs/boxes.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/openarchive.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/terminal.h"

namespace {

constexpr int kBoxLeft = 17, kBoxTop = 5, kBoxRight = 62, kBoxBottom = 8;
// The heading's line end and the two empty lines before the first row.
constexpr const char* kPageHeadEnd = "\n\n\n";
constexpr const char* kNotReady = "Unable to print.  Please check printer.";
// The message box holds a line of 70 columns.
constexpr size_t kSaidMax = 66;

void send(const std::string& text) { host.printerWrite(text.data(), text.size()); }

void sendPageBreak(const Catalogue& catalogue, const ArchiveEntry& last) {
    std::string heading = "\f";
    heading += catalogueText(catalogue, last.name);
    heading += kPageHeadEnd;
    send(heading);
}

// A row that does not fit the line goes on over the lines after it (as the
// row format breaks it, between its parts); a page takes kRowsPerPage lines,
// and an entry's lines are never parted by a page break.
void sendList(const OpenArchive& archive) {
    const Catalogue& catalogue = archive.catalogue;
    send(archive.shownPath + kPageHeadEnd);
    int linesOnPage = 0;
    for (int32_t i = 0; i <= catalogue.lastIndex(); ++i) {
        const std::vector<std::string> lines = printedRow(catalogue[i], catalogue.nameEncoding(), kPrintRowBytes, archive.view.lastColumn());
        const int count = static_cast<int>(lines.size());
        if (linesOnPage > 0 && linesOnPage + count > kRowsPerPage) {
            sendPageBreak(catalogue, catalogue[i - 1]);
            linesOnPage = 0;
        }
        // As this host's spoolers print text: LF line ends, no NUL.
        for (const std::string& line : lines) send(line + "\n");
        linesOnPage += count;
        if (linesOnPage >= kRowsPerPage) {
            sendPageBreak(catalogue, catalogue[i]);
            linesOnPage = 0;
        }
    }
    send("\f");
}

// The spooler's own words for the box: its first line that says anything,
// else its status.
std::string spoolerSaid(const std::string& said, int status) {
    size_t at = 0;
    while (at < said.size()) {
        const size_t end = std::min(said.find('\n', at), said.size());
        std::string line = said.substr(at, end - at);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        if (!line.empty()) return line.size() > kSaidMax ? line.substr(0, kSaidMax - 3) + "..." : line;
        at = end + 1;
    }
    if (status < 0) return "The spooler could not be started.";
    return "The spooler ended with status " + std::to_string(status) + ".";
}

// lp answers "request id is DEST-N (1 file(s))"; lpr answers nothing, and
// the destination is then the one the spooler would take.
std::string sentNotice(const std::string& said) {
    const std::string marker = "request id is ";
    const size_t at = said.find(marker);
    if (at != std::string::npos) {
        const size_t from = at + marker.size();
        const std::string id = said.substr(from, said.find_first_of(" \t\r\n", from) - from);
        const size_t dash = id.rfind('-');
        if (!id.empty() && dash != std::string::npos && dash > 0)
            return "Sent to " + id.substr(0, dash) + ": " + id;
        if (!id.empty()) return "Sent to the printer: " + id;
    }
    const std::string destination = printerDestination();
    return destination.empty() ? std::string("Sent to the printer.") : "Sent to " + destination + ".";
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

void printList(OpenArchive& archive) {
    if (printerStatus() != kPrinterReady) {
        showError(kNotReady, printerProblem());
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
    std::string said;
    int status = -1;
    if (host.printerOpen()) {
        sendList(archive);
        status = host.printerClose(said);
    }
    holdNotice();
    closeBox(box);
    // What became of the job, until a key: a spooler that refused it says
    // why in the not-ready box, one that took it names the request.
    if (status != 0)
        showError(kNotReady, spoolerSaid(said, status).c_str());
    else
        showError(sentNotice(said).c_str());
}
