#pragma once
// What the driver reads from the system beside the layer, for its reports.

// GDI objects the process holds, up to a constant that a difference of two
// counts cancels: the room left in its handle table, taken from the table's
// size (Wine gives no count through GetGuiResources).
int GdiObjectsHeld();

// Reports, for every WM_ERASEBKGND the process's windows get, how many of
// the window's pixels the erase painted on screen (none, for a window that
// erases nothing): pixels across the client area are marked in a colour of
// their own before the erase and read back after it.
void WatchErases();
