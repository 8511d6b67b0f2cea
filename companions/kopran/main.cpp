#include <cstdio>
#include <cstring>
#include <string>

#include "kopran/viewer.h"
#include "platform/shownname.h"
#include "platform/terminal.h"

namespace {

void nothingToClean() {}

const char* programName(const char* argv0) {
    if (!argv0 || !*argv0) return "kopran";
    const char* slash = std::strrchr(argv0, '/');
    return slash ? slash + 1 : argv0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = programName(argc > 0 ? argv[0] : nullptr);
    ViewerArgs args;
    switch (parseViewerArgs(argc, argv, args)) {
    case kArgsView:
        break;
    case kArgsHelp:
        printHelp(program, stdout);
        return 0;
    case kArgsVersion:
        std::printf("kopran %s\n", LZH_VERSION);
        return 0;
    case kArgsUnknownOption:
        std::fprintf(stderr, "%s: unknown option %s\n", program, shownName(args.path).c_str());
        printUsage(program, stderr);
        return 2;
    default:
        printUsage(program, stderr);
        return 2;
    }
    // Before the file is mapped: the map's own SIGBUS handling (a file cut
    // short while shown) goes first and hands every other fault on to the
    // handler that puts the terminal back.
    // The viewer starts no other program: the ending signals can wait for
    // its first screen.
    installSignalHandlers(nothingToClean, EndingHandlers::AfterFirstScreen);
    // What is no file to show is said where it stays, without a screen.
    const OpenResult opened = openViewerFile(args.path);
    if (refusedBeforeScreen(opened)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, shownName(args.path).c_str(), openFailure(opened).c_str());
        return 1;
    }
    std::string why;
    // The viewer shows no dates or numbers by the locale: its character
    // type is all the screen takes (a system message takes the messages'
    // part where one is said).
    if (!startTerminal(why, LocaleParts::CharacterType)) {
        std::fprintf(stderr, "%s: %s\n", program, why.c_str());
        return 1;
    }
    const int status = viewOpenedFile(args, opened);
    stopTerminal();
    return status;
}
