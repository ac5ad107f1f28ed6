// velmora under KWin 5.27, headless (cmake/wayland-run.sh --mode kwin),
// beside real programs: Wayland ones (weston-terminal, gtk3-demo,
// gtk4-demo) and an Xwayland one (xterm), with Alt+Q and the scan button's
// space typed through KWin's fake input, and KWin's side read by a script of
// the test's own (tests/kwin-support/KWinProbe.h): what only KWin has, or
// does, beyond the Wayland tests' table of cases (tests/wayland-e2e/), which
// runs under KWin too.
//
//   velmora_kwin_e2e_tests PATH-TO-VELMORA PATH-TO-velmora_kwin_keys

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "KWinProbe.h"
#include "Program.h"
#include "WaylandTestSupport.h"
#include "wayland/kwin/KWinTexts.h"

namespace {

std::string g_strVelmora;
std::string g_strKeys;

const char kDialog[] = "Velmora";
const char kTerminal[] = "Wayland Terminal";   // weston-terminal's
const char kGtk3[] = "Application Class";      // gtk3-demo's main window
const char kGtk4[] = "GTK Demo";               // gtk4-demo's
const char kXterm[] = "velmora-xterm";
const char kXtermMinimised[] = "velmora-xterm-minimised";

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

// The method calls KWin's connection makes on the session bus, by name, seen
// from a connection that is the bus's monitor (org.freedesktop.DBus.Monitoring).
class CKWinCalls
{
public:
    CKWinCalls() : m_pMonitor(nullptr)
    {
        GDBusConnection* pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GVariant* pOwner = pBus ? g_dbus_connection_call_sync(pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                              "GetNameOwner", g_variant_new("(s)", "org.kde.KWin"), G_VARIANT_TYPE("(s)"),
                                                              G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr)
                                : nullptr;
        if (pOwner) {
            const gchar* pszOwner = nullptr;
            g_variant_get(pOwner, "(&s)", &pszOwner);
            m_strKWin = pszOwner;
            g_variant_unref(pOwner);
        }
        if (pBus)
            g_object_unref(pBus);
        gchar* pszAddress = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        m_pMonitor = pszAddress
            ? g_dbus_connection_new_for_address_sync(
                  pszAddress,
                  GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                  nullptr, nullptr, nullptr)
            : nullptr;
        g_free(pszAddress);
        if (!m_pMonitor || m_strKWin.empty())
            return;
        g_dbus_connection_add_filter(m_pMonitor, OnMessage, this, nullptr);
        const gchar* apszRules[] = {nullptr};
        GVariant* pReply = g_dbus_connection_call_sync(
            m_pMonitor, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
            g_variant_new("(^asu)", apszRules, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        m_bMonitoring = pReply != nullptr;
        if (pReply)
            g_variant_unref(pReply);
    }

    ~CKWinCalls()
    {
        if (m_pMonitor) {
            g_dbus_connection_close_sync(m_pMonitor, nullptr, nullptr);
            g_object_unref(m_pMonitor);
        }
    }

    bool IsMonitoring() const { return m_bMonitoring; }

    int Count(const std::string& strMember)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mapCounts[strMember];
    }

    // The calls on velmora's interface, whatever their method.
    int CountToVelmora()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nToVelmora;
    }

private:
    // On GDBus's worker thread. The calls seen are not dispatched (a monitor
    // may not answer them); the rest is, BecomeMonitor's answer among it.
    static GDBusMessage* OnMessage(GDBusConnection*, GDBusMessage* pMessage, gboolean bIncoming, gpointer pData)
    {
        if (!bIncoming || g_dbus_message_get_message_type(pMessage) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
            return pMessage;
        CKWinCalls* pCalls = static_cast<CKWinCalls*>(pData);
        const gchar* pszSender = g_dbus_message_get_sender(pMessage);
        const gchar* pszMember = g_dbus_message_get_member(pMessage);
        const gchar* pszInterface = g_dbus_message_get_interface(pMessage);
        if (pszSender && pszMember && pCalls->m_strKWin == pszSender) {
            std::lock_guard<std::mutex> lock(pCalls->m_mutex);
            ++pCalls->m_mapCounts[pszMember];
            if (pszInterface && std::strcmp(pszInterface, "io.github.velmora.KWin") == 0)
                ++pCalls->m_nToVelmora;
        }
        g_object_unref(pMessage);
        return nullptr;
    }

    GDBusConnection* m_pMonitor;
    std::string m_strKWin;
    bool m_bMonitoring = false;
    std::mutex m_mutex;
    std::map<std::string, int> m_mapCounts;
    int m_nToVelmora = 0;
};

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
        ASSERT_TRUE(WaitFor([&] { return m_bus.Texts(pid, "Count") != std::vector<std::string>{"0"}; }));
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
    CVelmoraBus m_bus;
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
    ASSERT_EQ(m_bus.Texts(pVelmora->Pid(), "Whitelist"), std::vector<std::string>{kTerminal});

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

// KWin tells two windows of one caption apart by a suffix of its own
// (" <2>"): velmora reads the programs' titles, so the scan takes the title
// in for each (as it takes every titled window) and a press leaves both.
TEST_F(KWinE2e, TwoWindowsOfOneTitleAreOneTitleToTheWhitelist)
{
    const char kTwin[] = "velmora-twin";
    OpenXterm(kTwin);
    m_vecPrograms.emplace_back(new CProgram({"xterm", "-T", kTwin, "-e", "sleep", "600"}));
    ASSERT_TRUE(WaitFor([&] {
        int nTwins = 0;
        for (const CProbeWindow& window : m_probe.Windows())
            nTwins += window.strCaption == kTwin;
        return nTwins == 2;
    }));
    std::unique_ptr<CProgram> pVelmora = StartVelmora();
    Scan(pVelmora->Pid());
    EXPECT_EQ(m_bus.Texts(pVelmora->Pid(), "Whitelist"), (std::vector<std::string>{kTwin, kTwin}));

    Open({"gtk3-demo"}, kGtk3);
    ASSERT_TRUE(Type("alt+q"));
    ASSERT_TRUE(WaitUntilHidden({kGtk3, kDialog}));
    for (const CProbeWindow& window : m_probe.Windows()) {
        if (window.strCaption == kTwin) {
            EXPECT_FALSE(window.bMinimized);
        }
    }
}

// While velmora's windows are on KWin its script looks for velmora nowhere
// else, and between presses it asks velmora nothing but to take the windows
// (no wait for orders, hidden or not: velmora rings for its end). Each span
// is a second long at least (four looks of a script that looked every
// 250 ms), the script seen working throughout: it sends the windows on each
// change, the terminal minimised and back; the first span takes the hiding
// press in.
TEST_F(KWinE2e, ScriptAsksNothingWhileVelmoraIsThere)
{
    Open({"weston-terminal", "--shell=/bin/sh"}, kTerminal);
    std::unique_ptr<CProgram> pVelmora = StartVelmora();
    Scan(pVelmora->Pid());
    Open({"gtk3-demo"}, kGtk3);
    auto span = [&](CKWinCalls& calls) {
        auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
            int nSent = calls.Count("Windows");
            if (!m_probe.WithWindow(kTerminal, "w.minimized = !w.minimized") || !WaitFor([&] { return calls.Count("Windows") > nSent; }))
                return false;
        }
        return m_probe.WithWindow(kTerminal, "w.minimized = false");
    };

    {
        CKWinCalls calls;
        ASSERT_TRUE(calls.IsMonitoring());
        ASSERT_TRUE(Type("alt+q"));
        ASSERT_TRUE(WaitUntilHidden({kGtk3, kDialog}));
        ASSERT_TRUE(span(calls)) << "the script sent no windows as the terminal changed";
        EXPECT_EQ(calls.Count("NameHasOwner"), 0);
        EXPECT_EQ(calls.CountToVelmora(), calls.Count("Press") + calls.Count("Windows")) << "a call to velmora but a press or the windows";
        EXPECT_EQ(calls.Count("Press"), 1);
    }

    ASSERT_TRUE(Type("alt+q"));
    ASSERT_TRUE(WaitFor([&] {
        const CProbeWindow* pGtk3 = FindCaption(m_probe.Windows(), kGtk3);
        return pGtk3 && !pGtk3->bMinimized;
    }));
    CKWinCalls calls;
    ASSERT_TRUE(calls.IsMonitoring());
    ASSERT_TRUE(span(calls)) << "the script sent no windows as the terminal changed";
    EXPECT_EQ(calls.Count("NameHasOwner"), 0);
    EXPECT_EQ(calls.CountToVelmora(), calls.Count("Windows")) << "a call to velmora but the windows";
}

// velmora ended while windows are hidden, asked to (SIGTERM) or killed:
// KWin's side gives every one back and goes. Asked, velmora rings for the
// script to take its end order, and the script has no need to look for it
// on the bus.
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

    CKWinCalls calls;
    ASSERT_TRUE(calls.IsMonitoring());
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
    if (GetParam() == SIGTERM) {
        EXPECT_EQ(calls.Count("Orders"), 1);
        EXPECT_EQ(calls.Count("NameHasOwner"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, KWinEnded, testing::Values(SIGTERM, SIGKILL));

// Killed with nothing hidden: its script, which has nothing to give back,
// goes as velmora's windows do (and does not hold Alt+Q for no one).
TEST_F(KWinE2e, KilledWithNothingHiddenItsScriptGoes)
{
    std::unique_ptr<CProgram> pVelmora = StartVelmora();
    kill(pVelmora->Pid(), SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return pVelmora->HasExited(); }));
    EXPECT_TRUE(WaitFor([&] { return !m_probe.IsVelmoraScriptLoaded(); }));
}

// What velmora cannot work without under KDE Plasma: KWin on the session
// bus, and its script where it looks for it (beside the program, or in
// ../share/velmora/), which KWin must run. Without one, velmora says which
// in its box (the only one: it ends once the box is closed, with 1) and on
// stderr, and shows no dialog.
struct CFault
{
    const char* pszName;
    bool bOtherBus;            // velmora on a bus of its own, where KWin is not
    const char* pszScript;     // beside a copy of velmora; null: the build's velmora
    const char* pszExpected;   // "unreachable", "missing" (the installed path) or "failed" (the script's)
};

const CFault kFaults[] = {
    {"BusWithoutKWin", true, nullptr, "unreachable"},
    {"ScriptMissing", false, "", "missing"},
    {"ScriptThatKWinCannotRun", false, "var velmora = ;\n", "failed"},
};

class KWinFault : public KWinE2e, public testing::WithParamInterface<CFault>
{
protected:
    void SetUp() override
    {
        gchar* pszDir = g_dir_make_tmp("velmora-kwin-XXXXXX", nullptr);
        ASSERT_TRUE(pszDir);
        m_strDir = pszDir;
        g_free(pszDir);
    }

    void TearDown() override
    {
        m_vecPrograms.clear();
        for (const char* pszFile : {"bin/velmora", "bin/velmora-kwin.js", "bus"})
            g_remove((m_strDir + "/" + pszFile).c_str());
        g_rmdir((m_strDir + "/bin").c_str());
        g_rmdir(m_strDir.c_str());
    }

    std::string m_strDir;
};

TEST_P(KWinFault, SaysWhatIsWrongAndEnds)
{
    const CFault& fault = GetParam();
    std::string strVelmora = g_strVelmora;
    std::string strScript;
    if (fault.pszScript) {
        // A program alone in bin/: the installed script would be in
        // share/velmora/ beside it.
        ASSERT_EQ(g_mkdir((m_strDir + "/bin").c_str(), 0700), 0);
        strVelmora = m_strDir + "/bin/velmora";
        ASSERT_EQ(RunCommand({"cp", g_strVelmora, strVelmora}), 0);
        strScript = m_strDir + "/share/velmora/velmora-kwin.js";
        if (*fault.pszScript) {
            strScript = m_strDir + "/bin/velmora-kwin.js";
            ASSERT_TRUE(g_file_set_contents(strScript.c_str(), fault.pszScript, -1, nullptr));
        }
    }
    std::vector<std::string> vecEnv;
    std::unique_ptr<CVelmoraBus> pBus;
    if (fault.bOtherBus) {
        std::string strAddress = "unix:path=" + m_strDir + "/bus";
        m_vecPrograms.emplace_back(new CProgram({"dbus-daemon", "--session", "--nofork", "--address=" + strAddress}));
        ASSERT_TRUE(WaitFor([&] { return g_file_test((m_strDir + "/bus").c_str(), G_FILE_TEST_EXISTS); }));
        pBus.reset(new CVelmoraBus(strAddress));
        vecEnv.push_back("DBUS_SESSION_BUS_ADDRESS=" + strAddress);
    }
    CVelmoraBus& bus = pBus ? *pBus : m_bus;
    std::string strExpected = std::string(fault.pszExpected) == "unreachable" ? KWinUnreachableText()
        : std::string(fault.pszExpected) == "missing"                         ? KWinScriptMissingText(strScript)
                                                                              : KWinScriptFailedText(strScript);

    CProgram velmora({strVelmora}, vecEnv, true);
    std::vector<std::string> vecMessages;
    ASSERT_TRUE(WaitFor([&] { return bus.Texts(velmora.Pid(), "Messages", vecMessages) && !vecMessages.empty(); }))
        << velmora.ErrorOutput();
    EXPECT_EQ(vecMessages, std::vector<std::string>{strExpected});
    EXPECT_NE(velmora.ErrorOutput().find(strExpected), std::string::npos) << velmora.ErrorOutput();
    // The box, alone: no dialog came up before it.
    std::string strBox;
    ASSERT_TRUE(WaitFor([&] {
        for (const CProbeWindow& window : m_probe.Windows()) {
            EXPECT_FALSE(window.nPid == velmora.Pid() && window.strCaption == kDialog) << "velmora showed its dialog";
            if (window.nPid == velmora.Pid() && window.strCaption == "velmora")
                strBox = window.strId;
        }
        return !strBox.empty();
    }));
    // Once the box is closed velmora ends: no other box (such as "热键冲突")
    // came after it.
    ASSERT_TRUE(m_probe.WithWindowId(strBox, "w.closeWindow()"));
    ASSERT_TRUE(velmora.WaitForExit()) << "velmora did not end once its box was closed";
    EXPECT_EQ(velmora.ExitCode(), 1);
    EXPECT_FALSE(m_probe.IsVelmoraScriptLoaded());
}

INSTANTIATE_TEST_SUITE_P(Faults, KWinFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<CFault>& param) { return std::string(param.param.pszName); });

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
