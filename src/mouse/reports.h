#pragma once
// How the hit-test takes the driver's reports: one at a time, waiting on the
// terminal (never spinning) when none is queued.
#include "mouse/mouse.h"

// Reads the mouse into mouseButtons and the position of the poll. True when
// the read took a new report.
bool takeReport();
// Nothing new came: waits for more input. False when a key is waiting, since
// no report behind it can be taken before it is read.
bool awaitInput();
// Takes the next report, waiting until one comes; false when a key comes first.
bool awaitReport();
// Takes the state the last read left as the poll's own: a press that a read
// outside the hit-test took, still to be looked at.
void adoptLastState();
bool unseenPress();
// Lets ms pass by the clock. Input that arrives meanwhile is queued, not
// taken, so the read after the wait sees it in order.
void holdStep(int ms);

// The pointer cell of the last poll, 1-based.
inline int pollColumn() { return hits.mouseX / 8 + 1; }
inline int pollRow() { return hits.mouseY / 8 + 1; }
