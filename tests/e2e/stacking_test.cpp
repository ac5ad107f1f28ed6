// A press pair gives the desktop back as it was: the windows it hid and
// showed stand in the same order among themselves, and the window the user
// was working in is in front again. Windows of four programs, one of them
// with an owned dialog that disables its owner, two that raise themselves
// late after being shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "StackingHost.h"
#include "VelmoraTest.h"
#include "win32/Restack.h"

namespace {

// The given windows as they stand in the Z-order now, top first.
std::vector<HWND> StackOrder(const std::vector<HWND>& vecWindows)
{
    std::vector<HWND> vecOrder;
    for (HWND hWnd = ::GetTopWindow(nullptr); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (std::find(vecWindows.begin(), vecWindows.end(), hWnd) != vecWindows.end())
            vecOrder.push_back(hWnd);
    }
    return vecOrder;
}

std::string Describe(const std::vector<HWND>& vecWindows)
{
    std::string strOut;
    for (HWND hWnd : vecWindows)
        strOut += (strOut.empty() ? "" : ", ") + Title(hWnd);
    return strOut;
}

// How long the order must hold still before a press pair starts from it.
const DWORD kArrangedQuietMs = 400;

// Raises them from the last to the first, then brings the first to the
// front, until that holds still: under Wine a program carries out an earlier
// activation (one that a hide passed on to it) a little after it has
// answered a message, and raises a window then, and Velmora's last press
// may still be watching over the order it gave; a press would find that
// order, not the one arranged.
bool Arrange(const std::vector<HWND>& vecTopFirst)
{
    DWORD dwStart = ::GetTickCount();
    do {
        for (std::size_t i = vecTopFirst.size(); i-- > 0;)
            ::SetWindowPos(vecTopFirst[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (!MakeForeground(vecTopFirst.front()))
            return false;
        if (!WaitFor([&] { return StackOrder(vecTopFirst) == vecTopFirst; }, kArrangedQuietMs))
            continue;
        bool bMoved = WaitFor([&] { return StackOrder(vecTopFirst) != vecTopFirst || ::GetForegroundWindow() != vecTopFirst.front(); },
                              kArrangedQuietMs);
        if (!bMoved)
            return true;
    } while (::GetTickCount() - dwStart < kDeadlineMs);
    return false;
}

std::vector<CVisibility> AllVisible(const std::vector<HWND>& vecWindows, bool bVisible)
{
    std::vector<CVisibility> vecStates;
    for (HWND hWnd : vecWindows)
        vecStates.push_back(CVisibility{hWnd, bVisible, "stacked window"});
    return vecStates;
}

}   // namespace

class VelmoraStacking : public VelmoraTest
{
protected:
    // Hides and shows the windows with two presses and checks what the
    // second gave back. The first is typed into the window in front when it
    // takes Alt without opening a menu. Late raisers must have raised
    // themselves once more before the check counts.
    void PressPairAndExpectAsBefore(CVelmoraProcess& velmora, const std::vector<HWND>& vecTopFirst, const std::vector<HWND>& vecLateRaisers,
                                    bool bTypeIntoFront = true)
    {
        HWND hFront = vecTopFirst.front();
        ASSERT_EQ(::GetForegroundWindow(), hFront);
        if (bTypeIntoFront)
            PressBossKey(hFront);
        else
            Press();
        ExpectVisibility(AllVisible(vecTopFirst, false));
        ASSERT_TRUE(WaitUntilHandled(velmora));

        std::map<HWND, int> mapRaisesBefore;
        for (HWND hWnd : vecLateRaisers)
            mapRaisesBefore[hWnd] = LateRaises(hWnd);
        Press();
        ExpectVisibility(AllVisible(vecTopFirst, true));
        ASSERT_TRUE(WaitUntilHandled(velmora));
        for (HWND hWnd : vecLateRaisers)
            EXPECT_TRUE(WaitFor([&] { return LateRaises(hWnd) > mapRaisesBefore[hWnd]; })) << Title(hWnd) << " did not raise itself";

        WaitFor([&] { return StackOrder(vecTopFirst) == vecTopFirst && ::GetForegroundWindow() == hFront; });
        EXPECT_EQ(Describe(StackOrder(vecTopFirst)), Describe(vecTopFirst));
        EXPECT_EQ(Title(::GetForegroundWindow()), Title(hFront));
        EXPECT_TRUE(velmora.MessageBoxes().empty());
    }
};

TEST_F(VelmoraStacking, APressPairGivesBackTheStackingAndTheWindowInFront)
{
    CVelmoraProcess& velmora = Start();
    Own("Stack safe");
    velmora.ClickScan();
    ASSERT_TRUE(Contains(velmora.Items(), "Stack safe"));

    CStackingHost a({"Stack A1", "Stack A2"});
    CStackingHost b({std::string(1, kRaisesLatePrefix) + "Stack B1", "Stack B2"});
    CStackingHost c({"Stack C1", std::string(1, kOwnedDialogPrefix) + "Stack C1 dialog"});
    CStackingHost d({"Stack D1", std::string(1, kRaisesLatePrefix) + "Stack D2"});
    ASSERT_FALSE(::IsWindowEnabled(c.Window(0)));
    ASSERT_EQ(::GetWindow(c.Window(1), GW_OWNER), c.Window(0));

    // Programs interleaved; the dialog and its owner on top, the dialog in
    // front, as when the user was answering it.
    const std::vector<HWND> vecTopFirst = {c.Window(1), c.Window(0), b.Window(0), a.Window(0),
                                           d.Window(1), b.Window(1), a.Window(1), d.Window(0)};
    ASSERT_TRUE(Arrange(vecTopFirst)) << Describe(StackOrder(vecTopFirst));
    PressPairAndExpectAsBefore(velmora, vecTopFirst, {b.Window(0), d.Window(1)});

    // A plain window in front, a late raiser right below it, and another
    // program's window between the dialog and its owner.
    const std::vector<HWND> vecOther = {a.Window(1), b.Window(0), c.Window(1), d.Window(0),
                                        c.Window(0), a.Window(0), d.Window(1), b.Window(1)};
    ASSERT_TRUE(Arrange(vecOther)) << Describe(StackOrder(vecOther));
    PressPairAndExpectAsBefore(velmora, vecOther, {b.Window(0), d.Window(1)});
}

namespace {

// A program's thread given no processor time from here until Resume, as on
// a machine busy with others: it takes no message meanwhile, sent ones
// included. Resumed at the latest when this goes.
class CStoppedThread
{
public:
    explicit CStoppedThread(HWND hWnd)
        : m_hThread(::OpenThread(THREAD_SUSPEND_RESUME, FALSE, ::GetWindowThreadProcessId(hWnd, nullptr)))
        , m_bStopped(m_hThread && ::SuspendThread(m_hThread) != static_cast<DWORD>(-1))
    {}
    ~CStoppedThread()
    {
        Resume();
        if (m_hThread)
            ::CloseHandle(m_hThread);
    }
    CStoppedThread(const CStoppedThread&) = delete;
    CStoppedThread& operator=(const CStoppedThread&) = delete;

    bool IsStopped() const { return m_bStopped; }
    void Resume()
    {
        if (m_bStopped)
            ::ResumeThread(m_hThread);
        m_bStopped = false;
    }

private:
    HANDLE m_hThread;
    bool m_bStopped;
};

}   // namespace

// The late raiser of a busy machine, made to happen every time: a program
// that carried its show out and answered the press, then got no processor
// time until well after the order of the shown windows had held still for
// the watch's quiet time, raises its window as it runs again. The watch is
// still there and puts the order back: it ends only once every program of
// the shown windows has answered since. The raise is sent to the stopped
// program, so that it comes first among what the program finds as it runs.
TEST_F(VelmoraStacking, AProgramStoppedThroughTheQuietTimeThatRaisesItsWindowAfterIsPutBack)
{
    CVelmoraProcess& velmora = Start();
    Own("Stopped safe");
    velmora.ClickScan();
    CStackingHost a({"Stopped A1", "Stopped A2"});
    CStackingHost b({"Stopped B1", "Stopped B2"});
    const std::vector<HWND> vecTopFirst = {a.Window(0), b.Window(0), a.Window(1), b.Window(1)};
    HWND hRaiser = b.Window(1);
    // The raise must come within the watch's deadline, which runs from the
    // show press: on a machine so busy that it came later, the pair is
    // done again.
    bool bWithinDeadline = false;
    for (int nPair = 0; nPair < 3 && !bWithinDeadline && !HasFailure(); ++nPair) {
        ASSERT_TRUE(Arrange(vecTopFirst)) << Describe(StackOrder(vecTopFirst));
        PressBossKey(vecTopFirst.front());
        ExpectVisibility(AllVisible(vecTopFirst, false));
        ASSERT_TRUE(WaitUntilHandled(velmora));

        DWORD dwShowPress = ::GetTickCount();
        Press();
        ExpectVisibility(AllVisible(vecTopFirst, true));
        ASSERT_TRUE(WaitUntilHandled(velmora));
        ASSERT_TRUE(WaitFor([&] { return StackOrder(vecTopFirst) == vecTopFirst; })) << Describe(StackOrder(vecTopFirst));
        int nRaisesBefore = LateRaises(hRaiser);
        CStoppedThread stopped(hRaiser);
        ASSERT_TRUE(stopped.IsStopped());
        ASSERT_FALSE(Answers(hRaiser, 100)) << "the stopped program answered";
        // The order holds, as seen from here, for longer than the quiet
        // time: a watch that ended after the quiet time alone is over.
        ASSERT_FALSE(WaitFor([&] { return StackOrder(vecTopFirst) != vecTopFirst; }, kRestackQuietMs + 400))
            << Describe(StackOrder(vecTopFirst));
        ::SendNotifyMessageA(hRaiser, kRaiseMessage, 0, 0);
        stopped.Resume();
        ASSERT_TRUE(WaitFor([&] { return LateRaises(hRaiser) > nRaisesBefore; })) << "the program did not raise its window";
        bWithinDeadline = ::GetTickCount() - dwShowPress < kRestackDeadlineMs;

        WaitFor([&] { return StackOrder(vecTopFirst) == vecTopFirst; });
        if (bWithinDeadline) {
            EXPECT_EQ(Describe(StackOrder(vecTopFirst)), Describe(vecTopFirst));
        }
    }
    EXPECT_TRUE(bWithinDeadline) << "the machine never let the program raise its window within the watch's deadline";
    EXPECT_TRUE(velmora.MessageBoxes().empty());
}

// Wine's own programs: the help viewer opens its file dialog, whose owner it
// disables; winefile raises itself late. Run by hand, with
// --gtest_also_run_disabled_tests: it starts programs of the Wine install.
TEST_F(VelmoraStacking, DISABLED_WinesOwnProgramsComeBackAsTheyStood)
{
    CVelmoraProcess& velmora = Start();
    Own("Stack safe");
    velmora.ClickScan();

    std::vector<PROCESS_INFORMATION> vecPrograms;
    for (const char* pszProgram : {"winemine.exe", "regedit.exe", "taskmgr.exe", "winefile.exe", "winhlp32.exe"}) {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        std::string strCommand = pszProgram;
        ASSERT_TRUE(::CreateProcessA(nullptr, &strCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) << pszProgram;
        vecPrograms.push_back(pi);
        ::WaitForInputIdle(pi.hProcess, 10000);
    }
    // Their visible titled windows, once the help viewer's dialog is up.
    std::vector<HWND> vecWindows;
    auto fnCollect = [&] {
        vecWindows.clear();
        for (HWND hWnd = ::GetTopWindow(nullptr); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
            DWORD dwProcess = 0;
            ::GetWindowThreadProcessId(hWnd, &dwProcess);
            for (const PROCESS_INFORMATION& pi : vecPrograms) {
                if (pi.dwProcessId == dwProcess && ::IsWindowVisible(hWnd) && !Title(hWnd).empty())
                    vecWindows.push_back(hWnd);
            }
        }
        return vecWindows.size() >= 6;
    };
    EXPECT_TRUE(WaitFor(fnCollect));
    std::printf("before: %s\n", Describe(StackOrder(vecWindows)).c_str());
    for (int nPair = 0; nPair < 3 && !HasFailure(); ++nPair) {
        std::vector<HWND> vecTopFirst = StackOrder(vecWindows);
        ASSERT_TRUE(MakeForeground(vecTopFirst.front()));
        PressPairAndExpectAsBefore(velmora, vecTopFirst, {}, false);
        std::printf("pair %d: %s, in front %s\n", nPair + 1, Describe(StackOrder(vecWindows)).c_str(),
                    Title(::GetForegroundWindow()).c_str());
    }
    for (const PROCESS_INFORMATION& pi : vecPrograms) {
        ::TerminateProcess(pi.hProcess, 0);
        ::WaitForSingleObject(pi.hProcess, 10000);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
}

namespace {

// What a window is besides its place: minimised, maximised, and the place it
// is restored to (and whether to maximised).
struct CWindowState
{
    bool m_bIconic;
    bool m_bZoomed;
    UINT m_nFlags;
    RECT m_rcNormal;

    static CWindowState Of(HWND hWnd)
    {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        ::GetWindowPlacement(hWnd, &placement);
        return CWindowState{::IsIconic(hWnd) != FALSE, ::IsZoomed(hWnd) != FALSE, placement.flags & WPF_RESTORETOMAXIMIZED,
                            placement.rcNormalPosition};
    }
    bool operator==(const CWindowState& other) const
    {
        return m_bIconic == other.m_bIconic && m_bZoomed == other.m_bZoomed && m_nFlags == other.m_nFlags &&
            ::EqualRect(&m_rcNormal, &other.m_rcNormal);
    }
};

std::ostream& operator<<(std::ostream& out, const CWindowState& state)
{
    return out << (state.m_bIconic ? "minimised" : "not minimised") << ", " << (state.m_bZoomed ? "maximised" : "not maximised")
               << (state.m_nFlags ? ", restores to maximised" : "") << ", normal place " << state.m_rcNormal.left << ","
               << state.m_rcNormal.top << "-" << state.m_rcNormal.right << "," << state.m_rcNormal.bottom;
}

}   // namespace

// Each window comes back as it was hidden, and none is activated on its own:
// only the window that was in front is, as it goes to the front again.
TEST_F(VelmoraStacking, APressPairGivesEachWindowItsStateBackAndActivatesOnlyTheFront)
{
    CVelmoraProcess& velmora = Start();
    Own("State safe");
    velmora.ClickScan();

    struct CStateCase
    {
        const char* pszTitle;
        std::vector<int> vecCommands;
    };
    const std::vector<CStateCase> vecCases = {{"State normal", {}},
                                              {"State minimised", {SW_MINIMIZE}},
                                              {"State maximised", {SW_MAXIMIZE}},
                                              {"State maximised, then minimised", {SW_MAXIMIZE, SW_MINIMIZE}}};
    std::vector<std::string> vecTitles = {"State front"};
    for (const CStateCase& c : vecCases)
        vecTitles.push_back(c.pszTitle);
    CStackingHost host(vecTitles);
    HWND hFront = host.Window(0);
    std::vector<HWND> vecWindows;
    std::vector<CWindowState> vecBefore;
    for (std::size_t i = 0; i < vecCases.size(); ++i) {
        HWND hWnd = host.Window(i + 1);
        for (int nCmdShow : vecCases[i].vecCommands)
            ::ShowWindow(hWnd, nCmdShow);
        vecWindows.push_back(hWnd);
        vecBefore.push_back(CWindowState::Of(hWnd));
    }
    ASSERT_TRUE(MakeForeground(hFront));

    PressBossKey(hFront);
    vecWindows.push_back(hFront);
    ExpectVisibility(AllVisible(vecWindows, false));
    ASSERT_TRUE(WaitUntilHandled(velmora));
    vecWindows.pop_back();
    std::vector<int> vecActivations;
    for (HWND hWnd : vecWindows)
        vecActivations.push_back(Activations(hWnd));

    Press();
    ExpectVisibility(AllVisible(vecWindows, true));
    ASSERT_TRUE(WaitUntilHandled(velmora));
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == hFront; })) << Title(::GetForegroundWindow()) << " in front";
    for (std::size_t i = 0; i < vecWindows.size(); ++i) {
        EXPECT_EQ(CWindowState::Of(vecWindows[i]), vecBefore[i]) << vecCases[i].pszTitle;
        EXPECT_EQ(Activations(vecWindows[i]), vecActivations[i]) << vecCases[i].pszTitle << " was activated";
    }
}

// Always-on-top windows of other programs among those shown: each window
// goes back into its own band, and the stacking within each is as before.
TEST_F(VelmoraStacking, NoNormalWindowJoinsTheTopmostBand)
{
    CVelmoraProcess& velmora = Start();
    Own("Band safe");
    velmora.ClickScan();
    CStackingHost a({std::string(1, kTopmostPrefix) + "Band T", "Band A"});
    CStackingHost b({std::string(1, kTopmostPrefix) + "Band other", "Band B", "Band C"});
    const std::vector<HWND> vecTopFirst = {a.Window(0), b.Window(0), b.Window(1), b.Window(2), a.Window(1)};
    ASSERT_TRUE(Arrange(vecTopFirst)) << Describe(StackOrder(vecTopFirst));
    PressPairAndExpectAsBefore(velmora, vecTopFirst, {});
    for (HWND hWnd : {a.Window(1), b.Window(1), b.Window(2)})
        EXPECT_FALSE(::GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) << Title(hWnd) << " became always-on-top";
}

// A program that raises its window right after its show and then does not
// answer, for a while or for good, costs the show press no more than the
// answering limit: the restack posts its moves and waits on nobody.
TEST_F(VelmoraStacking, AProgramBusyOrHungRightAfterItsShowDoesNotHoldThePress)
{
    CVelmoraProcess& velmora = Start();
    Own("Busy safe");
    velmora.ClickScan();
    for (char chKind : {kBusyAfterShowPrefix, kHangsAfterShowPrefix}) {
        CStackingHost busy({std::string(1, chKind) + "Busy after its show", "Busy's other window"});
        CStackingHost other({"Busy neighbour 1", "Busy neighbour 2"});
        const std::vector<HWND> vecWindows = {busy.Window(0), busy.Window(1), other.Window(0), other.Window(1)};
        Press();
        ExpectVisibility(AllVisible(vecWindows, false));
        ASSERT_TRUE(WaitUntilHandled(velmora));

        DWORD dwStart = ::GetTickCount();
        Press();
        ExpectVisibility(AllVisible(vecWindows, true));
        ASSERT_TRUE(WaitUntilHandled(velmora));
        DWORD dwPressMs = ::GetTickCount() - dwStart;
        EXPECT_LT(dwPressMs, kBusyMs / 2) << "the show press waited on the " << (chKind == kBusyAfterShowPrefix ? "busy" : "hung")
                                          << " program";
        EXPECT_TRUE(velmora.MessageBoxes().empty());
    }
}

// Another program asks the dialog something while the order of the windows
// shown is watched and put back (late raisers break it): the answer comes at
// once, not when the watch is over.
TEST_F(VelmoraStacking, AnswersAMessageSentWhileTheOrderIsWatched)
{
    CVelmoraProcess& velmora = Start();
    Own("Watch safe");
    velmora.ClickScan();
    CStackingHost a({std::string(1, kRaisesLatePrefix) + "Watch A1", "Watch A2"});
    CStackingHost b({"Watch B1", std::string(1, kRaisesLatePrefix) + "Watch B2"});
    const std::vector<HWND> vecTopFirst = {a.Window(1), b.Window(0), a.Window(0), b.Window(1)};
    ASSERT_TRUE(Arrange(vecTopFirst)) << Describe(StackOrder(vecTopFirst));
    PressBossKey(vecTopFirst.front());
    ExpectVisibility(AllVisible(vecTopFirst, false));
    ASSERT_TRUE(WaitUntilHandled(velmora));

    // From a thread of its own, so that this one goes on pumping.
    struct CAsker
    {
        HWND m_hDialog;
        volatile LONG m_bStop;
        DWORD m_dwSlowestMs;
        int m_nAnswers;
        static DWORD WINAPI Run(LPVOID pParam)
        {
            CAsker* pAsker = static_cast<CAsker*>(pParam);
            while (!pAsker->m_bStop) {
                DWORD dwStart = ::GetTickCount();
                DWORD_PTR dwResult = 0;
                if (::SendMessageTimeoutA(pAsker->m_hDialog, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &dwResult))
                    ++pAsker->m_nAnswers;
                pAsker->m_dwSlowestMs = std::max<DWORD>(pAsker->m_dwSlowestMs, ::GetTickCount() - dwStart);
                ::Sleep(1);
            }
            return 0;
        }
    } asker = {velmora.Dialog(), 0, 0, 0};
    std::map<HWND, int> mapRaisesBefore;
    for (HWND hWnd : {a.Window(0), b.Window(1)})
        mapRaisesBefore[hWnd] = LateRaises(hWnd);
    Press();
    HANDLE hThread = ::CreateThread(nullptr, 0, &CAsker::Run, &asker, 0, nullptr);
    ASSERT_NE(hThread, nullptr);
    ExpectVisibility(AllVisible(vecTopFirst, true));
    for (HWND hWnd : {a.Window(0), b.Window(1)})
        EXPECT_TRUE(WaitFor([&] { return LateRaises(hWnd) > mapRaisesBefore[hWnd]; })) << Title(hWnd) << " did not raise itself";
    WaitFor([&] { return StackOrder(vecTopFirst) == vecTopFirst; });
    ::InterlockedExchange(&asker.m_bStop, 1);
    ::WaitForSingleObject(hThread, kDeadlineMs);
    ::CloseHandle(hThread);
    EXPECT_EQ(Describe(StackOrder(vecTopFirst)), Describe(vecTopFirst));
    EXPECT_GT(asker.m_nAnswers, 0);
    EXPECT_LE(asker.m_dwSlowestMs, 50u);
}

// Another program's always-on-top window made after the dialog stands above
// it: a press hides it with the others, the dialog too, and the next shows
// both again.
TEST_F(VelmoraStacking, TheDialogBelowAnotherProgramsTopmostWindowHidesWithTheOthers)
{
    CVelmoraProcess& velmora = Start();
    Own("Topmost safe");
    velmora.ClickScan();
    CStackingHost host({std::string(1, kTopmostPrefix) + "Topmost above the dialog", "Topmost's plain window"});
    HWND hAbove = host.Window(0);
    ASSERT_TRUE(WaitFor([&] { return ::GetTopWindow(nullptr) == hAbove; })) << Title(::GetTopWindow(nullptr)) << " on top";
    const std::vector<CVisibility> vecHidden = {
        {velmora.Dialog(), false, "dialog"}, {hAbove, false, "topmost window above it"}, {host.Window(1), false, "plain window"}};
    Press();
    ExpectVisibility(vecHidden);
    ASSERT_TRUE(WaitUntilHandled(velmora));
    Press();
    std::vector<CVisibility> vecShown = vecHidden;
    for (CVisibility& state : vecShown)
        state.m_bVisible = true;
    ExpectVisibility(vecShown);
    EXPECT_TRUE(velmora.MessageBoxes().empty());
}
