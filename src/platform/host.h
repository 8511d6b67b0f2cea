#pragma once
// The host side: files, directories, the clock, child programs and the
// printer. Files and directories are always the real ones (tests work in
// temporary directories); processes, the printer and the clock go through
// `host`, which tests replace with recording doubles.
#include <cstdint>
#include <string>
#include <vector>

// ---- files ---------------------------------------------------------------
// Small integer results as DOS gave them: a handle >= 0, or -1.
int openRead(const char* path);
int64_t fileLength(int handle);                   // -1 on failure
int64_t readBytes(int handle, void* buffer, int64_t count);  // bytes read, -1 on failure
bool seekTo(int handle, int64_t position);
void closeFile(int handle);
int createFile(const char* path);  // create or truncate, mode 0600; -1 on failure
int64_t writeBytes(int handle, const void* buffer, int64_t count);
bool deleteFile(const char* path);
bool renameFile(const char* from, const char* to);
bool findFile(const char* name);  // a regular file of that name in the current directory

// ---- directories ---------------------------------------------------------
bool changeDir(const char* path);
void changeDrive(int drive);  // no drives on this host: does nothing
std::string currentDir();
// The directory of the running executable (from /proc/self/exe or argv[0]).
std::string programDir(const char* argv0);
// The names of the directories in `path` (links to directories too), "."
// and ".." left out, in no order; none when it cannot be read.
std::vector<std::string> subdirectories(const std::string& path);
// The user's home directory: $HOME, else the password entry's.
std::string userHome();
// A private work directory (mode 0700) under $TMPDIR or /tmp; "" on failure.
std::string makeWorkDir();
// Removes a directory and everything in it (no symbolic link is followed).
void removeTree(const std::string& path);
// The same for a signal handler: on Linux it allocates nothing.
void removeTree(const char* path);
// A private directory (mode 0700); false when it could not be made.
bool makeDir(const char* path);

// ---- clock ---------------------------------------------------------------
uint32_t clockTicks();  // 18.2 a second
void pauseMs(int ms);

// ---- processes and printer ------------------------------------------------
struct HostOps {
    // Runs argv[0] with the argument vector argv, no shell. With searchPath a
    // bare name is found along PATH (never in the current directory).
    // Returns the exit status, or -1 when it could not be started.
    int (*spawn)(const char* program, const std::vector<std::string>& argv, bool searchPath);
    // Runs a line through $COMSPEC -c, or /bin/sh -c.
    int (*shell)(const std::string& line);
    // Runs like spawn, away from the terminal: standard input from
    // /dev/null, standard output and error into `output` (the first 64 KiB).
    int (*capture)(const char* program, const std::vector<std::string>& argv, bool searchPath, std::string& output);
    // 0x90 when a spooler with a default destination is there.
    uint8_t (*printerStatus)();
    // Sends bytes to the spooler, unchanged; false on failure.
    bool (*printerOpen)();
    void (*printerWrite)(const void* bytes, size_t count);
    // Ends the job: the spooler's exit status (-1 when none ran) and what it
    // said on its standard output and error (lp names the request there).
    int (*printerClose)(std::string& said);
    uint64_t (*monotonicMs)();
    void (*sleepMs)(int ms);
};

// The host seam: the real system calls or the tests' doubles.
extern HostOps host;
// The real services; tests call this to undo their doubles.
void useRealHost();

// The child-program services of the system: the terminal is handed to the
// child in its normal state and taken back (with a full repaint) afterwards;
// the child runs in a process group of its own, the terminal's foreground
// while it runs.
int runProgram(const std::string& path, const std::vector<std::string>& argv);
int runProgramOnPath(const std::string& name, const std::vector<std::string>& argv);
int runShell(const std::string& line);
// A child whose output the user is not to see: nothing is handed over, what
// it writes lands in `output`. `searchPath` as for spawn.
int runCaptured(const std::string& program, const std::vector<std::string>& argv, bool searchPath,
                std::string& output);
// Where a bare program name is found along PATH; "" when it is not.
std::string programOnPath(const std::string& name);
uint8_t printerStatus();
// Why the spooler cannot take a job, in one sentence for the user.
const char* printerProblem();
// The destination a job goes to when it names none: $PRINTER, lp's
// $LPDEST, or the spooler's default; "" when none is known.
std::string printerDestination();

// For the handlers of ending signals (async-signal-safe): the child program
// running now, if any, and what it started get SIGHUP for `signal` SIGHUP,
// SIGTERM for any other, and a short while to end before they are killed;
// its process group is gone afterwards, and the terminal's foreground comes
// back from them. A spooler taking a print job is ended first, so that the
// job cut short is not printed. Every child also gets SIGTERM when the program ends
// without ending it (killed by SIGKILL).
void endRunningChild(int signal);
