#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Desktop.h"

// More top-level windows than a desktop holds (a Windows session's handle
// table, and far more than any X11 desktop has clients): a bound on the
// Z-order pass, so that windows reordered meanwhile cannot keep it going.
const std::size_t kMaxTopLevelWindows = 65536;

// Passes over the Z-order that a list is made of, at most: the first, and
// those that look for windows it went past.
const int kMaxZOrderPasses = 4;

// Every top-level window below the one at the top of the Z-order, in order,
// each once, as the order stands when the list is made.
std::vector<WindowHandle> ListWindowsBelowTop(CDesktop& desktop);

typedef std::function<void(WindowHandle hWnd, const std::string& strTitle)> WalkWork;

// Runs work for each titled window of the list, reading each title at its
// turn: a window closed meanwhile reads as untitled and is passed over. The
// work may move windows in the Z-order without changing what is visited.
void WalkTitledWindows(CDesktop& desktop, const std::vector<WindowHandle>& vecWindows, const WalkWork& work);
void WalkTitledWindows(CDesktop& desktop, const WalkWork& work);
