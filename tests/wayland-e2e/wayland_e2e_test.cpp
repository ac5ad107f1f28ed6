// velmora end to end in a Wayland session, beside real Wayland programs
// (foot, weston-terminal, gtk3-demo, gtk4-demo) and an Xwayland one
// (xterm), with Alt+Q typed on a virtual keyboard. The same cases run under
// every mode of cmake/wayland-run.sh, through the mode's view of the
// compositor (tests/wayland-support/CompositorView.h); what a compositor
// cannot do is in its CCompositorAbilities, and only those checks are
// passed over there.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "CompositorView.h"
#include "WaylandTestSupport.h"

namespace {

std::string g_strVelmora;
// The mode's: KWin offers no virtual keyboard, but its own fake input;
// mutter none, the tests' probe extension one.
std::string g_strKeyboard;

bool IsMode(const char* pszMode)
{
    const char* pszNow = g_getenv("VELMORA_WAYLAND_MODE");
    return pszNow && std::strcmp(pszNow, pszMode) == 0;
}

std::string Describe(const CViewWindow& w)
{
    std::ostringstream out;
    out << '"' << w.strTitle << "\" " << (w.bHidden ? "hidden" : "shown") << " on " << w.strWorkspace << " at " << w.x << ',' << w.y << ' '
        << w.cx << 'x' << w.cy << (w.bFloating ? " floating" : "") << (w.bFullscreen ? " fullscreen" : "")
        << (w.bMinimised ? " minimised" : "") << (w.bFocused ? " focused" : "") << (w.strTilePlace.empty() ? "" : " among ")
        << w.strTilePlace;
    return out.str();
}

// What a press pair is to give back of a window, as far as the compositor has it.
std::string Place(const CViewWindow& w, const CCompositorAbilities& abilities)
{
    CViewWindow kept = w;
    kept.bFocused = false;
    if (!abilities.bMinimises)
        kept.bMinimised = false;
    return Describe(kept);
}

struct CVelmora
{
    CProgram* pProgram;
    std::string strDialog;
};

class WaylandE2eTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pView = NewCompositorView();
        m_pKeyboard.reset(new CVirtualKeyboard(g_strKeyboard));
    }

    void TearDown() override
    {
        EndVelmorasThenPrograms(m_vecVelmoras, m_vecPrograms, [&] { return m_pView->Windows().empty(); });
    }

    const CCompositorAbilities& Abilities() const { return m_pView->Abilities(); }

    CProgram& LaunchVelmora()
    {
        m_vecVelmoras.push_back(std::make_unique<CProgram>(std::vector<std::string>{g_strVelmora}, std::vector<std::string>{}, true));
        return *m_vecVelmoras.back();
    }

    // A copy whose dialog is on screen and whose texts are on the bus.
    CVelmora StartVelmora()
    {
        CProgram& program = LaunchVelmora();
        CVelmora velmora = {&program, ""};
        bool bUp = WaitFor([&] {
            const CViewWindow* pDialog = Find(program.Pid(), "Velmora");
            if (!pDialog || pDialog->bHidden || m_bus.NameOf(program.Pid()).empty())
                return false;
            velmora.strDialog = pDialog->strId;
            return true;
        });
        if (!bUp)
            throw std::runtime_error("velmora showed no dialog:\n" + program.ErrorOutput());
        return velmora;
    }

    // A program whose window (the first it shows, or the one titled so)
    // is on screen.
    std::string Start(const std::vector<std::string>& vecArgs, const std::string& strTitle = "")
    {
        m_vecPrograms.push_back(std::make_unique<CProgram>(vecArgs, std::vector<std::string>{"GDK_BACKEND=wayland"}));
        pid_t pid = m_vecPrograms.back()->Pid();
        std::string strId;
        if (!WaitFor([&] {
                const CViewWindow* pWindow = Find(pid, strTitle);
                if (pWindow && !pWindow->bHidden)
                    strId = pWindow->strId;
                return !strId.empty();
            }))
            throw std::runtime_error(vecArgs[0] + " showed no window");
        return strId;
    }

    const CViewWindow* Find(pid_t pid, const std::string& strTitle)
    {
        m_vecLast = m_pView->Windows();
        for (const CViewWindow& window : m_vecLast)
            if (window.nPid == pid && (strTitle.empty() || window.strTitle == strTitle))
                return &window;
        return nullptr;
    }

    CViewWindow Get(const std::string& strId)
    {
        for (const CViewWindow& window : m_pView->Windows())
            if (window.strId == strId)
                return window;
        return CViewWindow();
    }

    bool IsHidden(const std::string& strId) { return Get(strId).bHidden; }

    // Whether the first stands above the second, both on screen (the
    // view's order, top first).
    bool IsAbove(const std::string& strUpper, const std::string& strLower)
    {
        for (const CViewWindow& window : m_pView->Windows()) {
            if (window.strId == strLower)
                return false;
            if (window.strId == strUpper)
                return !window.bHidden;
        }
        return false;
    }

    // The scan button clicked from the keyboard, as a user can: the dialog
    // focused (its focus is on the button), then space. Gives the scan's
    // count.
    std::string Scan(const CVelmora& velmora)
    {
        std::vector<std::string> vecBefore = m_bus.Texts(velmora.pProgram->Pid(), "Whitelist");
        EXPECT_TRUE(m_pView->Focus(velmora.strDialog));
        EXPECT_TRUE(WaitFor([&] { return Get(velmora.strDialog).bFocused; }));
        EXPECT_TRUE(m_pKeyboard->Type("space"));
        EXPECT_TRUE(WaitFor([&] { return m_bus.Texts(velmora.pProgram->Pid(), "Whitelist").size() > vecBefore.size(); }))
            << "the scan added nothing";
        return m_bus.Texts(velmora.pProgram->Pid(), "Count").at(0);
    }

    // Alt+Q typed for real; returns once the press has been handled: the
    // dialog, flipped first, has gone or come back.
    void Press(const CVelmora& velmora)
    {
        bool bWasHidden = IsHidden(velmora.strDialog);
        ASSERT_TRUE(m_pKeyboard->Type("alt+q"));
        ASSERT_TRUE(WaitFor([&] { return IsHidden(velmora.strDialog) != bWasHidden; })) << "the press did not flip the dialog";
    }

    // Waits until every window is as the snapshot has it; names those that are not.
    void ExpectAsBefore(const std::vector<CViewWindow>& vecBefore, const char* pszWhen)
    {
        std::map<std::string, std::string> mapWanted;
        for (const CViewWindow& window : vecBefore)
            mapWanted[window.strId] = Place(window, Abilities());
        std::string strDiffer;
        bool bSame = WaitFor([&] {
            strDiffer.clear();
            for (const CViewWindow& window : m_pView->Windows()) {
                auto it = mapWanted.find(window.strId);
                if (it != mapWanted.end() && Place(window, Abilities()) != it->second)
                    strDiffer += "\n  now " + Describe(window) + "\n  was " + it->second;
            }
            return strDiffer.empty();
        });
        EXPECT_TRUE(bSame) << pszWhen << ":" << strDiffer;
    }

    // Once the programs have drawn what they were given, and the
    // compositor's tree stands still.
    std::vector<CViewWindow> Settled()
    {
        std::vector<std::string> vecLast;
        std::vector<CViewWindow> vecWindows;
        WaitFor([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            vecWindows = m_pView->Windows();
            std::vector<std::string> vecNow;
            for (const CViewWindow& window : vecWindows)
                vecNow.push_back(Describe(window));
            bool bStill = vecNow == vecLast;
            vecLast = vecNow;
            return bStill;
        });
        return vecWindows;
    }

    std::string Focused()
    {
        for (const CViewWindow& window : m_pView->Windows())
            if (window.bFocused)
                return window.strId;
        return std::string();
    }

    std::unique_ptr<CCompositorView> m_pView;
    std::unique_ptr<CVirtualKeyboard> m_pKeyboard;
    CVelmoraBus m_bus;
    std::vector<std::unique_ptr<CProgram>> m_vecVelmoras;
    std::vector<std::unique_ptr<CProgram>> m_vecPrograms;
    std::vector<CViewWindow> m_vecLast;
};

// A Wayland window of the title given: foot's, or under KWin, where foot
// dies on the virtual output (it has no physical size), zenity's.
std::vector<std::string> Foot(const std::string& strTitle)
{
    if (IsMode("kwin"))
        return {"zenity", "--info", "--title", strTitle, "--text", strTitle};
    return {"foot", "--title", strTitle, "--override", "locked-title=yes"};
}

std::vector<std::string> Xterm(const std::string& strTitle)
{
    return {"xterm", "-T", strTitle};
}

// A desktop of every kind of window the compositor has, each put back as it
// was by a press pair: tiles in their order, a floating window in its
// rectangle, a fullscreen one on another workspace, an Xwayland window on a
// third; the whitelisted one never moves, and the focus ends where it was.
TEST_F(WaylandE2eTest, PressHidesTheOthersAndTheNextGivesEachBackAsItWas)
{
    std::string strKept = Start(Foot("kept foot"), "kept foot");
    CVelmora velmora = StartVelmora();
    EXPECT_EQ(Scan(velmora), "1");
    EXPECT_EQ(m_bus.Texts(velmora.pProgram->Pid(), "Whitelist"), std::vector<std::string>{"kept foot"});

    std::string strGtk3 = Start({"gtk3-demo"});
    std::string strFoot = Start(Foot("other foot"), "other foot");
    std::string strWeston = Start({"weston-terminal"});
    std::string strXterm = Start(Xterm("xwayland xterm"), "xwayland xterm");
    std::string strGtk4 = Start({"gtk4-demo"});
    std::vector<std::string> vecOthers = {strGtk3, strFoot, strWeston, strXterm, strGtk4};
    if (Abilities().bTiles) {
        ASSERT_TRUE(m_pView->Float(strWeston, 100, 120, 500, 300));
    }
    if (Abilities().bWorkspaces) {
        ASSERT_TRUE(m_pView->ToWorkspace(strXterm, "2"));
        ASSERT_TRUE(m_pView->ToWorkspace(strGtk4, "3"));
        ASSERT_TRUE(m_pView->ShowWorkspace("3"));
    }
    ASSERT_TRUE(m_pView->Fullscreen(strGtk4));
    ASSERT_TRUE(m_pView->ShowWorkspace("1"));
    ASSERT_TRUE(m_pView->Focus(strGtk3));
    ASSERT_TRUE(WaitFor([&] { return Focused() == strGtk3 && Get(strGtk4).bFullscreen; }))
        << "the focus is on " << Describe(Get(Focused()));
    std::vector<CViewWindow> vecBefore = Settled();
    if (Abilities().bHiddenStayInSwitcher) {
        for (const CViewWindow& window : vecBefore)
            EXPECT_TRUE(window.bInSwitcher && window.bInOverview) << Describe(window) << " is in neither before the press";
    }
    vecBefore.erase(std::remove_if(vecBefore.begin(), vecBefore.end(), [&](const CViewWindow& w) { return w.strId == velmora.strDialog; }),
                    vecBefore.end());

    Press(velmora);
    for (const std::string& strId : vecOthers)
        EXPECT_TRUE(WaitFor([&] { return IsHidden(strId); })) << Describe(Get(strId));
    EXPECT_FALSE(IsHidden(strKept));
    // What GNOME cannot do: a hidden window is only minimised, and Alt+Tab
    // and the overview still offer it, as they did before the press.
    if (Abilities().bHiddenStayInSwitcher) {
        for (const std::string& strId : vecOthers) {
            CViewWindow hidden = Get(strId);
            EXPECT_TRUE(hidden.bInSwitcher && hidden.bInOverview) << Describe(hidden);
        }
    }

    Press(velmora);
    ExpectAsBefore(vecBefore, "after the second press");
    EXPECT_TRUE(WaitFor([&] { return Focused() == strGtk3; })) << "the focus is on " << Describe(Get(Focused()));
    EXPECT_EQ(m_pView->CurrentWorkspace(), "1");
}

// velmora passes over its dialog by its handle wherever it stands: a window
// put above it (another program's floating or kept-above window, focused
// after it) is walked like any other. The press hides both, the dialog
// once; the next gives both back, the window above the dialog again and
// focused, as it was.
TEST_F(WaylandE2eTest, AWindowAboveTheDialogIsFlippedAndTheDialogOnce)
{
    if (!Abilities().bPutsAbove)
        GTEST_SKIP() << Abilities().pszName << "'s view puts no window above the dialog";
    Start(Foot("kept"), "kept");
    CVelmora velmora = StartVelmora();
    Scan(velmora);
    std::string strAbove = Start({"weston-terminal"});
    ASSERT_TRUE(m_pView->PutAbove(strAbove));
    ASSERT_TRUE(WaitFor([&] { return IsAbove(strAbove, velmora.strDialog); })) << "the window is not above the dialog";

    Press(velmora);
    // Its hide is the walk's last (it is the top window, and the walk goes
    // bottom up): once it is carried out, so is any second flip of the
    // dialog, and the settled tree shows it.
    ASSERT_TRUE(WaitFor([&] { return IsHidden(strAbove); })) << Describe(Get(strAbove));
    Settled();
    EXPECT_TRUE(IsHidden(velmora.strDialog)) << "the dialog was flipped twice";

    Press(velmora);
    // The front is given back after every show: once it is, the dialog has
    // had its flip.
    EXPECT_TRUE(WaitFor([&] { return Focused() == strAbove && IsAbove(strAbove, velmora.strDialog); })) << Describe(Get(strAbove)) << "\n"
                                                                                                        << Describe(Get(velmora.strDialog));
    Settled();
    EXPECT_FALSE(IsHidden(velmora.strDialog)) << "the dialog was flipped twice";
}

// A window the user minimised is on no screen: a press pair leaves it
// minimised, and gives the others back. (sway has no minimised state.)
TEST_F(WaylandE2eTest, AWindowMinimisedBeforeThePressStaysMinimised)
{
    if (!Abilities().bMinimises)
        GTEST_SKIP() << Abilities().pszName << " has no minimised state";
    Start(Foot("kept"), "kept");
    CVelmora velmora = StartVelmora();
    Scan(velmora);
    std::string strMinimised = Start({"weston-terminal"});
    std::string strOther = Start(Xterm("shown xterm"), "shown xterm");
    ASSERT_TRUE(m_pView->Minimise(strMinimised));
    ASSERT_TRUE(WaitFor([&] { return Get(strMinimised).bMinimised; }));
    Settled();
    std::vector<CViewWindow> vecBefore = {Get(strMinimised), Get(strOther)};

    Press(velmora);
    EXPECT_TRUE(WaitFor([&] { return IsHidden(strOther); }));
    Press(velmora);
    ExpectAsBefore(vecBefore, "after the second press");
    EXPECT_TRUE(Get(strMinimised).bMinimised);
}

// Alt+Q reaches velmora whichever window has the focus, an Xwayland one
// too, and a press with nothing scanned says so and changes nothing.
TEST_F(WaylandE2eTest, TheKeyReachesVelmoraFromAnXwaylandWindowAndBeforeAScanItSaysSo)
{
    std::string strXterm = Start(Xterm("focused xterm"), "focused xterm");
    CVelmora velmora = StartVelmora();
    ASSERT_TRUE(m_pView->Focus(strXterm));
    ASSERT_TRUE(WaitFor([&] { return Focused() == strXterm; })) << "the focus is on " << Describe(Get(Focused()));
    ASSERT_TRUE(m_pKeyboard->Type("alt+q"));
    EXPECT_TRUE(WaitFor([&] { return m_bus.Texts(velmora.pProgram->Pid(), "Messages") == std::vector<std::string>{"未扫描白名单"}; }));
    EXPECT_FALSE(IsHidden(strXterm));
    EXPECT_FALSE(IsHidden(velmora.strDialog));
}

// A window closed while hidden is forgotten; one opened meanwhile is on
// screen, and the next press hides it as it shows the rest.
TEST_F(WaylandE2eTest, AWindowClosedWhileHiddenIsForgottenAndOneOpenedMeanwhileIsFlippedToo)
{
    Start(Foot("kept"), "kept");
    CVelmora velmora = StartVelmora();
    Scan(velmora);
    std::string strClosed = Start(Foot("closed while hidden"), "closed while hidden");
    std::string strStays = Start({"weston-terminal"});
    Press(velmora);
    ASSERT_TRUE(WaitFor([&] { return IsHidden(strClosed) && IsHidden(strStays); }));

    m_vecPrograms.at(1).reset();   // the foot, ended
    ASSERT_TRUE(WaitFor([&] { return Get(strClosed).strId.empty(); }));
    std::string strOpened = Start(Foot("opened while hidden"), "opened while hidden");
    EXPECT_FALSE(IsHidden(strOpened));

    Press(velmora);
    EXPECT_TRUE(WaitFor([&] { return !IsHidden(strStays) && IsHidden(strOpened); })) << Describe(Get(strStays)) << "\n"
                                                                                     << Describe(Get(strOpened));
}

// Titles are what the whitelist knows: two windows of the same title go
// and come back together, each to its own place.
TEST_F(WaylandE2eTest, TwoWindowsOfTheSameTitleEachComeBackToTheirOwnPlace)
{
    Start(Foot("kept"), "kept");
    CVelmora velmora = StartVelmora();
    Scan(velmora);
    std::string strFirst = Start(Foot("same title"), "same title");
    std::string strBetween = Start({"weston-terminal"});
    std::string strSecond = Start(Foot("same title"), "same title");
    ASSERT_NE(strFirst, strSecond);
    Settled();
    std::vector<CViewWindow> vecBefore = {Get(strFirst), Get(strBetween), Get(strSecond)};

    Press(velmora);
    EXPECT_TRUE(WaitFor([&] { return IsHidden(strFirst) && IsHidden(strSecond) && IsHidden(strBetween); }));
    Press(velmora);
    ExpectAsBefore(vecBefore, "after the second press");
}

// The second copy's box is on screen before its dialog is; once it is
// closed the dialog comes up, and the first copy keeps the key.
TEST_F(WaylandE2eTest, ASecondCopyIsToldOfTheConflictAndTheFirstKeepsTheKey)
{
    Start(Foot("kept"), "kept");
    CVelmora first = StartVelmora();
    Scan(first);
    std::string strOther = Start(Foot("other"), "other");

    CProgram& second = LaunchVelmora();
    EXPECT_TRUE(WaitFor([&] { return m_bus.Texts(second.Pid(), "Messages") == std::vector<std::string>{"热键冲突"}; }))
        << second.ErrorOutput();
    std::string strBox;
    ASSERT_TRUE(WaitFor([&] {
        const CViewWindow* pBox = Find(second.Pid(), "velmora");   // captioned with the program's name
        strBox = pBox && !pBox->bHidden ? pBox->strId : "";
        return !strBox.empty();
    })) << "the box is not on screen";
    ASSERT_TRUE(m_pView->Close(strBox));
    ASSERT_TRUE(WaitFor([&] { return Find(second.Pid(), "Velmora") && m_bus.Texts(second.Pid(), "Messages").empty(); }));

    Press(first);
    EXPECT_TRUE(WaitFor([&] { return IsHidden(strOther); })) << "the first copy lost the key";
    Press(first);
    EXPECT_TRUE(WaitFor([&] { return !IsHidden(strOther); }));
    // The second copy bound nothing: a press of its own, with nothing
    // scanned, would have opened its box again. Both presses have been
    // handled by the first copy, after sway sent them to every client
    // subscribed.
    EXPECT_TRUE(m_bus.Texts(second.Pid(), "Messages").empty());
}

// velmora ended while windows are hidden: closed (the compositor's close
// request reaches its dialog, hidden as it is), asked to end (SIGTERM), or
// killed and started again.
enum class End
{
    Closed,
    Terminated,
    KilledAndStartedAgain
};

class WaylandEndTest : public WaylandE2eTest, public testing::WithParamInterface<End>
{
};

TEST_P(WaylandEndTest, VelmoraEndedWhileWindowsAreHiddenGivesThemBack)
{
    Start(Foot("kept"), "kept");
    CVelmora velmora = StartVelmora();
    Scan(velmora);
    std::string strTile = Start(Foot("hidden tile"), "hidden tile");
    std::string strFloating = Start({"weston-terminal"});
    if (Abilities().bTiles) {
        ASSERT_TRUE(m_pView->Float(strFloating, 200, 150, 400, 300));
    }
    Settled();
    std::vector<CViewWindow> vecBefore = {Get(strTile), Get(strFloating)};
    Press(velmora);
    ASSERT_TRUE(WaitFor([&] { return IsHidden(strTile) && IsHidden(strFloating); }));

    if (GetParam() != End::KilledAndStartedAgain) {
        if (GetParam() == End::Closed)
            ASSERT_TRUE(m_pView->Close(velmora.strDialog));
        else
            ::kill(velmora.pProgram->Pid(), SIGTERM);
        EXPECT_TRUE(WaitFor([&] { return velmora.pProgram->HasExited(); })) << "velmora did not end";
    } else {
        ::kill(velmora.pProgram->Pid(), SIGKILL);
        ASSERT_TRUE(WaitFor([&] { return velmora.pProgram->HasExited(); }));
        // KWin's script and GNOME's extension give them back themselves
        // once velmora's connection is gone; elsewhere the next velmora does.
        if (!IsMode("kwin") && !IsMode("gnome")) {
            EXPECT_TRUE(IsHidden(strTile)) << "nothing gave them back yet";
        }
        StartVelmora();
    }
    m_vecVelmoras.erase(m_vecVelmoras.begin());
    ExpectAsBefore(vecBefore, "once velmora ended");
}

std::string EndName(const testing::TestParamInfo<End>& param)
{
    const char* kNames[] = {"Closed", "Terminated", "KilledAndStartedAgain"};
    return kNames[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Ends, WaylandEndTest, testing::Values(End::Closed, End::Terminated, End::KilledAndStartedAgain), EndName);

}   // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PATH-TO-VELMORA PATH-TO-VIRTUAL-KEYBOARD PATH-TO-velmora_kwin_keys PATH-TO-velmora_gnome_keys\n",
                     argv[0]);
        return 2;
    }
    g_strVelmora = argv[1];
    g_strKeyboard = IsMode("kwin") ? argv[3] : IsMode("gnome") ? argv[4] : argv[2];
    return RUN_ALL_TESTS();
}
