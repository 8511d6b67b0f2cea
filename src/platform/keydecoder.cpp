// Interim decoder: bytes pass through as keys. The table-driven decoder
// replaces this file.
#include "platform/keydecoder.h"

#include "platform/input.h"

void addKeySequence(const char*, uint8_t) {}
void keyDecoderReset() {}
bool decoderPending() { return false; }

void decodeBytes(const uint8_t* bytes, size_t count, bool) {
    for (size_t i = 0; i < count; ++i) {
        InputEvent event{};
        event.kind = EventKind::Key;
        event.key = bytes[i];
        pushEvent(event);
    }
}
