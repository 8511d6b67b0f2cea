#include "support/listfixture.h"

#include "app/settings.h"
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/operations.h"
#include "operations/runpaths.h"
#include "platform/colours.h"
#include "support/headless.h"

void openListScreen(int rows, int mode) {
    useHeadlessTerminal(rows, mode);
    hitTestReset();
    while (testSession.depth() > 1) testSession.closeTop();
    testSession.settings = Settings{};
    testRun.paths = RunPaths{};
    defaultColours();
    shownArchive.shownPath = "C:\\ARC\\X.LZH";
    shownView().show(catalogue);
    shownView().setPathLine(shownArchive.shownPath);
    shownView().reset();
    shownArchive.gone = false;
    shownArchive.namesIn.reset();
}

static void draw() {
    shownView().place(shownView().top(), 0);
    shownView().drawScreen();
}

void showNumberedList(int count, int rows) {
    openListScreen(rows);
    makeNumberedEntries(count);
    draw();
}

void showList(const std::vector<EntrySpec>& specs, int rows) {
    openListScreen(rows);
    makeEntriesFrom(specs);
    draw();
}
