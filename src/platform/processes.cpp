// Interim host services for processes, printer and clock; the real
// spawning and spooler code replaces the process and printer parts.
#include <time.h>

#include "platform/host.h"
#include "platform/terminal.h"

static int noSpawn(const char*, const std::vector<std::string>&, bool) { return -1; }
static int noShell(const std::string&) { return -1; }
static uint8_t noPrinter() { return 0x08; }
static bool noPrinterOpen() { return false; }
static void noPrinterWrite(const void*, size_t) {}
static void noPrinterClose() {}

static uint64_t realMonotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

static void realSleepMs(int ms) {
    if (ms <= 0) return;
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

HostOps host;

void useRealHost() {
    host = {noSpawn, noShell, noPrinter, noPrinterOpen, noPrinterWrite, noPrinterClose, realMonotonicMs, realSleepMs};
}

namespace {
struct RealHostInstaller {
    RealHostInstaller() { useRealHost(); }
} installer;
}  // namespace

int runProgram(const std::string& path, const std::vector<std::string>& argv) {
    terminal.suspend();
    const int status = host.spawn(path.c_str(), argv, false);
    terminal.resume();
    return status;
}

int runProgramOnPath(const std::string& name, const std::vector<std::string>& argv) {
    terminal.suspend();
    const int status = host.spawn(name.c_str(), argv, true);
    terminal.resume();
    return status;
}

int runShell(const std::string& line) {
    terminal.suspend();
    const int status = host.shell(line);
    terminal.resume();
    return status;
}

uint8_t printerStatus() { return host.printerStatus(); }
