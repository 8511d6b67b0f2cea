#pragma once
#include <cstdint>

class Session;

// The list screen's event loop on the session's archive on top; returns
// after Esc on the command line's archive (Esc inside a nested one goes
// back to the one it is in).
void browseLoop(Session& session);
// One key through the key map (the loop's step 4) on the session's archive
// on top; false for Esc.
bool dispatchKey(Session& session, uint8_t key);
