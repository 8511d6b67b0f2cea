#include <new>

#include "app/startup.h"

int main(int argc, char** argv) {
    try {
        return runBrowser(argc, argv);
    } catch (const std::bad_alloc&) {
        return endForWantOfMemory();
    }
}
