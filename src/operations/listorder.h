#pragma once
// The orders of the list: sorted, filtered, one directory at a time. The
// rows change; the members, their marks and what the operations take do not.

class ListView;

// Alt-S: the sort menu. The order chosen again is reversed; the highlight
// stays on its member.
void sortMenu(ListView& view);
// '/': "Show only:" a DOS pattern's members; an empty pattern shows all.
void filterList(ListView& view);
// Alt-T: the directory view on, at the highlighted member's directory, or
// off, back to the whole list on the same member.
void toggleFolders(ListView& view);
// Enter on a directory's row goes into it, on ".." up a level: true. False
// for a member's row, which Enter views.
bool enterFolderRow(ListView& view);
// Backspace in the directory view: up a level.
void folderUp(ListView& view);
