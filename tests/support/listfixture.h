#pragma once
// A list screen ready for a test: headless terminal, default colours, the
// given entries, drawn as start-up draws it.
#include <string>
#include <vector>

#include "support/fixtures.h"

void openListScreen(int rows = 25, int mode = 3);
void showNumberedList(int count, int rows = 25);
void showList(const std::vector<EntrySpec>& specs, int rows = 25);
