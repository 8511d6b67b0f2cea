#include "lhacommand.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "deletemembers.h"
#include "addmembers.h"
#include "extract.h"
#include "lhastate.h"
#include "listing.h"
#include "patterns.h"
#include "safepath.h"
#include "testmembers.h"

namespace {

const char kHelp[] =
    "Usage: LHA command [/switch] [--] archive [target/] [file...]\n"
    "Commands:\n"
    "  e  extract the files into the target directory, without their stored directories\n"
    "  x  extract the files with their stored directories below the target\n"
    "  d  delete the files from the archive\n"
    "  l  list the members\n"
    "  v  list the members with header level and system\n"
    "  t  test the files: decode each and check its length and CRC, writing nothing\n"
    "  a  add the files (a directory with everything below it), replacing\n"
    "     members of the same path; the archive is made when there is none\n"
    "  u  add the files that are new or newer than their member\n"
    "  f  replace the members whose file is newer, adding nothing\n"
    "  m  as a, then remove each file that went in, unless it changed after\n"
    "     it was read\n"
    "The target is the first argument after the archive that ends in / or \\\n"
    "(the current directory when there is none; t takes one and ignores it).\n"
    "For a, u, f and m it is the base directory: the files are found below it\n"
    "and stored by their paths from it, with \\ between the directories; a\n"
    "leading / or ./ is dropped and .. refused. * and ? are wildcards there\n"
    "too; @listfile names more files, and a member list (below) names\n"
    "members to replace by the files of their paths. u and f without files\n"
    "take the members' own paths.\n"
    "A file is a member path with \\ or / separators, matched without regard\n"
    "to case; * and ? are wildcards, *.* matches every member, @listfile\n"
    "reads more files from listfile.\n"
    "A list file that starts with the line LZHBROWSE MEMBERS 1 names members\n"
    "exactly, by header offset and path, as lzhbrowse writes it.\n"
    "No file means every member (d, a and m need at least one).\n"
    "After -- no word is a switch.\n"
    "Switches:\n"
    "  /m  overwrite existing files without asking (also -m)\n"
    "  /o5 /o6 /o7  pack with -lh5- (the default, read everywhere), -lh6- or\n"
    "      -lh7-; /o0 stores. A file that would not get smaller is stored.\n"
    "  /h0 /h1 /h2  header level of the members written (default 2)\n"
    "  /z  search harder for a smaller result (slower)\n"
    "  /u  store the owner and group (uid, gid and names)\n"
    "  /l  store symbolic links (as name|target) instead of skipping them\n"
    "  --names=ENC  read the member names in ENC: auto (chosen per archive, the\n"
    "      default), cp437, sjis, latin1 or utf8, written and listed as UTF-8; raw\n"
    "      names the files by the stored bytes. LZHBROWSE_NAMES sets it too.\n"
    "      a, u, f and m store new names in ENC (UTF-8 for auto); a name ENC\n"
    "      cannot hold is refused.\n"
    "  --json  l and v: one JSON object per member on a line of its own, then one\n"
    "      of the totals and any damage found (LHA(1) lists the fields).\n"
    "Exit status: 0 all done; 1 some member failed, or the archive is no\n"
    "regular file, or there was not enough memory; 2 usage error, unreadable\n"
    "archive or nothing matched.\n";

struct VerbName {
    char letter;
    LhaVerb verb;
};

const VerbName kVerbs[] = {
    {'e', LhaVerb::Extract}, {'x', LhaVerb::ExtractPaths}, {'d', LhaVerb::Delete},
    {'l', LhaVerb::List},    {'v', LhaVerb::ListVerbose}, {'t', LhaVerb::Test},
    {'a', LhaVerb::Add},     {'u', LhaVerb::Update},       {'f', LhaVerb::Freshen},
    {'m', LhaVerb::Move},
};

struct NumberedSwitch {
    char letter;
    const char* values;
    int AddSwitches::*field;
};

const NumberedSwitch kNumberedSwitches[] = {
    {'o', "0567", &AddSwitches::method},
    {'h', "012", &AddSwitches::level},
};

struct FlagSwitch {
    char letter;
    bool AddSwitches::*field;
};

const FlagSwitch kFlagSwitches[] = {
    {'z', &AddSwitches::best},
    {'u', &AddSwitches::owner},
    {'l', &AddSwitches::links},
};

// /o5, /h1, /z ...: true when `body` is one of the writing switches.
bool applyAddSwitch(const char* body, AddSwitches& add) {
    const char letter = char(body[0] | 0x20);
    for (const NumberedSwitch& s : kNumberedSwitches)
        if (letter == s.letter && body[1] && !body[2] && std::strchr(s.values, body[1])) {
            add.*s.field = body[1] - '0';
            return true;
        }
    for (const FlagSwitch& s : kFlagSwitches)
        if (letter == s.letter && !body[1]) {
            add.*s.field = true;
            return true;
        }
    return false;
}

// "-m" and DOS "/m"; a longer word starting with '/' is a host path.
bool isSwitch(const char* word) {
    size_t length = std::strlen(word);
    if (word[0] == '-') return length >= 2;
    if (word[0] != '/' || length < 2 || length > 3) return false;
    return std::strpbrk(word + 1, "/.") == nullptr;
}

constexpr std::string_view kNamesOption = "--names=";

// The option wins over the environment; a bad word is a usage error.
int takeNames(const char* optionValue, LhaCommand& cmd) {
    std::string from;
    const std::string_view word = namesWord(optionValue, from);
    cmd.rawNames = word == "raw";
    if (cmd.rawNames) return 0;
    if (std::optional<NamesSetting> setting = namesSettingOf(word)) {
        cmd.names = *setting;
        return 0;
    }
    std::fprintf(lha.out, "LHA: %s: unknown name encoding %s (auto, cp437, sjis, latin1, utf8 or raw)\n",
                 from.c_str(), shownName(word).c_str());
    return kStatusUsage;
}

int applySwitch(const char* word, LhaCommand& cmd, const char*& namesValue) {
    if (std::string_view(word).starts_with(kNamesOption)) {
        namesValue = word + kNamesOption.size();
        return 0;
    }
    if (std::strcmp(word, "--json") == 0) {
        cmd.json = true;
        return 0;
    }
    const char* body = word + 1;
    if (std::strcmp(body, "m") == 0 || std::strcmp(body, "M") == 0 || std::strcmp(body, "m+") == 0 ||
        std::strcmp(body, "M+") == 0) {
        cmd.overwrite = true;
        return 0;
    }
    if (std::strcmp(body, "m-") == 0 || std::strcmp(body, "M-") == 0) {
        cmd.overwrite = false;
        return 0;
    }
    if (applyAddSwitch(body, cmd.add)) return 0;
    std::fprintf(lha.out, "LHA: unknown switch %s (LHA --help lists them)\n", shownName(word).c_str());
    return kStatusUsage;
}

int usage(const char* why) {
    std::fprintf(lha.out, "LHA: %s\nUsage: LHA e|x|d|l|v|t|a|u|f|m [/switch] [--] archive [target/] [file...]  (LHA --help)\n", why);
    return kStatusUsage;
}

bool isHelp(const char* word) {
    return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-?") == 0 || std::strcmp(word, "/?") == 0 ||
           std::strcmp(word, "-h") == 0;
}

bool endsInSeparator(const std::string& word) {
    return !word.empty() && (word.back() == '/' || word.back() == '\\');
}

void takeFileArgument(const std::string& word, LhaCommand& cmd) {
    cmd.selectsAll = false;
    if (word[0] == '@') {
        cmd.listWords.push_back(word);
        return;
    }
    if (writesMembers(cmd.verb)) {
        cmd.sources.push_back(word);
        return;
    }
    std::string pattern = normalizePattern(word);
    if (!pattern.empty()) cmd.patterns.push_back(pattern);
}

}  // namespace

bool writesMembers(LhaVerb verb) {
    return verb == LhaVerb::Add || verb == LhaVerb::Update || verb == LhaVerb::Freshen || verb == LhaVerb::Move;
}

int parseCommandLine(int argc, char** argv, LhaCommand& cmd) {
    cmd = LhaCommand{};
    cmd.verb = LhaVerb::Help;
    cmd.selectsAll = true;
    cmd.overwrite = false;
    bool haveVerb = false, haveArchive = false, haveTarget = false, switchesEnded = false;
    const char* namesValue = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // After "--" a member named like a switch ("--help", "-m") is that member.
        if (!switchesEnded && std::strcmp(word, "--") == 0) {
            switchesEnded = true;
            continue;
        }
        if (!switchesEnded && isHelp(word)) {
            cmd.verb = LhaVerb::Help;
            return 0;
        }
        if (word[0] == '\0') continue;
        if (!switchesEnded && isSwitch(word)) {
            if (int status = applySwitch(word, cmd, namesValue)) return status;
            continue;
        }
        if (!haveVerb) {
            const VerbName* found = nullptr;
            for (const VerbName& v : kVerbs)
                if (std::strlen(word) == 1 && (word[0] | 0x20) == v.letter) found = &v;
            if (!found) return usage((std::string("unknown command ") + shownName(word)).c_str());
            cmd.verb = found->verb;
            haveVerb = true;
            continue;
        }
        if (!haveArchive) {
            cmd.archive = word;
            haveArchive = true;
            continue;
        }
        std::string text(word);
        // t takes the target the browser's extract dialog gives any command.
        bool takesTarget = cmd.verb == LhaVerb::Extract || cmd.verb == LhaVerb::ExtractPaths ||
                           cmd.verb == LhaVerb::Test || writesMembers(cmd.verb);
        if (takesTarget && !haveTarget && endsInSeparator(text)) {
            if (text.back() == '\\') text.back() = '/';
            cmd.target = text;
            haveTarget = true;
            continue;
        }
        takeFileArgument(text, cmd);
    }
    if (!haveVerb) return usage("no command");
    if (!haveArchive) return usage("no archive");
    if (cmd.verb == LhaVerb::Delete && cmd.selectsAll) return usage("d needs the files to delete");
    if ((cmd.verb == LhaVerb::Add || cmd.verb == LhaVerb::Move) && cmd.selectsAll)
        return usage("a and m need the files to add");
    if (cmd.json && cmd.verb != LhaVerb::List && cmd.verb != LhaVerb::ListVerbose)
        return usage("--json lists: it goes with l or v");
    return takeNames(namesValue, cmd);
}

namespace {

int runCommand(int argc, char** argv) {
    LhaCommand cmd;
    int status = parseCommandLine(argc, argv, cmd);
    if (status != 0) return status;
    lha.overwriteAll = lha.overwriteAll || cmd.overwrite;
    switch (cmd.verb) {
        case LhaVerb::Help: std::fputs(kHelp, lha.out); break;
        case LhaVerb::Extract:
        case LhaVerb::ExtractPaths: status = extractMembers(cmd); break;
        case LhaVerb::Delete: status = deleteMembers(cmd); break;
        case LhaVerb::List:
        case LhaVerb::ListVerbose: status = listMembers(cmd); break;
        case LhaVerb::Test: status = testMembers(cmd); break;
        case LhaVerb::Add:
        case LhaVerb::Update:
        case LhaVerb::Freshen:
        case LhaVerb::Move: status = addMembers(cmd); break;
    }
    return status;
}

}  // namespace

int lhaMain(int argc, char** argv) {
    int status;
    // An archive of millions of members may not fit: the work files go
    // with the unwinding, and an archive being rewritten stays as it was.
    try {
        status = runCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("LHA: not enough memory\n", lha.out);
        status = kStatusSomeFailed;
    }
    std::fflush(lha.out);
    return status;
}
