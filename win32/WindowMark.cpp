// The mark on a window a press hid (hiding/HiddenMark.h), as window
// properties on the window itself: they live as long as the window and
// outlast the Velmora that set them, and nothing goes to the disk or the
// registry.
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
// The process id goes last and comes off first: it alone says that the
// window is marked, and a mark is whole whenever it is there.

#include "Win32Desktop.h"

namespace {

struct CMarkAtoms
{
    ATOM hiderId, hiderStartLow, hiderStartHigh, place;
};

// Added once a process, never deleted: the names stay for the next run.
const CMarkAtoms& MarkAtoms()
{
    static const CMarkAtoms atoms = {::GlobalAddAtomA("Velmora.HiddenBy"), ::GlobalAddAtomA("Velmora.HiddenBy.StartLow"),
                                     ::GlobalAddAtomA("Velmora.HiddenBy.StartHigh"), ::GlobalAddAtomA("Velmora.HiddenAt")};
    return atoms;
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

// False as soon as a property is refused; what was set goes again.
bool CWin32Desktop::SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark)
{
    const CMarkAtoms& atoms = MarkAtoms();
    const CHider& self = ThisProcess();
    HWND hWindow = ToHwnd(hWnd);
    if (::SetPropA(hWindow, MAKEINTATOM(atoms.hiderStartLow), ToValue(static_cast<std::uint32_t>(self.nStartTime))) &&
        ::SetPropA(hWindow, MAKEINTATOM(atoms.hiderStartHigh), ToValue(static_cast<std::uint32_t>(self.nStartTime >> 32))) &&
        ::SetPropA(hWindow, MAKEINTATOM(atoms.place), ToValue((mark.nRank << 1) | (mark.bFront ? 1 : 0))) &&
        ::SetPropA(hWindow, MAKEINTATOM(atoms.hiderId), ToValue(self.nProcessId)))
        return true;
    ClearHiddenMark(hWnd);
    return false;
}

bool CWin32Desktop::GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark)
{
    const CMarkAtoms& atoms = MarkAtoms();
    HWND hWindow = ToHwnd(hWnd);
    mark = CHiddenMark();
    mark.hider.nProcessId = FromValue(::GetPropA(hWindow, MAKEINTATOM(atoms.hiderId)));
    if (mark.hider.nProcessId == 0)
        return false;
    mark.hider.nStartTime = (static_cast<std::uint64_t>(FromValue(::GetPropA(hWindow, MAKEINTATOM(atoms.hiderStartHigh)))) << 32) |
        FromValue(::GetPropA(hWindow, MAKEINTATOM(atoms.hiderStartLow)));
    std::uint32_t nPlace = FromValue(::GetPropA(hWindow, MAKEINTATOM(atoms.place)));
    mark.nRank = nPlace >> 1;
    mark.bFront = (nPlace & 1) != 0;
    return true;
}

void CWin32Desktop::ClearHiddenMark(WindowHandle hWnd)
{
    const CMarkAtoms& atoms = MarkAtoms();
    HWND hWindow = ToHwnd(hWnd);
    ::RemovePropA(hWindow, MAKEINTATOM(atoms.hiderId));
    ::RemovePropA(hWindow, MAKEINTATOM(atoms.hiderStartLow));
    ::RemovePropA(hWindow, MAKEINTATOM(atoms.hiderStartHigh));
    ::RemovePropA(hWindow, MAKEINTATOM(atoms.place));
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
