#pragma once
#include "lhacommand.h"

// t: decodes each chosen member and checks its length and CRC, writing
// nothing; one line a member and a summary. Done only when all were good.
// Members are decoded on a pool of threads and reported in archive order.
int testMembers(const LhaCommand& cmd);
