#pragma once
// Builds the entry list from an LZH archive, reading member headers only.
#include <cstddef>

// Result 1: a list of at least one entry; 0: nothing to show. The caller sets
// catalogue.lastIndex to 0 before and currentEntry to firstEntry after.
int readArchive(const char* path);

struct ReaderHooks {
    // Where the reader's messages go: the message box in the browser,
    // standard error in --list mode.
    void (*showMessage)(const char* text);
    // The allocation of one entry; tests make it fail.
    void* (*allocate)(size_t bytes);
};
extern ReaderHooks readerHooks;
