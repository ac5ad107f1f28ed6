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

// Every top-level window, from the top down, each once, as the order stands
// when the list is made.
std::vector<WindowHandle> ListTopLevelWindows(CDesktop& desktop);

// Velmora's own windows: the dialog, known by its handle, and every other
// window of its thread (a message box, the input method's window), known by
// the thread. The walk passes over them wherever they stand: whatever stands
// above the dialog (a tooltip left on top as it hid, another program's
// always-on-top window) is walked like any other window, and the dialog is
// flipped by the press on its own, once.
class COwnWindows
{
public:
    COwnWindows(CDesktop& desktop, WindowHandle hDialog);

    bool IsOwn(WindowHandle hWnd, ThreadId thread) const;
    ThreadId GetThread() const { return m_thread; }

private:
    WindowHandle m_hDialog;
    ThreadId m_thread;
};

// Each window's thread, as read at its turn, comes with it.
typedef std::function<void(WindowHandle hWnd, const std::string& strTitle, ThreadId thread)> WalkWork;

// Runs work for each titled window of the list that is not Velmora's own,
// reading each title at its turn: a window closed meanwhile reads as
// untitled and is passed over. The work may move windows in the Z-order
// without changing what is visited.
void WalkTitledWindows(CDesktop& desktop, const COwnWindows& own, const std::vector<WindowHandle>& vecWindows, const WalkWork& work);
void WalkTitledWindows(CDesktop& desktop, const COwnWindows& own, const WalkWork& work);
