#include "app/settings.h"

#include "platform/colours.h"

Settings settings;

void defaultColours() {
    const ColourScheme scheme = defaultColourScheme();
    settings.listAttr = scheme.listAttr;
    settings.cursorAttr = scheme.cursorAttr;
    settings.hotKeyAttr = scheme.hotKeyAttr;
    settings.barAttr = scheme.barAttr;
}
