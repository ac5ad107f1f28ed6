#pragma once
// velmora --restore: shows every window that a Velmora no longer running
// (killed, crashed) left hidden, as its start would, and ends, without a
// dialog: for a terminal or a desktop shortcut. Windows that a running copy
// hid are left to it. X11 sessions only.

#include "SessionChoice.h"

// The process's exit code: 0 once done, 1 where there is nothing it can do.
int RunRestore(const CSessionKind& session);
