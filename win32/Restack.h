#pragma once
// Puts the windows a press showed back in the order it gives, each within
// its band (always-on-top windows among themselves, the others below them),
// and keeps an eye on that order for a while as their programs settle. No
// move waits on another program's thread, and the watch runs a look at a
// time from the dialog's timer, so that the dialog answers meanwhile.

#include <windows.h>

#include <vector>

// Under Wine a program may raise its window once more well after the show
// that it carried out: winefile does, 40 to 450 ms after its ShowWindow has
// returned, and a message round trip to it returns before that; later still
// on a busy machine. So the order is watched until it has held this long,
// and put back each time it is broken, within the deadline from the press
// and a bounded number of times. The watch costs the press nothing: it runs
// after it.
const DWORD kRestackQuietMs = 600;
const DWORD kRestackDeadlineMs = 3000;
// How often the watch looks at the order (CRestack::Look, from a timer).
const UINT kRestackLookMs = 10;

class CRestack
{
public:
    // Moves the windows out of place and waits, handling messages sent to
    // this thread, until the order holds or a program's answering time has
    // gone by; the watch goes on from there, look by look.
    void Start(const std::vector<HWND>& vecTopFirst);
    bool IsWatching() const { return m_bWatching; }
    // Puts the order back when it is broken; ends the watch once it has held
    // for a while, at the deadline, or after a bounded number of repairs.
    void Look();
    void Stop();
    ~CRestack();

private:
    enum class Standing
    {
        InOrder,
        OutOfOrder,
        Gone
    };
    Standing LookAtOrder(bool bRepair);
    // Whether each program of the windows has answered twice in a row since
    // it was first asked, at this hold of the order; asks them the first time.
    bool ProgramsCaughtUp();
    static void CALLBACK OnProbeAnswered(HWND hWnd, UINT uMsg, ULONG_PTR dwRound, LRESULT lResult);

    // One window of each program, and how often it has answered this round.
    struct CProgram
    {
        HWND hWnd;
        int nAnswers;
    };
    std::vector<CProgram> m_vecPrograms;
    ULONG_PTR m_nProbeRound = 0;
    static CRestack* s_pProbing;   // the watch whose programs are being asked

    std::vector<HWND> m_vecWindows;   // top first, the topmost band first
    bool m_bWatching = false;
    bool m_bHeld = false;   // in order at the last look
    DWORD m_dwStart = 0;
    DWORD m_dwHeldSince = 0;
    DWORD m_dwMovedAt = 0;
    int m_nRepairs = 0;
};
