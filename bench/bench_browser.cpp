// The browser's own time at many members, without the archiver's: reading
// the archive of manymembers.h, drawing the first screen, marking every member (the marks redrawn), writing the member
// list for our LHA, and reading the archive again as after a delete.
//   bench_browser [--members N] [--runs R] [--level L]
// (L: the headers' level, 1 by default; 2 takes its time from a Unix time)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "listscreen/listscreen.h"
#include "operations/archiver.h"
#include "operations/marking.h"
#include "operations/memberargs.h"
#include "operations/runpaths.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/terminal.h"
#include "manymembers.h"
#include "support/lzhwriter.h"

namespace {

void quiet(const char* text) { std::fprintf(stderr, "reader: %s\n", text); }

// The console without a terminal: presenting does nothing.
void useConsoleOnly() {
    consoleReset(25, 3);
    terminal = {[] {}, [](int) { return false; }, [] {}, [] {}, [](bool) {}, [] { return false; },
                [](const char*) {}, [] {}, [] {}};
    defaultColours();
}

double bestMs(int runs, const std::function<void()>& step) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return *std::min_element(times.begin(), times.end());
}

}  // namespace

int main(int argc, char** argv) {
    int count = 1000000;
    int runs = 5;
    int level = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--members")) count = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--level")) level = std::atoi(argv[i + 1]);
    }
    const std::string path = tempArchivePath("browser.lzh");
    if (!writeBytes(path, manyMembersArchive(count, level))) return 1;
    useConsoleOnly();
    readerHooks.showMessage = quiet;
    RunContext run;
    run.paths.homeDir = makeWorkDir();
    // The LHA beside this program is ours: the member list is what is timed.
    run.paths.programDir = programDir(argv[0]);
    Catalogue catalogue;
    ListView view;
    const double read = bestMs(runs, [&] { readArchive(catalogue, path.c_str(), std::nullopt); });
    chooseArchiver(run, catalogue.nameEncoding());
    // The first screen as the browser draws it after reading: the key line,
    // a page of rows, the scroll bar and the path line, on a clean console.
    const double screen = bestMs(runs, [&] {
        consoleReset(25, 3);
        view.reset();
        view.show(catalogue);
        view.drawScreen();
    });
    const double mark = bestMs(runs, [&] { markAll(view); });
    const double list = bestMs(runs, [&] { writeListFile(run, catalogue); });
    // The rows sorted by name (keys made once a member, a stable sort), and
    // the directory view's top level.
    const double sorted = bestMs(runs, [&] {
        Arrangement byName;
        byName.sortKey = SortKey::Name;
        view.arrange(byName);
    });
    const double folders = bestMs(runs, [&] {
        Arrangement tree;
        tree.folders = true;
        view.arrange(tree);
    });
    view.arrange(Arrangement{});
    const bool ours = archiverTakesMemberList(run);
    const double again = bestMs(runs, [&] { readArchive(catalogue, path.c_str(), std::nullopt); });
    std::printf("%d level-%d members, best of %d: read %.1f ms, first screen %.3f ms, mark all %.1f ms, %s list file %.1f ms, sort by name %.1f ms, directory view %.1f ms, read again %.1f ms; "
                "%zu bytes of catalogue a member\n",
                count, level, runs, read, screen, mark, ours ? "member" : "plain", list, sorted, folders, again, catalogue.bytesPerEntry());
    removeTree(run.paths.homeDir);
    unlink(path.c_str());
    return 0;
}
