#include "kopran/viewer.h"
#include "platform/terminal.h"

namespace {
void nothingToClean() {}
}  // namespace

int main(int argc, char** argv) {
    ViewerArgs args;
    if (parseViewerArgs(argc, argv, args) != 0) {
        printUsage(argv[0]);
        return 2;
    }
    if (!startTerminal()) return 1;
    installSignalHandlers(nothingToClean);
    const int status = viewFile(args);
    stopTerminal();
    return status;
}
