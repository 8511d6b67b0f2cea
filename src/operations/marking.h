#pragma once

void markCurrent(bool advance);
void unmarkCurrent(bool advance);
void markAll();
void unmarkAll();
void redrawMarks();
void markMenu();
