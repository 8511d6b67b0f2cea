#include "app/startup.h"

int main(int argc, char** argv) {
    return endingCleanly([argc, argv] { return runBrowser(argc, argv); });
}
