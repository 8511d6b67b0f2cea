/*
 * Gives each test its own temporary directories and a list screen, and stands in for the programs
 * the code under test would start. The doubles put a record of each start into the shared
 * `children`, which SetUp resets, so a test sets `children.act`, `status` or `output` after SetUp
 * and reads `children.runs` afterwards. A test that wants real processes switches the host over
 * and reads the runs back from a log file instead. A table of make and undo functions drives one
 * shared check of list file failures.
 */
#include "operations/opsfixture.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "catalogue/entries.h"
#include "operations/archiver.h"
#include "platform/console.h"
#include "platform/host.h"
#include "support/headless.h"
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

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// before the caller reads or runs it.
void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// lstat does not follow links, so a dangling link counts as there, and a device node is found
// without being opened.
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

// A "run" line opens a record and the lines after it fill that record: "run", "cwd /tmp/a", "arg
// x" give one run with cwd /tmp/a and argv {"x"}. Lines before the first "run" are skipped, and a
// log that cannot be opened gives no runs.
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

// The list file is read while the child would be running, because it may be gone once the
// operation returns.
void noteListFile(ChildRun& run) {
    const std::string path = testRun.paths.homeDir + "/" + kOwnFilesDirName + "/" + kListFileName;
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
    // Recorded before `act` runs, so `act` finds its own run in `children.runs`; it is handed the
    // local copy, which stays valid if the vector changes.
    children.runs.push_back(run);
    if (children.act) children.act(run);
    // Read after `act`, which can therefore choose the exit status.
    return children.status;
}

int captureDouble(const char* program, const std::vector<std::string>& argv, bool searchPath, std::string& output) {
    const int status = spawnDouble(program, argv, searchPath);
    // Set only after `act` has returned, so `act` still sees `captured` as false.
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
    testRun.archiver = OperationsState{};
    useChildDoubles();
}

void OperationsTest::TearDown() {
    // The current directory may be `home`, so it is left before the directories are removed.
    changeDir(original.c_str());
    for (const std::string& dir : {home, start, programs, arcDir}) removeTree(dir);
    catalogue.clear();
    useRealHost();
    // The environment belongs to the whole process and would carry over into the next test.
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
    testRun.paths.args = {programs + "/lzhbrowse", "X.LZH"};
    shownArchive.shownPath = "X.LZH";
    shownArchive.path = archive;
    testRun.paths.homeDir = home;
    testRun.paths.startDir = start;
    testRun.paths.programDir = programs;
    changeDir(home.c_str());
}

void OperationsTest::useChildDoubles() {
    // The real services go in first and three are then replaced; the other order would lose the
    // doubles.
    useRealHost();
    host.spawn = spawnDouble;
    host.shell = shellDouble;
    host.capture = captureDouble;
}

void OperationsTest::useRealChildren() {
    useRealHost();
    ::setenv("REC_LOG", log.c_str(), 1);
}

// Built from the fixture's `home`, not from `testRun`, so the answer stays the same while a fault
// points `testRun` at a missing directory.
std::string OperationsTest::ownFile(const std::string& name) const {
    RunPaths paths;
    paths.homeDir = home;
    return ownFilePath(paths, name);
}

std::string OperationsTest::listFile() const { return ownFile(kListFileName); }

void OperationsTest::expectListFileFaultsSaid(const std::function<void()>& prepare,
                                              const std::function<void()>& operate) {
    for (const ListFileFault& fault : kListFileFaults) {
        SCOPED_TRACE(fault.what);
        prepare();
        // Taken after `prepare` has set the marks and before the fault, so it is the screen that
        // must come back once the box closes.
        const std::vector<Cell> before = screenCells();
        if (!fault.make(home)) {  // not on this machine
            // The keys scripted by `prepare` were not used and would otherwise be read by the next
            // case.
            headless.script.clear();
            continue;
        }
        children.runs.clear();
        headless.recordScreens = true;
        headless.screensAtWaits.clear();
        operate();
        // Undone before the checks: a failing ASSERT leaves the function at once, and a file size
        // limit still in force would also hit the test's own output.
        fault.undo(home);
        headless.recordScreens = false;
        EXPECT_TRUE(children.runs.empty());
        EXPECT_EQ(screenCells(), before);
        EXPECT_TRUE(headless.script.empty());
        ASSERT_FALSE(headless.screensAtWaits.empty());
        const std::string& box = headless.screensAtWaits.back();
        EXPECT_NE(box.find("The list of members could not be written."), std::string::npos) << box;
        EXPECT_NE(box.find(fault.reason), std::string::npos) << box;
        // The disk full case has nothing to undo, so the operation itself must have removed the
        // node standing at the list file's path.
        EXPECT_FALSE(fileThere(listFile()));
    }
}

namespace {

// Kept here because `make` and `undo` are plain function pointers and can carry no state between
// them.
rlimit sizeLimitBefore;

// The list file is a twin of /dev/full (character device 1, 7): every
// write finds the disk full, as on a full TMPDIR.
bool fullDiskAtListFile(const std::string& home) {
    RunPaths paths;
    paths.homeDir = home;
    // Creating a device node usually needs privileges; without them this gives false and the case
    // is passed over.
    return ::mknod(ownFilePath(paths, kListFileName).c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
}

// A file size limit cuts the list after a few bytes (the write fails with
// EFBIG once SIGXFSZ is ignored).
bool sizeLimitAtListFile(const std::string&) {
    ::signal(SIGXFSZ, SIG_IGN);
    if (::getrlimit(RLIMIT_FSIZE, &sizeLimitBefore) != 0) return false;
    rlimit small = sizeLimitBefore;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    small.rlim_cur = 8;
    return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

void liftSizeLimit(const std::string&) {
    ::setrlimit(RLIMIT_FSIZE, &sizeLimitBefore);
    ::signal(SIGXFSZ, SIG_DFL);
}

bool missingWorkDirectory(const std::string& home) {
    // Only the setting changes; the real directory stays in place, and putting the path back is
    // the whole undo.
    testRun.paths.homeDir = home + "/missing";
    return true;
}

void restoreWorkDirectory(const std::string& home) { testRun.paths.homeDir = home; }
void nothingToUndo(const std::string&) {}

}  // namespace

const std::vector<ListFileFault> kListFileFaults = {
    {"work directory gone", missingWorkDirectory, restoreWorkDirectory, "No such file or directory"},
    {"disk full", fullDiskAtListFile, nothingToUndo, "No space left on device"},
    {"file size limit", sizeLimitAtListFile, liftSizeLimit, "File too large"},
};
