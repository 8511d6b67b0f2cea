#include "kopran/viewer.h"
#include "platform/terminal.h"

namespace {
void nothingToClean() {}
}  // namespace

int main(int argc, char** argv) {
    ViewerArgs args;
    switch (parseViewerArgs(argc, argv, args)) {
    case 0:
        break;
    case 1:
        printUsage(argv[0], stdout);
        return 0;
    default:
        printUsage(argv[0], stderr);
        return 2;
    }
    if (!startTerminal()) return 1;
    installSignalHandlers(nothingToClean);
    const int status = viewFile(args);
    stopTerminal();
    return status;
}
