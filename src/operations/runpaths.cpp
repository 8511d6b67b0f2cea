#include "operations/runpaths.h"

RunPaths runPaths;

std::string startDirWithSlash() {
    std::string start = runPaths.startDir;
    if (start.empty() || start.back() != '/') start += '/';
    return start;
}
