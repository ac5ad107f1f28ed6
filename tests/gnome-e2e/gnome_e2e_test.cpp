// velmora end to end in GNOME Shell 43 (cmake/wayland-run.sh's gnome mode),
// what only GNOME has, beside real Wayland programs (gtk3-demo, gtk4-demo),
// with Alt+Q typed on the tests' probe extension's keyboard and the windows
// read from the Shell through velmora's extension: a maximised window, the
// Shell's stacking and the dialog kept above through a press pair, and
// velmora without its extension. The cases every compositor runs, GNOME's
// Alt+Tab and overview among them, are in tests/wayland-e2e.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "CompositorView.h"
#include "GnomeSession.h"

namespace {

std::string g_strVelmora;

const char kGtk3DemoTitle[] = "Application Class";
const char kGtk4DemoTitle[] = "GTK Demo";

std::string Describe(const CShellWindow& w)
{
    std::ostringstream out;
    out << '"' << w.strTitle << "\" on " << w.nWorkspace << " at " << w.x << ',' << w.y << ' ' << w.cx << 'x' << w.cy
        << (w.nMaximized ? " maximised" : "") << (w.bFullscreen ? " fullscreen" : "") << (w.bMinimized ? " minimised" : "")
        << (w.bHiddenByVelmora ? " hidden by velmora" : "");
    return out.str();
}

class GnomeE2eTest : public testing::Test
{
protected:
    GnomeE2eTest() : m_keyboard(m_session.Bus()), m_pView(NewCompositorView()) {}

    void TearDown() override
    {
        EndVelmorasThenPrograms(m_vecVelmoras, m_vecPrograms, [&] { return m_session.Windows().empty(); });
    }

    CProgram& LaunchVelmora()
    {
        m_vecVelmoras.push_back(std::make_unique<CProgram>(std::vector<std::string>{g_strVelmora}, std::vector<std::string>{}, true));
        return *m_vecVelmoras.back();
    }

    // A copy whose dialog is on screen and whose texts are on the bus; the
    // dialog's id.
    std::uint64_t StartVelmora(CProgram*& pProgram)
    {
        pProgram = &LaunchVelmora();
        std::vector<std::string> vecCount;
        std::uint64_t nDialog = 0;
        bool bUp = WaitFor([&] {
            for (const CShellWindow& w : m_session.Windows())
                if (w.nPid == static_cast<unsigned>(pProgram->Pid()) && !w.bTransient && !w.bMinimized)
                    nDialog = w.nId;
            return nDialog && IsOnScreen(nDialog) && m_bus.Texts(pProgram->Pid(), "Count", vecCount);
        });
        if (!bUp)
            throw std::runtime_error("velmora showed no dialog:\n" + pProgram->ErrorOutput());
        return nDialog;
    }

    // The program's window (the first it shows, or the one titled so), on screen.
    std::uint64_t Start(const std::vector<std::string>& vecArgs, const std::string& strTitle = "")
    {
        m_vecPrograms.push_back(std::make_unique<CProgram>(vecArgs, std::vector<std::string>{"GDK_BACKEND=wayland"}));
        pid_t pid = m_vecPrograms.back()->Pid();
        CShellWindow window;
        if (!WaitFor([&] { return m_session.Find(pid, strTitle, window) && IsOnScreen(window.nId); }))
            throw std::runtime_error(vecArgs[0] + " showed no window");
        return window.nId;
    }

    // Shown by the Shell, as the tests' probe sees it: the Shell lists a
    // window as its program makes it, and passes over a focus asked for it
    // until it has shown it.
    bool IsOnScreen(std::uint64_t nId)
    {
        for (const CViewWindow& window : m_pView->Windows())
            if (window.strId == std::to_string(nId))
                return !window.bHidden;
        return false;
    }

    CShellWindow Get(std::uint64_t nId)
    {
        CShellWindow window;
        m_session.Get(nId, window);
        return window;
    }

    bool Focus(std::uint64_t nId)
    {
        m_session.Shell().Focus(nId);
        return WaitFor([&] { return Get(nId).bFocus; });
    }

    // The scan button clicked from the keyboard, as a user can: the dialog
    // focused (its focus is on the button), then space.
    std::vector<std::string> Scan(pid_t pid, std::uint64_t nDialog)
    {
        EXPECT_TRUE(m_session.LeaveOverview());
        EXPECT_TRUE(Focus(nDialog));
        EXPECT_TRUE(m_keyboard.Type({kKeySpace}));
        std::vector<std::string> vecWhitelist;
        EXPECT_TRUE(WaitFor([&] { return m_bus.Texts(pid, "Whitelist", vecWhitelist) && !vecWhitelist.empty(); }))
            << "the scan added nothing";
        return vecWhitelist;
    }

    std::string Dump()
    {
        std::string strDump;
        for (const CShellWindow& w : m_session.Windows())
            strDump += std::to_string(w.nId) + " " + Describe(w) + (w.bFocus ? " focused" : "") + "\n";
        return strDump;
    }

    bool PressAltQ() { return m_keyboard.Type({kKeyAltL, kKeyQ}); }

    // The windows' ids in the Shell's stacking, top first, of those given.
    std::vector<std::uint64_t> Stacking(const std::vector<std::uint64_t>& vecIds)
    {
        std::vector<std::uint64_t> vecOrder;
        for (const CShellWindow& w : m_session.Windows())
            if (std::find(vecIds.begin(), vecIds.end(), w.nId) != vecIds.end())
                vecOrder.push_back(w.nId);
        return vecOrder;
    }

    CGnomeSession m_session;
    CVelmoraBus m_bus;
    CProbeKeyboard m_keyboard;
    std::unique_ptr<CCompositorView> m_pView;
    std::vector<std::unique_ptr<CProgram>> m_vecVelmoras;
    std::vector<std::unique_ptr<CProgram>> m_vecPrograms;
};

// Scan, then a press pair: the windows not on the whitelist minimised and
// marked as velmora's, and given back in place, size, maximised state, the
// Shell's stacking and focus; the whitelisted one untouched; the dialog kept
// above the others and flipped with them.
TEST_F(GnomeE2eTest, PressPairHidesAndGivesBack)
{
    std::uint64_t nKept = Start({"gtk3-demo"}, kGtk3DemoTitle);
    CProgram* pVelmora = nullptr;
    std::uint64_t nDialog = StartVelmora(pVelmora);
    std::vector<std::string> vecWhitelist = Scan(pVelmora->Pid(), nDialog);
    ASSERT_NE(std::find(vecWhitelist.begin(), vecWhitelist.end(), kGtk3DemoTitle), vecWhitelist.end());

    std::uint64_t nFirst = Start({"gtk4-demo"}, kGtk4DemoTitle);
    std::uint64_t nSecond = Start({"gtk4-demo"}, kGtk4DemoTitle);
    ASSERT_NE(nFirst, nSecond);
    // A window mapped after the dialog goes below it, once the Shell has
    // sorted its stacking.
    ASSERT_TRUE(WaitFor([&] { return m_session.Windows().front().nId == nDialog; })) << Dump();
    ASSERT_TRUE(Focus(nSecond));
    ASSERT_TRUE(m_keyboard.Type({kKeySuperL, kKeyUp}));   // maximised as a user does it
    ASSERT_TRUE(WaitFor([&] { return Get(nSecond).nMaximized == 3 && Get(nSecond).cx == 1280; })) << Dump();
    ASSERT_TRUE(Focus(nFirst));
    std::vector<std::uint64_t> vecOrder = Stacking({nFirst, nSecond});
    CShellWindow first = Get(nFirst), second = Get(nSecond), kept = Get(nKept);

    ASSERT_TRUE(PressAltQ());
    ASSERT_TRUE(WaitFor([&] { return Get(nFirst).bHiddenByVelmora && Get(nSecond).bHiddenByVelmora && Get(nDialog).bMinimized; }))
        << Describe(Get(nFirst)) << "\n"
        << Describe(Get(nSecond));
    EXPECT_TRUE(Get(nFirst).bMinimized);
    EXPECT_EQ(Describe(Get(nKept)), Describe(kept));

    ASSERT_TRUE(PressAltQ());
    ASSERT_TRUE(WaitFor([&] { return !Get(nFirst).bMinimized && !Get(nSecond).bMinimized && !Get(nDialog).bMinimized; }));
    EXPECT_TRUE(WaitFor([&] { return Get(nFirst).bFocus; })) << "the focus is not back on the window that had it";
    EXPECT_EQ(Describe(Get(nFirst)), Describe(first));
    EXPECT_EQ(Describe(Get(nSecond)), Describe(second));
    EXPECT_EQ(Describe(Get(nKept)), Describe(kept));
    EXPECT_EQ(Stacking({nFirst, nSecond}), vecOrder);
    EXPECT_TRUE(WaitFor([&] { return m_session.Windows().front().nId == nDialog; })) << Dump();
}

// The Shell disables its extensions at each screen lock and enables them at
// the unlock: what velmora hid comes back at the lock, and Alt+Q hides and
// shows again after, twice over (gnome-shell 43 once crashed at the first
// Alt+Q after a key binding was removed and added again).
TEST_F(GnomeE2eTest, AltQWorksAgainOnceTheExtensionIsDisabledAndEnabled)
{
    Start({"gtk3-demo"}, kGtk3DemoTitle);
    CProgram* pVelmora = nullptr;
    std::uint64_t nDialog = StartVelmora(pVelmora);
    ASSERT_FALSE(Scan(pVelmora->Pid(), nDialog).empty());
    std::uint64_t nOther = Start({"gtk4-demo"}, kGtk4DemoTitle);
    const char* pszUuid = CGnomeShell::ExtensionUuidFor(m_session.Shell().ShellVersion());
    const unsigned nPid = static_cast<unsigned>(pVelmora->Pid());
    ASSERT_EQ(m_session.KeyHolder(), nPid);

    for (int nCycle = 1; nCycle <= 2; ++nCycle) {
        SCOPED_TRACE("disabled and enabled " + std::to_string(nCycle) + " times");
        ASSERT_TRUE(PressAltQ());
        ASSERT_TRUE(WaitFor([&] { return Get(nOther).bHiddenByVelmora && Get(nDialog).bMinimized; })) << Dump();

        ASSERT_TRUE(m_session.SetExtensionEnabled(pszUuid, false));
        EXPECT_TRUE(WaitFor([&] { return !m_session.Shell().IsExtensionRunning(); }));
        EXPECT_TRUE(WaitFor([&] { return IsOnScreen(nOther) && IsOnScreen(nDialog); })) << "the lock left windows hidden";
        ASSERT_TRUE(m_session.SetExtensionEnabled(pszUuid, true));
        ASSERT_TRUE(WaitFor([&] { return m_session.KeyHolder() == nPid; })) << "velmora did not claim the key again";

        ASSERT_TRUE(PressAltQ());
        EXPECT_TRUE(WaitFor([&] { return Get(nOther).bHiddenByVelmora && Get(nDialog).bMinimized; })) << Dump();
        ASSERT_TRUE(PressAltQ());
        EXPECT_TRUE(WaitFor([&] { return IsOnScreen(nOther) && IsOnScreen(nDialog); })) << Dump();
    }
}

// Run in a Shell without the extension enabled: velmora says how to enable
// it, in its box and on stderr, rather than showing a dialog that does
// nothing.
TEST_F(GnomeE2eTest, WithoutTheExtensionSaysHowToEnableIt)
{
    CProgram& velmora = LaunchVelmora();
    const std::string strCommand = std::string("gnome-extensions enable ") + kGnomeExtensionUuid43;
    std::vector<std::string> vecMessages;
    ASSERT_TRUE(WaitFor([&] { return m_bus.Texts(velmora.Pid(), "Messages", vecMessages) && !vecMessages.empty(); }))
        << velmora.ErrorOutput();
    EXPECT_NE(vecMessages[0].find(strCommand), std::string::npos) << vecMessages[0];
    EXPECT_NE(velmora.ErrorOutput().find(strCommand), std::string::npos) << velmora.ErrorOutput();
    m_vecVelmoras.clear();
}

}   // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s VELMORA\n", argv[0]);
        return 2;
    }
    g_strVelmora = argv[1];
    return RUN_ALL_TESTS();
}
