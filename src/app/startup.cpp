// Start-up: the command line, the colour scheme, the screen, and the end.
#include "app/startup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/browse.h"
#include "app/listing.h"
#include "app/session.h"
#include "app/settings.h"
#include "catalogue/entries.h"
#include "catalogue/nameencoding.h"
#include "catalogue/reader.h"
#include "dialogs/boxes.h"
#include "mouse/screens.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/decimal.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/shellword.h"
#include "platform/shownname.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kVersion = LZH_VERSION;

void printUsage(FILE* out, const char* program) {
    std::fprintf(out,
                 "usage: %s [--names=ENC] ARCHIVE [barAttr listAttr rows hotKeyAttr cursorAttr\n"
                 "           [ARCHIVER]]\n"
                 "       %s --list [--crc] [--names=ENC] ARCHIVE\n"
                 "       %s --list --json [--names=ENC] ARCHIVE\n"
                 "       %s --help | --version\n"
                 "\n"
                 "Browse the members of an LZH archive: view, run, extract, delete, print.\n"
                 "The five numbers (decimal, all or none) set the colours and the screen height;\n"
                 "ARCHIVER replaces the LHA companion for extract and delete.\n"
                 "--list prints the catalogue rows (--crc: the CRC column; --json: a JSON\n"
                 "object a member, then the totals) and exits.\n"
                 "--names=ENC reads the member names in ENC: auto (chosen per\n"
                 "archive, the default), cp437, sjis, latin1 or utf8; LZHBROWSE_NAMES sets it too.\n"
                 "\n"
                 "See lzhbrowse(1) for the keys.\n",
                 program, program, program, program);
}

// The archive is checked before the screen is taken over, so an error is
// one plain line on standard error.
bool archiveReadable(const char* program, const char* path) {
    const int handle = openRead(path);
    if (handle < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", program, shownName(path).c_str(), std::strerror(errno));
        return false;
    }
    const bool regular = fileLength(handle) >= 0;
    closeFile(handle);
    if (!regular) std::fprintf(stderr, "%s: %s: not a regular file\n", program, shownName(path).c_str());
    return regular;
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return currentDir() + "/" + path;
}

constexpr std::string_view kNamesOption = "--names=";

// How the names are read: the encoding fixed (none: chosen per archive),
// and the --names value given on the command line, if one was.
struct NamesChoice {
    std::optional<TextEncoding> fixed;
    const char* option = nullptr;
};

uint8_t lowByte(const char* text) { return static_cast<uint8_t>(parseDecimal(text) & 0xFF); }

// Arguments 2 to 6 are taken together: fewer would leave colours or the
// height to chance.
constexpr int kColourArgs = 5;

bool coloursComplete(int argc) { return argc <= 2 || argc >= 2 + kColourArgs; }

void takeColoursAndRows(Settings& settings, int argc, char** argv) {
    if (argc >= 7) {
        colours.barAttr = lowByte(argv[2]);
        colours.listAttr = lowByte(argv[3]);
        // Fewer list rows than the terminal has, but never fewer than the
        // dialogs need.
        setScreenRows(std::max<int>(lowByte(argv[4]), kDialogRows));
        colours.hotKeyAttr = lowByte(argv[5]);
        colours.cursorAttr = lowByte(argv[6]);
        settings.rowsFromArgs = true;
    } else {
        defaultColours();
    }
}

void fillRunPaths(RunPaths& paths, int argc, char** argv) {
    paths.args.assign(argv, argv + argc);
    paths.startDir = currentDir();
    paths.programDir = programDir(argv[0]);
}

// The command that lists the archive without a screen, to paste: the
// options that change what the browser shows and that a list takes too
// (the names' encoding; the colours, the height and the archiver have no
// use there), each word quoted as the shell needs.
std::string listCommand(const char* program, const char* namesOption, const char* archive) {
    std::string command = shellWord(program) + " --list ";
    if (namesOption) command += shellWord(std::string(kNamesOption) + namesOption) + " ";
    return shownName(command + shellWord(archive));
}

// The work directory, the screen, and the command line's archive read and
// browsed; false when the session could not start. The reader's messages
// are shown, and kept in `messages` for stderr in case nothing is left to
// browse: the message boxes go with the screen.
bool runSession(Session& session, const char* program, int argc, char** argv, const NamesChoice& names,
                bool& found, std::vector<std::string>& messages) {
    fillRunPaths(session.run.paths, argc, argv);
    if (!session.makeWorkDir()) {
        std::fprintf(stderr, "%s: cannot make a work directory: %s\n", program, std::strerror(errno));
        return false;
    }
    std::string why;
    if (!session.startScreen(why)) {
        std::fprintf(stderr, "%s: %s; %s prints the members without a full screen\n", program, why.c_str(),
                     listCommand(program, names.option, argv[1]).c_str());
        return false;
    }
    // Made absolute before the work directory is entered.
    OpenArchive& archive = session.open(absolutePath(argv[1]), argv[1]);
    archive.namesIn = names.fixed;
    changeDir(session.run.paths.homeDir.c_str());

    session.settings.startAttr = textAttr();
    takeColoursAndRows(session.settings, argc, argv);
    setScreenCols(input.terminalColumns);
    archive.view.reset();
    archive.view.setPathLine(archive.shownPath);
    hideCursor();
    readerHooks.showMessage = showError;
    archive.readStamp = fileStamp(archive.path);
    {
        HeldMessages held;
        found = readArchive(archive.catalogue, archive.path.c_str(), archive.namesIn);
        messages = held.texts();
    }
    for (const std::string& text : messages) showError(text.c_str());
    if (found) {
        archive.view.drawScreen();
        browseLoop(session);
    }
    return true;
}

int browse(const char* program, int argc, char** argv, const NamesChoice& names) {
    if (!archiveReadable(program, argv[1])) return 1;
    bool found = false;
    std::vector<std::string> startMessages;
    {
        Session session;
        if (!runSession(session, program, argc, argv, names, found, startMessages)) return 1;
    }
    // The full-screen message is gone with the screen: say it where it stays.
    if (!found)
        for (const std::string& text : startMessages) std::fprintf(stderr, "%s: %s: %s\n", program, shownName(argv[1]).c_str(), text.c_str());
    return found ? 0 : 1;
}

// --names=ENC among the options before the archive, taken out so that the
// other arguments keep their places; the last one counts. Null when none.
const char* takeNamesOption(std::vector<char*>& args) {
    const char* value = nullptr;
    for (size_t i = 1; i < args.size() && std::strncmp(args[i], "--", 2) == 0;) {
        if (std::string_view(args[i]).starts_with(kNamesOption)) {
            value = args[i] + kNamesOption.size();
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return value;
}

// The option wins over the environment. Given on the command line, it goes
// to the LHA companion through the environment, so that LHA reads the names
// as the browser shows them.
bool takeNamesSetting(const char* program, const char* optionValue, std::optional<TextEncoding>& namesIn) {
    std::string from;
    const std::string_view word = namesWord(optionValue, from);
    const std::optional<NamesSetting> setting = namesSettingOf(word);
    if (!setting) {
        std::fprintf(stderr, "%s: %s: unknown name encoding '%s' (auto, cp437, sjis, latin1 or utf8)\n", program,
                     from.c_str(), shownName(word).c_str());
        return false;
    }
    namesIn = setting->fixed;
    if (optionValue) setenv(kNamesVariable.data(), optionValue, 1);
    return true;
}

int usageError(const char* program) {
    printUsage(stderr, program);
    return 2;
}

// A word that reads as an option but is none is named before the usage.
int unknownOption(const char* program, const char* word) {
    std::fprintf(stderr, "%s: unknown option %s\n", program, shownName(word).c_str());
    return usageError(program);
}

bool looksLikeOption(const char* word) { return word[0] == '-' && word[1] == '-'; }

// The word after --list that says how to list, if it is one.
std::optional<ListForm> listFormOf(const char* word) {
    if (!std::strcmp(word, "--crc")) return ListForm::RowsWithCrc;
    if (!std::strcmp(word, "--json")) return ListForm::Json;
    return std::nullopt;
}

}  // namespace

// Nothing here needs memory: stderr is unbuffered and removeTree allocates
// nothing. The session, unwound on the way here, has put the current
// directory back and removed its work directory already.
int endForWantOfMemory() {
    stopTerminal();
    removeWorkDir();
    std::fputs("lzhbrowse: not enough memory\n", stderr);
    return 1;
}

int endingCleanly(const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return endForWantOfMemory();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lzhbrowse: stopped by an error: %s\n", shownName(error.what()).c_str());
        return 1;
    }
}

int runBrowser(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const char* namesOption = takeNamesOption(args);
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    const char* program = argc > 0 && std::strrchr(argv[0], '/') ? std::strrchr(argv[0], '/') + 1
                          : argc > 0                           ? argv[0]
                                                               : "lzhbrowse";
    if (argc >= 2 && !std::strcmp(argv[1], "--help")) {
        printUsage(stdout, program);
        return 0;
    }
    if (argc >= 2 && !std::strcmp(argv[1], "--version")) {
        std::printf("lzhbrowse %s\n", kVersion);
        return 0;
    }
    std::optional<TextEncoding> namesIn;
    if (!takeNamesSetting(program, namesOption, namesIn)) return 2;
    if (argc >= 2 && !std::strcmp(argv[1], "--list")) {
        const std::optional<ListForm> form = listFormOf(argc >= 3 ? argv[2] : "");
        const int at = form ? 3 : 2;
        if (argc > at && looksLikeOption(argv[at])) return unknownOption(program, argv[at]);
        if (argc != at + 1) return usageError(program);
        if (!archiveReadable(program, argv[at])) return 1;
        return listArchive(argv[at], form.value_or(ListForm::Rows), namesIn);
    }
    if (argc >= 2 && looksLikeOption(argv[1])) return unknownOption(program, argv[1]);
    if (argc < 2 || argv[1][0] == '\0') return usageError(program);
    for (int i = 2; i < argc && i < 2 + kColourArgs; ++i)
        if (looksLikeOption(argv[i])) {
            std::fprintf(stderr, "%s: %s after the archive: options go before it\n", program, shownName(argv[i]).c_str());
            return usageError(program);
        }
    if (!coloursComplete(argc)) {
        std::fprintf(stderr, "%s: the colours and the height take %d numbers together, not %d\n", program,
                     kColourArgs, argc - 2);
        return usageError(program);
    }
    return browse(program, argc, argv, NamesChoice{namesIn, namesOption});
}
