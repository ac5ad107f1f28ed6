// velmora under KWin 5.27, headless (cmake/wayland-run.sh --mode kwin),
// beside real programs: Wayland ones (weston-terminal, gtk3-demo,
// gtk4-demo) and an Xwayland one (xterm), with Alt+Q and the scan button's
// space typed through KWin's fake input, and KWin's side read by a script of
// the test's own (tests/kwin-support/KWinProbe.h).
//
//   velmora_kwin_e2e_tests PATH-TO-VELMORA PATH-TO-velmora_kwin_keys

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "KWinProbe.h"
#include "Program.h"

namespace {

std::string g_strVelmora;
std::string g_strKeys;

const char kDialog[] = "Velmora";
const char kTerminal[] = "Wayland Terminal";   // weston-terminal's
const char kGtk3[] = "Application Class";   // gtk3-demo's main window
const char kGtk4[] = "GTK Demo";   // gtk4-demo's
const char kXterm[] = "velmora-xterm";
const char kXtermMinimised[] = "velmora-xterm-minimised";

bool WaitFor(const std::function<bool()>& fnCondition)
{
    auto deadline = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
        if (fnCondition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A copy of velmora's texts (wayland/DBusTexts.h), found by its process id.
std::vector<std::string> VelmoraTexts(pid_t pid, const char* pszProperty)
{
    std::vector<std::string> vecTexts;
    GDBusConnection* pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* pNames =
        g_dbus_connection_call_sync(pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", nullptr,
                                    G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    GVariantIter* pIter = nullptr;
    const gchar* pszName = nullptr;
    g_variant_get(pNames, "(as)", &pIter);
    while (g_variant_iter_next(pIter, "&s", &pszName)) {
        if (pszName[0] != ':')
            continue;
        GVariant* pPid = g_dbus_connection_call_sync(pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                     "GetConnectionUnixProcessID", g_variant_new("(s)", pszName), G_VARIANT_TYPE("(u)"),
                                                     G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        guint32 nPid = 0;
        if (pPid) {
            g_variant_get(pPid, "(u)", &nPid);
            g_variant_unref(pPid);
        }
        if (static_cast<pid_t>(nPid) != pid)
            continue;
        GVariant* pValue = g_dbus_connection_call_sync(pBus, pszName, "/io/github/velmora/Velmora", "org.freedesktop.DBus.Properties",
                                                       "Get", g_variant_new("(ss)", "io.github.velmora.Velmora", pszProperty),
                                                       G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (!pValue)
            continue;
        GVariant* pInner = nullptr;
        g_variant_get(pValue, "(v)", &pInner);
        if (g_variant_is_of_type(pInner, G_VARIANT_TYPE_STRING))
            vecTexts.push_back(g_variant_get_string(pInner, nullptr));
        else if (g_variant_is_of_type(pInner, G_VARIANT_TYPE("as"))) {
            gsize n = 0;
            const gchar** ppsz = g_variant_get_strv(pInner, &n);
            vecTexts.assign(ppsz, ppsz + n);
            g_free(ppsz);
        }
        g_variant_unref(pInner);
        g_variant_unref(pValue);
        break;
    }
    g_variant_iter_free(pIter);
    g_variant_unref(pNames);
    g_object_unref(pBus);
    return vecTexts;
}

// What a press pair must give back of a window, as KWin has it.
struct CKept
{
    bool bMinimized, bSkipTaskbar, bSkipSwitcher, bSkipPager;
    int nDesktop, x, y, cx, cy;
    bool operator==(const CKept& other) const
    {
        return bMinimized == other.bMinimized && bSkipTaskbar == other.bSkipTaskbar && bSkipSwitcher == other.bSkipSwitcher &&
            bSkipPager == other.bSkipPager && nDesktop == other.nDesktop && x == other.x && y == other.y && cx == other.cx &&
            cy == other.cy;
    }
};

CKept Kept(const CProbeWindow& window)
{
    return {window.bMinimized, window.bSkipTaskbar, window.bSkipSwitcher, window.bSkipPager, window.nDesktop, window.x, window.y, window.cx,
            window.cy};
}

// The captions of the windows not minimised, top first.
std::vector<std::string> OnScreen(const std::vector<CProbeWindow>& vecWindows)
{
    std::vector<std::string> vecCaptions;
    for (const CProbeWindow& window : vecWindows)
        if (!window.bMinimized)
            vecCaptions.push_back(window.strCaption);
    return vecCaptions;
}

bool IsHiddenTruly(const CProbeWindow* pWindow)
{
    return pWindow && pWindow->bMinimized && pWindow->bSkipTaskbar && pWindow->bSkipSwitcher && pWindow->bSkipPager;
}

class KWinE2e : public testing::Test
{
protected:
    void Open(const std::vector<std::string>& vecArgs, const std::string& strCaption, const std::vector<std::string>& vecEnv = {})
    {
        m_vecPrograms.emplace_back(new CProgram(vecArgs, vecEnv));
        ASSERT_TRUE(WaitFor([&] { return FindCaption(m_probe.Windows(), strCaption); })) << strCaption << " did not open";
    }

    void OpenXterm(const char* pszTitle) { Open({"xterm", "-T", pszTitle, "-e", "sleep", "600"}, pszTitle); }

    // velmora, up with its script loaded and its dialog kept above.
    std::unique_ptr<CProgram> StartVelmora()
    {
        std::unique_ptr<CProgram> pVelmora(new CProgram({g_strVelmora}));
        pid_t pid = pVelmora->Pid();
        EXPECT_TRUE(WaitFor([&] {
            for (const CProbeWindow& window : m_probe.Windows())
                if (window.nPid == pid && window.strCaption == kDialog && window.bKeepAbove)
                    return m_probe.IsVelmoraScriptLoaded();
            return false;
        })) << "velmora's dialog did not come up kept above";
        return pVelmora;
    }

    bool Type(const char* pszCombo) { return RunCommand({g_strKeys, pszCombo}) == 0; }

    // The scan, as a user clicks it: the dialog active, its focused button
    // pressed with the space bar.
    void Scan(pid_t pid)
    {
        ASSERT_TRUE(m_probe.WithWindow(kDialog, "workspace.activeClient = w"));
        ASSERT_TRUE(WaitFor([&] {
            const CProbeWindow* pDialog = FindCaption(m_probe.Windows(), kDialog);
            return pDialog && pDialog->bActive;
        }));
        ASSERT_TRUE(Type("space"));
        ASSERT_TRUE(WaitFor([&] { return VelmoraTexts(pid, "Count") != std::vector<std::string>{"0"}; }));
    }

    bool WaitUntilHidden(const std::vector<std::string>& vecCaptions)
    {
        return WaitFor([&] {
            std::vector<CProbeWindow> vecWindows = m_probe.Windows();
            for (const std::string& strCaption : vecCaptions)
                if (!IsHiddenTruly(FindCaption(vecWindows, strCaption)))
                    return false;
            return true;
        });
    }

    CKWinProbe m_probe;
    std::vector<std::unique_ptr<CProgram>> m_vecPrograms;
};

// The press pair over a desktop of real programs: the whitelisted window
// untouched, the others hidden truly (minimised, out of the taskbar, the
// switcher and the pager), then each back with its own flags, place, size,
// desktop and state (maximised, full screen), in the stacking order it had,
// the active window active again; a window the user minimised stays so
// throughout.
TEST_F(KWinE2e, PressPairHidesTrulyAndGivesEveryWindowBack)
{
    Open({"weston-terminal", "--shell=/bin/sh"}, kTerminal);
    std::unique_ptr<CProgram> pVelmora = StartVelmora();
    Scan(pVelmora->Pid());
    ASSERT_EQ(VelmoraTexts(pVelmora->Pid(), "Whitelist"), std::vector<std::string>{kTerminal});

    Open({"gtk4-demo"}, kGtk4);
    ASSERT_TRUE(m_probe.WithWindow(kGtk4, "w.fullScreen = true"));
    ASSERT_TRUE(WaitFor([&] {
        const CProbeWindow* pGtk4 = FindCaption(m_probe.Windows(), kGtk4);
        return pGtk4 && pGtk4->bFullScreen && pGtk4->cx == 1280;
    }));
    Open({"gtk3-demo"}, kGtk3);
    OpenXterm(kXtermMinimised);
    ASSERT_TRUE(m_probe.WithWindow(kXtermMinimised, "w.minimized = true"));
    OpenXterm(kXterm);
    // A window's own flags, which it gets back.
    ASSERT_TRUE(m_probe.WithWindow(kXterm, "w.skipPager = true; w.setMaximize(true, true)"));
    ASSERT_TRUE(WaitFor([&] {
        const CProbeWindow* pXterm = FindCaption(m_probe.Windows(), kXterm);
        return pXterm && pXterm->cx > 1200;   // the output's width, less what xterm's cells leave
    }));
    ASSERT_TRUE(m_probe.WithWindow(kGtk3, "workspace.activeClient = w"));
    ASSERT_TRUE(WaitFor([&] {
        const CProbeWindow* pGtk3 = FindCaption(m_probe.Windows(), kGtk3);
        return pGtk3 && pGtk3->bActive;
    }));
    std::vector<CProbeWindow> vecBefore = m_probe.Windows();

    ASSERT_TRUE(Type("alt+q"));
    ASSERT_TRUE(WaitUntilHidden({kGtk3, kGtk4, kXterm, kDialog})) << "the press hid not every window off the whitelist";
    std::vector<CProbeWindow> vecHidden = m_probe.Windows();
    EXPECT_EQ(Kept(*FindCaption(vecHidden, kTerminal)), Kept(*FindCaption(vecBefore, kTerminal)));
    EXPECT_EQ(Kept(*FindCaption(vecHidden, kXtermMinimised)), Kept(*FindCaption(vecBefore, kXtermMinimised)));

    // The stacking of the windows on screen: where a minimised one stands
    // among them shows nowhere.
    ASSERT_TRUE(Type("alt+q"));
    ASSERT_TRUE(WaitFor([&] {
        std::vector<CProbeWindow> vecAfter = m_probe.Windows();
        const CProbeWindow* pGtk3 = FindCaption(vecAfter, kGtk3);
        return OnScreen(vecAfter) == OnScreen(vecBefore) && pGtk3 && pGtk3->bActive;
    })) << "the windows came back in another order, or the active window elsewhere: "
        << testing::PrintToString(OnScreen(vecBefore)) << " before, " << testing::PrintToString(OnScreen(m_probe.Windows())) << " after";
    std::vector<CProbeWindow> vecAfter = m_probe.Windows();
    for (const CProbeWindow& before : vecBefore) {
        const CProbeWindow* pAfter = FindCaption(vecAfter, before.strCaption);
        ASSERT_TRUE(pAfter) << before.strCaption;
        EXPECT_EQ(Kept(*pAfter), Kept(before)) << before.strCaption;
    }
}

// A window closed while hidden is gone for good; one opened while the
// others are hidden is a window on screen off the whitelist to the next
// press, which hides it as it shows the others, and the one after gives it
// back.
TEST_F(KWinE2e, WindowsClosedAndOpenedWhileHidden)
{
    Open({"weston-terminal", "--shell=/bin/sh"}, kTerminal);
    std::unique_ptr<CProgram> pVelmora = StartVelmora();
    Scan(pVelmora->Pid());
    Open({"gtk3-demo"}, kGtk3);
    OpenXterm(kXterm);

    ASSERT_TRUE(Type("alt+q"));
    ASSERT_TRUE(WaitUntilHidden({kGtk3, kXterm, kDialog}));
    ASSERT_TRUE(m_probe.WithWindow(kGtk3, "w.closeWindow()"));
    ASSERT_TRUE(WaitFor([&] { return !FindCaption(m_probe.Windows(), kGtk3); }));
    OpenXterm(kXtermMinimised);

    ASSERT_TRUE(Type("alt+q"));
    ASSERT_TRUE(WaitUntilHidden({kXtermMinimised}));
    std::vector<CProbeWindow> vecWindows = m_probe.Windows();
    const CProbeWindow* pXterm = FindCaption(vecWindows, kXterm);
    const CProbeWindow* pDialog = FindCaption(vecWindows, kDialog);
    ASSERT_TRUE(pXterm && pDialog);
    EXPECT_FALSE(pXterm->bMinimized || pXterm->bSkipTaskbar || pXterm->bSkipSwitcher || pXterm->bSkipPager);
    EXPECT_FALSE(pDialog->bMinimized);
    EXPECT_FALSE(FindCaption(vecWindows, kGtk3));

    ASSERT_TRUE(Type("alt+q"));
    ASSERT_TRUE(WaitUntilHidden({kXterm, kDialog}));
    const CProbeWindow* pNew = FindCaption(m_probe.Windows(), kXtermMinimised);
    ASSERT_TRUE(pNew);
    EXPECT_FALSE(pNew->bMinimized || pNew->bSkipTaskbar || pNew->bSkipSwitcher || pNew->bSkipPager);
}

// The first copy holds Alt+Q; a second one says so and leaves the first's
// script alone.
TEST_F(KWinE2e, SecondCopyReportsTheConflict)
{
    Open({"weston-terminal", "--shell=/bin/sh"}, kTerminal);
    std::unique_ptr<CProgram> pFirst = StartVelmora();
    Scan(pFirst->Pid());
    CProgram second({g_strVelmora});
    ASSERT_TRUE(WaitFor([&] { return VelmoraTexts(second.Pid(), "Messages") == std::vector<std::string>{"热键冲突"}; }));
    EXPECT_TRUE(m_probe.IsVelmoraScriptLoaded());

    Open({"gtk3-demo"}, kGtk3);
    ASSERT_TRUE(Type("alt+q"));
    EXPECT_TRUE(WaitUntilHidden({kGtk3}));
}

// velmora ended while windows are hidden, closed or killed: KWin's side
// gives every one back and goes.
class KWinEnded : public KWinE2e, public testing::WithParamInterface<int>
{
};

TEST_P(KWinEnded, WhileWindowsAreHiddenGivesThemBack)
{
    Open({"weston-terminal", "--shell=/bin/sh"}, kTerminal);
    std::unique_ptr<CProgram> pVelmora = StartVelmora();
    Scan(pVelmora->Pid());
    Open({"gtk3-demo"}, kGtk3);
    OpenXterm(kXterm);
    std::vector<CProbeWindow> vecBefore = m_probe.Windows();
    ASSERT_TRUE(Type("alt+q"));
    ASSERT_TRUE(WaitUntilHidden({kGtk3, kXterm}));

    kill(pVelmora->Pid(), GetParam());
    ASSERT_TRUE(WaitFor([&] { return pVelmora->HasExited(); }));
    ASSERT_TRUE(WaitFor([&] {
        std::vector<CProbeWindow> vecWindows = m_probe.Windows();
        const CProbeWindow* pGtk3 = FindCaption(vecWindows, kGtk3);
        const CProbeWindow* pXterm = FindCaption(vecWindows, kXterm);
        return pGtk3 && pXterm && Kept(*pGtk3) == Kept(*FindCaption(vecBefore, kGtk3)) &&
            Kept(*pXterm) == Kept(*FindCaption(vecBefore, kXterm));
    })) << "the windows hidden did not come back";
    EXPECT_TRUE(WaitFor([&] { return !m_probe.IsVelmoraScriptLoaded(); }));
}

INSTANTIATE_TEST_SUITE_P(Signals, KWinEnded, testing::Values(SIGTERM, SIGKILL));

}   // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PATH-TO-VELMORA PATH-TO-velmora_kwin_keys\n", argv[0]);
        return 2;
    }
    g_strVelmora = argv[1];
    g_strKeys = argv[2];
    return RUN_ALL_TESTS();
}
