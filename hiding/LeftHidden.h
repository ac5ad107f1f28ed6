#pragma once
#include <functional>
#include <vector>

#include "Desktop.h"
#include "PressMemory.h"

// The windows a Velmora that is gone left hidden (killed, crashed, ended
// without showing them): those whose mark names a hider no longer running.
// A window whose hider still runs is that copy's, and left to it.
//
// Each is taken into the memory of this copy's presses as one of its own
// hidden windows, with the place and front it was hidden with, so that a
// show of them gives them back as the press that hid them would have. A
// window that shows already, its program having shown it since, only loses
// the stale mark; unless its program does not answer: then it may have yet
// to carry out the hide it was left, and is owed a show after it.
//
// Returns the windows taken, each window's mark left in place until the
// show that follows clears it: a Velmora killed in between leaves them
// marked by a hider that is gone still.
// fnPassedOver says which windows a press passes over whatever they are
// (hiding/BossKey.cpp): those stay as they are, marks and all, for a
// Velmora that may show them.
// vecGone: each hider that is gone whose mark it found, for
// ReleaseUnmarkedHiders once the windows are given back.
std::vector<WindowHandle> TakeLeftHidden(CDesktop& desktop, CPressMemory& memory,
                                         const std::function<bool(WindowHandle hWnd, ThreadId thread)>& fnPassedOver,
                                         std::vector<CHider>& vecGone);

// Lets go of each of the hiders whose mark no window carries any more: a
// killed Velmora's once its windows are given back, this one's at its end.
// A mark still there (of a window out of reach) keeps its hider readable for
// a later Velmora.
void ReleaseUnmarkedHiders(CDesktop& desktop, std::vector<CHider> vecHiders);
