#include "operations/opsfixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "catalogue/entries.h"
#include "operations/archiver.h"
#include "platform/console.h"
#include "platform/host.h"
#include "support/listfixture.h"
#include "operations/runpaths.h"

ChildDoubles children;

EntrySpec member(const std::string& name, const std::string& dir, bool marked) {
    EntrySpec spec;
    spec.name = name;
    spec.dirPath = dir;
    spec.marked = marked;
    return spec;
}

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool fileThere(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<Cell> screenCells() {
    std::vector<Cell> cells(static_cast<size_t>(kScreenCols * screenRows()));
    saveRect(1, 1, kScreenCols, screenRows(), cells.data());
    return cells;
}

void installRecorder(const std::string& path) {
#ifdef LZH_RECORDER
    writeFileBytes(path, readFileBytes(LZH_RECORDER));
    ::chmod(path.c_str(), 0700);
#else
    FAIL() << "the recording program was not built";
    (void)path;
#endif
}

std::vector<ChildRun> loggedRuns(const std::string& logPath) {
    std::vector<ChildRun> runs;
    std::istringstream in(readFileBytes(logPath));
    std::string line;
    while (std::getline(in, line)) {
        if (line == "run") runs.emplace_back();
        else if (runs.empty()) continue;
        else if (line.rfind("cwd ", 0) == 0) runs.back().cwd = line.substr(4);
        else if (line.rfind("arg ", 0) == 0) runs.back().argv.push_back(line.substr(4));
    }
    return runs;
}

namespace {

void noteListFile(ChildRun& run) {
    const std::string path = runPaths.homeDir + "/" + kListFileName;
    run.listFileThere = fileThere(path);
    if (run.listFileThere) run.listFileBytes = readFileBytes(path);
}

int spawnDouble(const char* program, const std::vector<std::string>& argv, bool searchPath) {
    ChildRun run;
    run.program = program;
    run.argv = argv;
    run.searchPath = searchPath;
    run.cwd = currentDir();
    if (const char* tmpdir = std::getenv("TMPDIR")) {
        run.tmpdir = tmpdir;
        struct stat st;
        run.tmpdirThere = ::stat(tmpdir, &st) == 0 && S_ISDIR(st.st_mode);
    }
    noteListFile(run);
    children.runs.push_back(run);
    if (children.act) children.act(run);
    return children.status;
}

int captureDouble(const char* program, const std::vector<std::string>& argv, bool searchPath, std::string& output) {
    const int status = spawnDouble(program, argv, searchPath);
    children.runs.back().captured = true;
    output += children.output;
    return status;
}

int shellDouble(const std::string& line) {
    ChildRun run;
    run.program = line;
    run.shell = true;
    run.cwd = currentDir();
    noteListFile(run);
    children.runs.push_back(run);
    if (children.act) children.act(run);
    return children.status;
}

std::string freshDir() {
    const std::string dir = makeWorkDir();
    EXPECT_FALSE(dir.empty());
    return dir;
}

}  // namespace

void OperationsTest::SetUp() {
    original = currentDir();
    home = freshDir();
    start = freshDir();
    programs = freshDir();
    arcDir = freshDir();
    archive = arcDir + "/X.LZH";
    log = start + "/record.log";
    children = ChildDoubles{};
    operationsReset();
    useChildDoubles();
}

void OperationsTest::TearDown() {
    changeDir(original.c_str());
    for (const std::string& dir : {home, start, programs, arcDir}) removeTree(dir);
    freeEntries();
    useRealHost();
    for (const char* name : {"REC_LOG", "REC_EXTRACT", "REC_CONTENT", "REC_REPLACE", "REC_REMOVE", "REC_SHOW",
                             "REC_FAIL", "REC_EXEC"}) {
        ::unsetenv(name);
    }
}

void OperationsTest::showEntries(const std::vector<EntrySpec>& specs) {
    showList(specs);
    useTestSettings();
}

void OperationsTest::useTestSettings() {
    runPaths.args = {programs + "/lzhbrowse", "X.LZH"};
    runPaths.archiveArg = "X.LZH";
    runPaths.archivePath = archive;
    runPaths.homeDir = home;
    runPaths.startDir = start;
    runPaths.programDir = programs;
    changeDir(home.c_str());
}

void OperationsTest::useChildDoubles() {
    useRealHost();
    host.spawn = spawnDouble;
    host.shell = shellDouble;
    host.capture = captureDouble;
}

void OperationsTest::useRealChildren() {
    useRealHost();
    ::setenv("REC_LOG", log.c_str(), 1);
}

std::string OperationsTest::listFile() const { return home + "/" + kListFileName; }
