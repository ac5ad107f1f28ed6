// No window is lost when Velmora.exe ends: killed with TerminateProcess, its
// windows come back at its next start; closed by WM_CLOSE or ended with the
// session, it gives them back itself before the process ends; a second copy
// never takes the first one's windows. The global atom that names a Velmora
// in its marks outlives it only while a window carries one. The windows belong to two other
// programs, one maximised, one minimised.

#include <gtest/gtest.h>

#include "VelmoraTest.h"
#include "hiding/Texts.h"
#include "win32/Win32Desktop.h"

namespace {

// The marks as another process reads them.
class CMarkReader : public CWin32Desktop
{
public:
    void ShowMessage(const char*) override {}
};

class VelmoraEnds : public VelmoraTest
{
protected:
    // The whitelist holds "Kept" only; then the windows for the press.
    void SetUpWindows(CVelmoraProcess& velmora)
    {
        Own("Kept");
        velmora.ClickScan();
        ASSERT_TRUE(WaitFor([&] { return Contains(velmora.Items(), "Kept"); }));
        m_pMaximisedHost.reset(new CWindowHost({"Maximised of one", "Normal of one"}));
        m_pMinimisedHost.reset(new CWindowHost({"Minimised of another"}));
        m_hMaximised = m_pMaximisedHost->Window(0);
        m_hNormal = m_pMaximisedHost->Window(1);
        m_hMinimised = m_pMinimisedHost->Window(0);
        ::ShowWindow(m_hMaximised, SW_MAXIMIZE);
        ::ShowWindow(m_hMinimised, SW_MINIMIZE);
        ASSERT_TRUE(WaitFor([&] { return ::IsZoomed(m_hMaximised) && ::IsIconic(m_hMinimised); }));
        ASSERT_TRUE(MakeForeground(m_hNormal));
        m_vecTheirs = {m_hMaximised, m_hNormal, m_hMinimised};
    }

    void PressAndWaitUntilHidden(CVelmoraProcess& velmora)
    {
        Press();
        ASSERT_TRUE(WaitFor([&] { return !AnyTheirsVisible() && !::IsWindowVisible(velmora.Dialog()); }));
    }

    bool AnyTheirsVisible() const
    {
        for (HWND hWnd : m_vecTheirs) {
            if (::IsWindowVisible(hWnd))
                return true;
        }
        return false;
    }

    // Visible again, each in the state it had, and unmarked: empty when all
    // are, else what is not.
    std::string NotBack()
    {
        CMarkReader desktop;
        CHiddenMark mark;
        std::string strNot;
        for (HWND hWnd : m_vecTheirs) {
            if (!::IsWindowVisible(hWnd))
                strNot += " " + Title(hWnd) + " hidden;";
            if (desktop.GetHiddenMark(FromHwnd(hWnd), mark))
                strNot += " " + Title(hWnd) + " marked;";
        }
        if (!::IsZoomed(m_hMaximised))
            strNot += " not maximised;";
        if (!::IsIconic(m_hMinimised))
            strNot += " not minimised;";
        if (::IsIconic(m_hNormal) || ::IsZoomed(m_hNormal))
            strNot += " the normal one not normal;";
        return strNot;
    }
    bool AllBack() { return NotBack().empty(); }

    void ExpectMarkedBy(DWORD dwProcessId)
    {
        CMarkReader desktop;
        for (HWND hWnd : m_vecTheirs) {
            CHiddenMark mark;
            ASSERT_TRUE(desktop.GetHiddenMark(FromHwnd(hWnd), mark)) << Title(hWnd);
            EXPECT_EQ(mark.hider.nProcessId, dwProcessId) << Title(hWnd);
        }
    }

    // The Velmora the marks name, as read from one of the windows.
    CHider Hider()
    {
        CMarkReader desktop;
        CHiddenMark mark;
        EXPECT_TRUE(desktop.GetHiddenMark(FromHwnd(m_hNormal), mark));
        return mark.hider;
    }

    // Whether the global atom that names the hider in the marks is there.
    static bool IsNamed(const CHider& hider) { return ::GlobalFindAtomA(HiderAtomName(hider).c_str()) != 0; }

    std::unique_ptr<CWindowHost> m_pMaximisedHost, m_pMinimisedHost;
    HWND m_hMaximised = nullptr, m_hNormal = nullptr, m_hMinimised = nullptr;
    std::vector<HWND> m_vecTheirs;
};

// The marks are read here, in a third process, from windows of two others.
TEST_F(VelmoraEnds, KilledItsWindowsStayHiddenAndTheNextStartGivesThemBackBeforeAnyPress)
{
    CVelmoraProcess& first = Start();
    SetUpWindows(first);
    PressAndWaitUntilHidden(first);
    ExpectMarkedBy(first.ProcessId());

    first.Terminate();
    EXPECT_FALSE(AnyTheirsVisible());
    ExpectMarkedBy(first.ProcessId());
    // The atom that names it in the marks outlives it, for the next start.
    CHider killed = Hider();
    EXPECT_TRUE(IsNamed(killed));

    DWORD dwStart = ::GetTickCount();
    CVelmoraProcess& second = Start();
    DWORD dwDialog = ::GetTickCount() - dwStart;
    // Given back before the dialog came up; a program busy with the show
    // is given one second. The atom was deleted before the dialog came up
    // too, once no window carried a mark naming it.
    EXPECT_TRUE(WaitFor([&] { return AllBack(); }, 1000)) << NotBack();
    EXPECT_FALSE(IsNamed(killed));
    std::printf("from the start to the dialog: %lu ms, to every window back: %lu ms\n", dwDialog, ::GetTickCount() - dwStart);
    EXPECT_TRUE(second.MessageBoxes().empty());

    // They are the new copy's now: its next press hides them again, and the
    // one after gives them back. Its whitelist is scanned with their titles
    // taken away for the while: an untitled window is never recorded.
    for (HWND hWnd : m_vecTheirs)
        ::SetWindowTextA(hWnd, "");
    second.ClickScan();
    ASSERT_TRUE(WaitFor([&] { return Contains(second.Items(), "Kept"); }));
    ::SetWindowTextA(m_hMaximised, "Maximised of one");
    ::SetWindowTextA(m_hNormal, "Normal of one");
    ::SetWindowTextA(m_hMinimised, "Minimised of another");
    PressAndWaitUntilHidden(second);
    Press();
    EXPECT_TRUE(WaitFor([&] { return AllBack(); })) << NotBack();
}

TEST_F(VelmoraEnds, ASecondCopyShowsNoneOfTheFirstOnesWindows)
{
    CVelmoraProcess& first = Start();
    SetUpWindows(first);
    PressAndWaitUntilHidden(first);

    // The second copy says "热键冲突" once its start is through: by then it
    // has looked at the marks.
    CVelmoraProcess& second = Launch();
    HWND hBox = second.WaitForMessageBox();
    ASSERT_TRUE(hBox);
    EXPECT_EQ(MessageBoxText(hBox), kTextHotkeyConflict);
    EXPECT_FALSE(AnyTheirsVisible());
    ExpectMarkedBy(first.ProcessId());
    EXPECT_TRUE(CloseMessageBox(hBox));
    ASSERT_TRUE(second.WaitForDialog());
    EXPECT_FALSE(AnyTheirsVisible());

    // The first copy's own press gives them back.
    Press();
    EXPECT_TRUE(WaitFor([&] { return AllBack(); })) << NotBack();
}

// taskkill without /F posts WM_CLOSE to the process's top-level windows, the
// hidden dialog among them; at log-off the system sends WM_ENDSESSION and may
// end the process as soon as it has been answered.
TEST_F(VelmoraEnds, ClosedOrEndedWithTheSessionItGivesTheWindowsBackBeforeItGoes)
{
    struct CEnd
    {
        const char* pszHow;
        UINT nMessage;
        WPARAM wParam;
    };
    const CEnd kEnds[] = {{"WM_CLOSE", WM_CLOSE, 0}, {"WM_ENDSESSION", WM_ENDSESSION, TRUE}};
    for (const CEnd& end : kEnds) {
        SCOPED_TRACE(end.pszHow);
        CVelmoraProcess& velmora = Start();
        SetUpWindows(velmora);
        PressAndWaitUntilHidden(velmora);
        CHider hider = Hider();
        EXPECT_TRUE(IsNamed(hider));
        if (end.nMessage == WM_CLOSE) {
            ::PostMessageA(velmora.Dialog(), WM_CLOSE, 0, 0);
            ASSERT_TRUE(velmora.WaitForExit());
        } else {
            SendOrThrow(velmora.Dialog(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
            SendOrThrow(velmora.Dialog(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, kDeadlineMs);
        }
        EXPECT_TRUE(AllBack()) << NotBack();
        // Its atom goes with the last of its marks.
        EXPECT_FALSE(IsNamed(hider));
        m_vecCopies.clear();
        m_pMaximisedHost.reset();
        m_pMinimisedHost.reset();
    }
}

}   // namespace
