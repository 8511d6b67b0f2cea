#pragma once
#include "lhacommand.h"

// a, u, f and m: the new archive is the old one's members, copied byte for
// byte, with the files added or replacing members of the same path, written
// to a file beside it that has no name until it is complete and synced. On
// any failure, and whatever ends the program, the old archive stays as it
// was (a new one is not made) and nothing is left beside it. m removes the
// files that went in only then, and only those unchanged since they were
// read.
int addMembers(const LhaCommand& cmd);
