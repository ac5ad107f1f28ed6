#pragma once
// This process as the hider a withdrawal record names (hiding/HiddenMark.h),
// and whether the hider a record names still runs. Linux: the start time is
// the process's in clock ticks after boot (proc(5), /proc/PID/stat's 22nd
// field), which a process id handed out again does not share.

#include "hiding/HiddenMark.h"

const CHider& ThisProcessHider();
// A hider of another host cannot be looked at from here: it counts as
// running, and its windows are left to it.
bool IsHiderRunning(const CHider& hider);
