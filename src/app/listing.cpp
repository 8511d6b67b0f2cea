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

void messageToStderr(const char* text) { std::fprintf(stderr, "lzhbrowse: %s: %s\n", listedPath, text); }

}  // namespace

int listArchive(const char* path, bool crc) {
    listedPath = path;
    readerHooks.showMessage = messageToStderr;
    catalogue.lastIndex = 0;
    if (!readArchive(path)) return 1;
    catalogue.currentEntry = catalogue.firstEntry;
    listScreen.showCrc = crc;
    std::string out;
    out.reserve(1 << 16);
    char row[kRowBufferSize];
    for (int32_t i = 0; i <= catalogue.lastIndex; ++i) {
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
    return std::fflush(stdout) == 0 ? 0 : 1;
}
