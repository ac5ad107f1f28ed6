// The mark on a window a press hid (hiding/HiddenMark.h), as a window
// property on the window itself: it lives as long as the window and outlasts
// the Velmora that set it, and nothing goes to the disk or the registry.
//
// A window property is one handle-sized value under a global atom. Under
// Wine 8 SetProp, GetProp and RemoveProp all work on another process's
// window, and a property set by a process that has ended since is still
// there for a third (measured from three processes). By Microsoft's
// documentation SetProp on Windows is subject to User Interface Privilege
// Isolation: it works on a window of a process of lower or the same
// integrity level only: an elevated program's window cannot be marked, and
// a press leaves it on screen.
//
// A press marks every window it hides, and each property is a round trip to
// the window system (under Wine, to its server, which the programs carrying
// out the hides wait on too): so the whole mark is one property, set in one
// call and so whole whenever it is there. Its value holds the place, the
// focus and the hider, the hider as a global atom of its own whose name
// says the process id and its start time, added at the process's first
// mark; it outlives a process that is killed, for the next start to read
// its marks, and is deleted once no window carries one (ReleaseHider).
// String atoms are numbered from 0xC000 to 0xFFFF (Microsoft's "About Atom
// Tables"): 14 bits name the hider, 17 the place, 1 the focus.

#include "Win32Desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const unsigned kFirstStringAtom = 0xC000;
const unsigned kPlaceBits = 17;
const std::uint32_t kMaxPlace = (1u << kPlaceBits) - 1;   // beyond any Z-order a walk lists (WindowWalk.h)
const char kHiderPrefix[] = "Velmora.HiddenBy";

// The property's name, one for every Velmora: added once a process, never
// deleted, as a killed Velmora's marks are found under it by the next
// start; the session's atom table goes at logoff.
ATOM MarkAtom()
{
    static const ATOM s_atom = ::GlobalAddAtomA("Velmora.Hidden");
    return s_atom;
}

HANDLE ToValue(std::uint32_t nValue)
{
    return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(nValue));
}

std::uint32_t FromValue(HANDLE hValue)
{
    return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(hValue));
}

bool CreationTime(HANDLE hProcess, std::uint64_t& nTime)
{
    FILETIME ftCreation, ftExit, ftKernel, ftUser;
    if (!::GetProcessTimes(hProcess, &ftCreation, &ftExit, &ftKernel, &ftUser))
        return false;
    nTime = (static_cast<std::uint64_t>(ftCreation.dwHighDateTime) << 32) | ftCreation.dwLowDateTime;
    return true;
}

const CHider& ThisProcess()
{
    static const CHider hider = [] {
        CHider self;
        self.nProcessId = ::GetCurrentProcessId();
        CreationTime(::GetCurrentProcess(), self.nStartTime);
        return self;
    }();
    return hider;
}

}   // namespace

std::string HiderAtomName(const CHider& hider)
{
    char szName[64];
    std::snprintf(szName, sizeof szName, "%s %lu %08lx%08lx", kHiderPrefix, static_cast<unsigned long>(hider.nProcessId),
                  static_cast<unsigned long>(hider.nStartTime >> 32), static_cast<unsigned long>(hider.nStartTime & 0xFFFFFFFFu));
    return szName;
}

namespace {

// Added at this process's first mark, deleted once no window carries one
// (ReleaseHider); added again should it mark a window after that.
ATOM g_thisProcessAtom = 0;

ATOM ThisProcessAtom()
{
    if (!g_thisProcessAtom)
        g_thisProcessAtom = ::GlobalAddAtomA(HiderAtomName(ThisProcess()).c_str());
    return g_thisProcessAtom;
}

// An atom that names no hider (one deleted while a mark still named it, which
// Velmora does not do, and taken again by another program) reads as a hider
// that is gone, whose windows come back.
CHider HiderOfAtom(ATOM atom)
{
    CHider hider;
    char szName[256] = {};
    unsigned long nId = 0, nHigh = 0, nLow = 0;
    const std::size_t nPrefix = sizeof kHiderPrefix - 1;
    if (!::GlobalGetAtomNameA(atom, szName, sizeof szName) || std::strncmp(szName, kHiderPrefix, nPrefix) != 0 ||
        std::sscanf(szName + nPrefix, " %lu %8lx%8lx", &nId, &nHigh, &nLow) != 3)
        return hider;
    CHider named;
    named.nProcessId = static_cast<std::uint32_t>(nId);
    named.nStartTime = (static_cast<std::uint64_t>(nHigh) << 32) | nLow;
    if (HiderAtomName(named) == szName)
        hider = named;
    return hider;
}

// PROCESS_QUERY_LIMITED_INFORMATION where there is one (Vista on), which
// opens a process of a higher integrity level too.
HANDLE OpenToQuery(DWORD dwProcessId)
{
    HANDLE hProcess = ::OpenProcess(0x1000 /* PROCESS_QUERY_LIMITED_INFORMATION */, FALSE, dwProcessId);
    if (!hProcess)
        hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, dwProcessId);
    return hProcess;
}

}   // namespace

bool CWin32Desktop::SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark)
{
    ATOM hider = ThisProcessAtom();
    if (hider < kFirstStringAtom || !MarkAtom())
        return false;
    std::uint32_t nPlace = std::min<std::uint32_t>(mark.nRank, kMaxPlace - 1) + 1;   // never 0, which is no property
    std::uint32_t nValue =
        (static_cast<std::uint32_t>(hider - kFirstStringAtom) << (kPlaceBits + 1)) | (nPlace << 1) | (mark.bFront ? 1 : 0);
    return ::SetPropA(ToHwnd(hWnd), MAKEINTATOM(MarkAtom()), ToValue(nValue)) != FALSE;
}

bool CWin32Desktop::GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark)
{
    mark = CHiddenMark();
    std::uint32_t nValue = MarkAtom() ? FromValue(::GetPropA(ToHwnd(hWnd), MAKEINTATOM(MarkAtom()))) : 0;
    if (nValue == 0)
        return false;
    mark.hider = HiderOfAtom(static_cast<ATOM>(kFirstStringAtom + (nValue >> (kPlaceBits + 1))));
    std::uint32_t nPlace = (nValue >> 1) & kMaxPlace;
    mark.nRank = nPlace ? nPlace - 1 : 0;
    mark.bFront = (nValue & 1) != 0;
    return true;
}

void CWin32Desktop::ClearHiddenMark(WindowHandle hWnd)
{
    if (MarkAtom())
        ::RemovePropA(ToHwnd(hWnd), MAKEINTATOM(MarkAtom()));
}

CHider CWin32Desktop::ThisHider()
{
    return ThisProcess();
}

// A killed Velmora's atom is added once, by it, and so deleted once; the
// name is looked up rather than taken from a mark, as an atom deleted
// since may have been handed out again under another name.
void CWin32Desktop::ReleaseHider(const CHider& hider)
{
    ATOM atom = ::GlobalFindAtomA(HiderAtomName(hider).c_str());
    if (!atom)
        return;
    if (atom == g_thisProcessAtom)
        g_thisProcessAtom = 0;
    ::GlobalDeleteAtom(atom);
}

// A process that is there and ours to look at is the hider when it started
// when the hider did; one there but closed to us (another user's) is taken
// for it, its windows left alone.
bool CWin32Desktop::IsHiderAlive(const CHider& hider)
{
    if (hider == ThisProcess())
        return true;
    HANDLE hProcess = OpenToQuery(hider.nProcessId);
    if (!hProcess)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD dwExitCode = 0;
    std::uint64_t nStartTime = 0;
    bool bAlive = ::GetExitCodeProcess(hProcess, &dwExitCode) && dwExitCode == STILL_ACTIVE && CreationTime(hProcess, nStartTime) &&
        nStartTime == hider.nStartTime;
    ::CloseHandle(hProcess);
    return bAlive;
}
