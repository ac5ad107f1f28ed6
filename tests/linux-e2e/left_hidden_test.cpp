// No window is lost when velmora ends: killed with SIGKILL, its windows
// come back when it starts again, or with velmora --restore; ended with
// SIGTERM, SIGINT or SIGHUP it gives them back itself before it goes; a
// window whose record names a velmora still running is left to it. The
// windows are three programs', one maximised and one minimised where the
// window manager can.

#include <csignal>

#include "VelmoraE2eTest.h"
#include "WmAbilities.h"
#include "XPrograms.h"
#include "hiding/Texts.h"
#include "x11/WithdrawalRecord.h"

// After GoogleTest, whose None the X headers would define away.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

class VelmoraEndsOnX11 : public VelmoraE2eTest
{
protected:
    // The whitelist holds one xterm; then the windows a press is to hide.
    void SetUpWindows(const CVelmora& velmora)
    {
        Scan(velmora);
        std::string strMaximised = Unique("maximised"), strMinimised = Unique("minimised"), strPlain = Unique("plain");
        m_maximised = StartClient(Xterm(strMaximised), strMaximised);
        m_minimised = StartClient(Xclock(strMinimised), strMinimised);
        m_plain = StartClient(Xeyes(strPlain), strPlain);
        m_vecTheirs = {m_maximised, m_minimised, m_plain};
        const CWmAbilities& wm = CurrentWm();
        if (wm.bMaximises) {
            ASSERT_EQ(RunCommand({"wmctrl", "-i", "-r", WindowId(m_maximised), "-b", "add,maximized_vert,maximized_horz"}), 0);
            ASSERT_TRUE(m_session.WaitFor([&] { return IsMaximised(m_maximised); }));
        }
        if (wm.bMinimises) {
            ASSERT_EQ(RunCommand({"xdotool", "windowminimize", WindowId(m_minimised)}), 0);
            ASSERT_TRUE(m_session.WaitFor([&] { return m_session.WmState(m_minimised) == IconicState; }));
        }
    }

    CVelmora StartScanned()
    {
        std::string strKept = Unique("kept");
        StartClient(Xterm(strKept), strKept);
        return StartVelmora();
    }

    void PressAndExpectWithdrawn(const CVelmora& velmora)
    {
        Press(velmora);
        ExpectWithdrawn(m_vecTheirs, "after the press");
    }

    bool IsMaximised(Window window) { return m_session.NetWmState(window).count("_NET_WM_STATE_MAXIMIZED_HORZ") > 0; }

    // Shown again, each in the state it had where the window manager gives
    // states, and with no record left on it.
    void ExpectBack(const char* pszWhen)
    {
        ExpectShown(m_vecTheirs, pszWhen);
        for (Window window : m_vecTheirs)
            EXPECT_FALSE(m_session.HasProperty(window, "_VELMORA_HIDDEN")) << pszWhen << ": " << m_session.Title(window);
        if (CurrentWm().bMaximises) {
            EXPECT_TRUE(m_session.WaitFor([&] { return IsMaximised(m_maximised); })) << pszWhen << ": " << m_session.Describe(m_maximised);
        }
        if (CurrentWm().bMinimises) {
            EXPECT_TRUE(m_session.WaitFor([&] { return m_session.WmState(m_minimised) == IconicState; }))
                << pszWhen << ": " << m_session.Describe(m_minimised);
        }
    }

    // The velmora process each record names.
    void ExpectRecordsName(pid_t pid)
    {
        for (Window window : m_vecTheirs) {
            std::vector<unsigned long> vecValues = m_session.CardinalsProperty(window, "_VELMORA_HIDDEN", XA_CARDINAL);
            CWithdrawalRecord record;
            ASSERT_TRUE(DecodeWithdrawal(std::vector<std::uint32_t>(vecValues.begin(), vecValues.end()), record))
                << m_session.Title(window);
            EXPECT_EQ(record.hider.nProcessId, static_cast<std::uint32_t>(pid)) << m_session.Title(window);
        }
    }

    // Ends the copy with the signal and waits until it is gone.
    void End(const CVelmora& velmora, int nSignal)
    {
        velmora.pProgram->Signal(nSignal);
        ASSERT_TRUE(velmora.pProgram->WaitForExit());
        for (std::vector<std::unique_ptr<CProgram>>::iterator it = m_vecVelmoras.begin(); it != m_vecVelmoras.end(); ++it) {
            if (it->get() == velmora.pProgram) {
                m_vecVelmoras.erase(it);
                break;
            }
        }
    }

    Window m_maximised = None, m_minimised = None, m_plain = None;
    std::vector<Window> m_vecTheirs;
};

TEST_F(VelmoraEndsOnX11, KilledItsWindowsStayHiddenAndTheNextStartGivesThemBack)
{
    CVelmora first = StartScanned();
    SetUpWindows(first);
    PressAndExpectWithdrawn(first);
    ExpectRecordsName(first.pProgram->Pid());
    End(first, SIGKILL);
    for (Window window : m_vecTheirs)
        EXPECT_TRUE(m_session.IsWithdrawn(window)) << m_session.Title(window);

    CVelmora second = StartVelmora();
    ExpectBack("after the next start");
    EXPECT_TRUE(MessageBoxes(*second.pProgram).empty());

    // They are the new copy's now: its next press hides them again, and the
    // one after gives them back. Its scan takes their titles too, so they
    // are given others after it: a press goes by the title it finds.
    Scan(second);
    for (Window window : m_vecTheirs) {
        std::string strRenamed = Unique("renamed");
        ASSERT_EQ(RunCommand({"xdotool", "set_window", "--name", strRenamed, WindowId(window)}), 0);
        ASSERT_TRUE(m_session.WaitFor([&] { return m_session.Title(window) == strRenamed; })) << strRenamed;
    }
    PressAndExpectWithdrawn(second);
    Press(second);
    ExpectBack("after the new copy's press pair");
}

TEST_F(VelmoraEndsOnX11, EndedBySignalItGivesTheWindowsBackBeforeItGoes)
{
    struct
    {
        const char* pszName;
        int nSignal;
    } kEnds[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto& end : kEnds) {
        SCOPED_TRACE(end.pszName);
        CVelmora velmora = StartScanned();
        SetUpWindows(velmora);
        PressAndExpectWithdrawn(velmora);
        End(velmora, end.nSignal);
        // The records go in the requests that map the windows back, which
        // the server has taken before the process ended.
        for (Window window : m_vecTheirs)
            EXPECT_FALSE(m_session.HasProperty(window, "_VELMORA_HIDDEN")) << m_session.Title(window);
        ExpectBack(end.pszName);
    }
}

// A second copy, and --restore, leave the windows of a copy still running.
TEST_F(VelmoraEndsOnX11, ARecordNamingALiveVelmoraIsLeftAloneAndRestoreShowsTheRest)
{
    CVelmora first = StartScanned();
    SetUpWindows(first);
    PressAndExpectWithdrawn(first);

    // The second copy's grab is refused once its start is through: by then
    // it has looked at the records.
    CProgram& second = LaunchVelmora();
    ASSERT_TRUE(m_session.WaitFor([&] { return !MessageBoxes(second).empty(); }));
    EXPECT_EQ(MessageBoxes(second), std::vector<std::string>{kTextHotkeyConflict});
    EXPECT_EQ(RunCommand({g_strVelmora, "--restore"}), 0);
    for (Window window : m_vecTheirs)
        EXPECT_TRUE(m_session.IsWithdrawn(window)) << m_session.Title(window);
    ExpectRecordsName(first.pProgram->Pid());

    // Gone, its windows are anyone's: --restore shows them and ends, with no
    // dialog to close.
    End(first, SIGKILL);
    EXPECT_EQ(RunCommand({g_strVelmora, "--restore"}), 0);
    ExpectBack("after --restore");
}

}   // namespace
