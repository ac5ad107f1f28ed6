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

// Raises them from the last to the first, then brings the first to the front.
bool Arrange(const std::vector<HWND>& vecTopFirst)
{
    for (std::size_t i = vecTopFirst.size(); i-- > 0;)
        ::SetWindowPos(vecTopFirst[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return MakeForeground(vecTopFirst.front()) && WaitFor([&] { return StackOrder(vecTopFirst) == vecTopFirst; });
}

std::vector<CVisibility> AllVisible(const std::vector<HWND>& vecWindows, bool bVisible)
{
    std::vector<CVisibility> vecStates;
    for (HWND hWnd : vecWindows)
        vecStates.push_back(CVisibility{hWnd, bVisible, "stacked window"});
    return vecStates;
}

} // namespace

class VelmoraStacking : public VelmoraTest
{
protected:
    // Hides and shows the windows with two presses and checks what the
    // second gave back. The first is typed into the window in front when it
    // takes Alt without opening a menu. Late raisers must have raised
    // themselves once more before the check counts.
    void PressPairAndExpectAsBefore(CVelmoraProcess& velmora, const std::vector<HWND>& vecTopFirst,
                                    const std::vector<HWND>& vecLateRaisers, bool bTypeIntoFront = true)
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
        ASSERT_TRUE(::CreateProcessA(nullptr, &strCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            << pszProgram;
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
