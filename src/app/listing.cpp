#include "app/listing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "listscreen/listscreen.h"
#include "platform/cp437.h"

namespace {

const char* listedPath;
bool memoryRanOut;

// The reader's own words for running out of memory: the rows listed are not
// the whole archive, which the exit status says.
void messageToStderr(const char* text) {
    std::fprintf(stderr, "lzhbrowse: %s: %s\n", listedPath, text);
    if (std::strstr(text, "not enough memory")) memoryRanOut = true;
}

}  // namespace

int listArchive(const char* path, bool crc) {
    listedPath = path;
    memoryRanOut = false;
    readerHooks.showMessage = messageToStderr;
    if (!readArchive(path)) return 1;
    seekEntry(0);
    listScreen.showCrc = crc;
    std::string out;
    out.reserve(1 << 16);
    char row[kRowBufferSize];
    for (int32_t i = 0; i <= catalogue.lastIndex(); ++i) {
        formatRow(row, i);
        size_t length = std::strlen(row);
        while (length > 0 && row[length - 1] == ' ') --length;
        // The unmarked mark is a plain blank here, not the screen's 0xFF,
        // which would come out as a no-break space.
        if (length > 0 && static_cast<uint8_t>(row[0]) == kUnmarkedChar) row[0] = ' ';
        out += cp437ToUtf8(std::string_view(row, length));
        out += '\n';
        if (out.size() >= (1 << 16) - 512) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    freeEntries();
    const bool written = std::fflush(stdout) == 0;
    if (memoryRanOut) std::fputs("lzhbrowse: not enough memory\n", stderr);
    return written && !memoryRanOut ? 0 : 1;
}
