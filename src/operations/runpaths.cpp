#include "operations/runpaths.h"

RunPaths runPaths;
