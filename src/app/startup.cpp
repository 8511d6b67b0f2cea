#include "app/startup.h"

#include <cstdio>

long parseDecimal(const char* text) {
    long value = 0;
    std::sscanf(text, "%ld", &value);
    return value;
}

int runBrowser(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ARCHIVE\n", argv[0]);
        return 2;
    }
    return 0;
}
