#pragma once
#include "lhacommand.h"

// t: decodes each chosen member and checks its length and CRC, writing
// nothing; one line a member and a summary. Done only when all were good.
int testMembers(const LhaCommand& cmd);
