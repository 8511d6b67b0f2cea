#include "operations/deletion.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "dialogs/boxes.h"
#include "mouse/screens.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/archiver.h"
#include "operations/memberargs.h"
#include "operations/openarchive.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/textcodec.h"
#include "platform/utf8.h"
#include "platform/colours.h"

namespace {

// The longest message (in columns) that starts inside the box when centred.
constexpr int kMessageMax = 59;

Box confirmation;

void drawConfirmation(const std::string& message) {
    const std::u32string text = utf8Text(message);
    confirmation = deleteConfirmBox();
    openBox(confirmation);
    gotoXY(32 - displayWidth(text) / 2, 2);
    putCodePoints(text);
    mouseShow();
}

uint8_t waitEnterOrEsc() {
    for (;;) {
        const uint8_t key = nextKey(MouseScreen::DeleteConfirm);
        if (key == Key::Enter || key == Key::Esc) return key;
    }
}

void closeConfirmation() { closeBox(confirmation); }

// The archive's file name, without its directory.
std::string archiveFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The key line and the path line over an empty list.
void drawEmptyListScreen(ListView& view) {
    mouseHide();
    WholeWidth whole;
    setWindow(1, 1, screenCols(), screenRows());
    textAttr(colours.listAttr);
    clearWindow();
    view.drawStatusBar();
    mouseShow();
}

}  // namespace

bool archiveThere(const OpenArchive& archive) { return ::access(archive.path.c_str(), F_OK) == 0; }

void readArchiveAgain(OpenArchive& archive, bool thereBefore) {
    archive.catalogue.clear();
    // The rows name members by their index: until the read none is left to
    // name, and a screen drawn meanwhile (a change of width under a
    // message) shows no rows.
    archive.view.show(archive.catalogue);
    if (!archiveThere(archive)) {
        // The archiver removes an archive whose last member went; one that
        // was gone before the run went by another program's hand, and the
        // run did nothing to it.
        archive.gone = true;
        drawEmptyListScreen(archive.view);
        showError(thereBefore ? "The archive is empty now and was removed." : "The archive is no longer there.");
        return;
    }
    // The reader's messages wait until the screen behind them is the list's
    // own rather than the image restored after the run, with the
    // confirmation box still on it.
    std::vector<std::string> messages;
    int found;
    archive.readStamp = fileStamp(archive.path);
    {
        HeldMessages held;
        found = readArchive(archive.catalogue, archive.path.c_str(), archive.namesIn);
        messages = held.texts();
    }
    if (!found) {
        // Nothing is left to browse.
        archive.gone = true;
        drawEmptyListScreen(archive.view);
    } else {
        archive.view.showFromFirst();
    }
    for (const std::string& text : messages) readerHooks.showMessage(text.c_str());
}

bool changedSinceRead(const OpenArchive& archive) {
    return archive.readStamp && fileStamp(archive.path) != archive.readStamp;
}

void readChangedArchive(OpenArchive& archive) {
    const bool there = archiveThere(archive);
    if (there) {
        const std::string text = fitToColumns(archiveFileName(archive.path), 40, "...") + " changed since it was read:";
        showError(text.c_str(), "nothing was done, and it is read again.");
    }
    readArchiveAgain(archive, there);
}

std::string deleteMessage(int32_t marked, const char* memberName, const char* archiveName) {
    const std::string archive(archiveName);
    const std::string text = marked > 0 ? "Deleting Marked Files from " + archive + "."
                                        : "Deleting " + std::string(memberName) + " From " + archive;
    return fitToColumns(text, kMessageMax);
}

void deleteFiles(OpenArchive& archive) {
    if (!writable(archive, "nothing can be deleted from it.")) return;
    const Catalogue& catalogue = archive.catalogue;
    dialogs.pathBuf = archiveFileName(archive.path);
    // The marked members shown go: a mark that a filter or another level
    // of the directory view hides is not what the question is about.
    const EntryRefs marked = markedShownEntries(archive.view);
    // Without marks shown the highlighted member goes; a directory's row is
    // none (its members go only when marked).
    const ArchiveEntry* current = currentEntry(archive);
    if (!current && marked.empty()) {
        if (archive.view.folderAt(archive.view.currentRow())) showError("Mark a directory to delete its members.");
        return;
    }
    drawConfirmation(deleteMessage(static_cast<int32_t>(marked.size()),
                                   current ? catalogueText(catalogue, current->name).c_str() : "",
                                   dialogs.pathBuf.c_str()));
    if (waitEnterOrEsc() == Key::Esc) {
        closeConfirmation();
        return;
    }
    if (changedSinceRead(archive)) {
        closeConfirmation();
        readChangedArchive(archive);
        return;
    }
    RunContext& run = archive.run;
    chooseArchiver(run, catalogue.nameEncoding());
    std::string fileArg;
    if (!(!marked.empty() ? nameMembers(run, catalogue, marked, fileArg) : nameMember(run, catalogue, current, fileArg))) {
        closeConfirmation();
        return;
    }
    std::vector<std::string> argv{run.archiver.archiverProgram, "d"};
    endOptions(run, argv);
    argv.push_back(archive.path);
    argv.push_back(fileArg);
    const bool there = archiveThere(archive);
    runFrame(run, [&] { runArchiver(run, argv); });
    readArchiveAgain(archive, there);
}
