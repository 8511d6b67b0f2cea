#pragma once
// The orders of the list: sorted, filtered, one directory at a time. The
// rows change; the members, their marks and what the operations take do not.

// Alt-S: the sort menu. The order chosen again is reversed; the highlight
// stays on its member.
void sortMenu();
// '/': "Show only:" a DOS pattern's members; an empty pattern shows all.
void filterList();
// Alt-T: the directory view on, at the highlighted member's directory, or
// off, back to the whole list on the same member.
void toggleFolders();
// Enter on a directory's row goes into it, on ".." up a level: true. False
// for a member's row, which Enter views.
bool enterFolderRow();
// Backspace in the directory view: up a level.
void folderUp();
