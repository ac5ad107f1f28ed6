#pragma once
// What velmora's KWin script (velmora-kwin.js) and velmora tell each other,
// as JSON text in one D-Bus string each way: the script sends the windows as
// KWin has them, velmora answers with orders for the script to carry out.
// No KWin call is made here.

#include <string>
#include <utility>
#include <vector>

// One window as the script found it.
struct CKWinWindow
{
    std::string strId;   // KWin's internalId: a window's JS object differs between calls
    std::string strCaption;
    std::string strClass;   // resourceClass
    long nPid = 0;
    bool bMinimized = false;   // by anyone, the script's hide included
    bool bHidden = false;      // the script hid it and holds its flags
    bool bKeepAbove = false;
    bool bTransient = false;            // a dialog of another window, such as a message box
    int nDesktop = 0;                   // -1 on all desktops
    int x = 0, y = 0, cx = 0, cy = 0;   // the frame
    bool bFullScreen = false;
    bool bXwayland = false;
};

struct CKWinState
{
    int nApi = 0;                           // 5 (KWin 5.27) or 6
    std::string strActive;                  // the active window's id, empty for none
    std::vector<CKWinWindow> vecTopFirst;   // in the stacking order
};

// False, with state untouched, for text that is not the script's.
bool ParseKWinState(const char* pszJson, CKWinState& state);

// What the script is to do, in this order: hide and show windows, then
// stack the windows given bottom first by activating each, the front one
// last; with bEnd, give back every window it hid and unload itself.
struct CKWinOrders
{
    std::vector<std::pair<bool, std::string>> vecShows;   // true: show, false: hide
    std::vector<std::string> vecStackTopFirst;
    std::string strFront;
    bool bEnd = false;

    bool IsEmpty() const { return vecShows.empty() && vecStackTopFirst.empty() && strFront.empty() && !bEnd; }
    std::string ToJson() const;
};

// velmora's answer to the script's Hello: its process, whose windows are kept
// above, and its unique bus name, which the script watches.
std::string HelloJson(long nPid, const char* pszConnection);
