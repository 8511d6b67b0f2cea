// A stand-in for the archiver and the viewer in tests. Every run appends its
// working directory and argument vector to the file named by REC_LOG:
//
//   run
//   cwd <directory>
//   arg <argument 0>
//   arg <argument 1> ...
//
// and then does what the environment asks:
//   REC_EXTRACT=1   create, in the argument that ends in '/', a file named
//                   after the last argument's last component ('\' or '/'),
//                   or after the first member of the member list it names,
//                   holding REC_CONTENT; with REC_EXEC=1 it can be run
//   REC_REPLACE=F   copy the file F over the argument after "d" (the archive
//                   of a delete), as an archiver rewriting it would
//   REC_REMOVE=1    remove that archive instead
//   REC_SHOW=1      append "show <content>" of the first argument after a
//                   leading "--", opened relative to the working directory
//                   (what a viewer sees)
//   REC_FAIL=N      exit with status N
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "catalogue/memberlist.h"

namespace {

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void record(std::ofstream& log, int argc, char** argv) {
    char cwd[PATH_MAX];
    log << "run\ncwd " << (getcwd(cwd, sizeof cwd) ? cwd : "?") << "\n";
    for (int i = 0; i < argc; ++i) log << "arg " << argv[i] << "\n";
}

void extract(int argc, char** argv) {
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const size_t length = std::strlen(argv[i]);
        if (length && argv[i][length - 1] == '/') dir = argv[i];
    }
    if (dir.empty() || argc < 2) return;
    std::string member = argv[argc - 1];
    if (member[0] == '@') {
        auto listed = parseMemberList(readWhole(member.substr(1)));
        if (listed && !listed->empty()) member = listed->front().path;
    }
    const size_t cut = member.find_last_of("\\/");
    if (cut != std::string::npos) member = member.substr(cut + 1);
    {
        std::ofstream out(dir + member, std::ios::binary);
        if (const char* content = env("REC_CONTENT")) out << content;
    }
    if (env("REC_EXEC")) chmod((dir + member).c_str(), 0700);
}

// The archive of a delete run: the argument after the command word "d".
const char* archiveArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "d") != 0) continue;
        if (std::strcmp(argv[i + 1], "--") == 0 && i + 2 < argc) return argv[i + 2];
        return argv[i + 1];
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* logPath = env("REC_LOG")) {
        std::ofstream log(logPath, std::ios::app | std::ios::binary);
        record(log, argc, argv);
        const int shown = argc > 2 && std::strcmp(argv[1], "--") == 0 ? 2 : 1;
        if (env("REC_SHOW") && argc > shown) log << "show " << readWhole(argv[shown]) << "\n";
    }
    if (env("REC_EXTRACT")) extract(argc, argv);
    if (const char* archive = archiveArgument(argc, argv)) {
        if (const char* replacement = env("REC_REPLACE")) {
            std::ofstream(archive, std::ios::binary | std::ios::trunc) << readWhole(replacement);
        }
        if (env("REC_REMOVE")) std::remove(archive);
    }
    if (const char* status = env("REC_FAIL")) return std::atoi(status);
    return 0;
}
