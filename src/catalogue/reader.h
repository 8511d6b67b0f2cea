#pragma once
// Builds the entry list from an LZH archive, reading member headers only.
#include <cstddef>

// Result 1: a list of at least one entry, the cursor on the first; 0:
// nothing to show. The catalogue read before is let go first.
int readArchive(const char* path);

struct ReaderHooks {
    // Where the reader's messages go: the message box in the browser,
    // standard error in --list mode.
    void (*showMessage)(const char* text);
    // Asked before each entry is added: false stands for memory running
    // out there, for tests (the catalogue's own allocation failing gives the
    // same message).
    bool (*reserveEntry)();
};
extern ReaderHooks readerHooks;
