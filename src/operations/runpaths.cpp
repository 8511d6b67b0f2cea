#include "operations/runpaths.h"

std::string RunPaths::startDirWithSlash() const {
    std::string start = startDir;
    if (start.empty() || start.back() != '/') start += '/';
    return start;
}
