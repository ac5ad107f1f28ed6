#include <gtest/gtest.h>

#include <algorithm>

#include "TestWindows.h"
#include "hiding/BossKey.h"
#include "hiding/Scan.h"
#include "hiding/Texts.h"
#include "hiding/WindowWalk.h"
#include "win32/ListViewWhitelist.h"
#include "win32/Win32Desktop.h"

using Titles = std::vector<std::string>;

namespace {

bool Contains(const Titles& vecTitles, const std::string& strTitle)
{
    return std::find(vecTitles.begin(), vecTitles.end(), strTitle) != vecTitles.end();
}

// Message boxes recorded instead of shown: nobody is there to close them.
class CRecordingDesktop : public CWin32Desktop
{
public:
    void ShowMessage(const char* pszText) override { m_vecBoxes.push_back(pszText); }
    Titles m_vecBoxes;
};

}   // namespace

class Win32Desktop : public testing::Test
{
protected:
    void SetUp() override
    {
        // Topmost keeps the dialog above ordinary windows, as the walk leaves out the window at
        // the very top.
        m_hDialog = CreateTestWindow("Velmora under test", true, nullptr, WS_EX_TOPMOST);
        m_hList = CreateReportList(m_hDialog);
    }
    void TearDown() override
    {
        // Owners are destroyed before the windows they own, which go with them. The later call for
        // an owned window then merely fails.
        for (HWND hWnd : m_vecOwn)
            ::DestroyWindow(hWnd);
        ::DestroyWindow(m_hDialog);
        PumpMessages();
    }

    HWND Own(const std::string& strTitle, bool bVisible = true, HWND hOwner = nullptr)
    {
        m_vecOwn.push_back(CreateTestWindow(strTitle, bVisible, hOwner));
        return m_vecOwn.back();
    }

    Titles WalkTitles()
    {
        Titles vecTitles;
        WalkTitledWindows(m_desktop, COwnWindows(m_desktop, FromHwnd(m_hDialog)),
                          [&](WindowHandle, const std::string& s, ThreadId) { vecTitles.push_back(s); });
        return vecTitles;
    }

    int Scan(CListViewWhitelist& whitelist) { return ScanWhitelist(m_desktop, whitelist, FromHwnd(m_hDialog)); }

    void Press()
    {
        // The wrapper lasts for one press, so whatever the next press needs must be kept
        // elsewhere, as in m_bossKey or the list control.
        CListViewWhitelist whitelist(m_hList);
        m_bossKey.OnHotKey(m_desktop, whitelist, FromHwnd(m_hDialog));
        PumpMessages();
    }

    CRecordingDesktop m_desktop;
    CBossKey m_bossKey;
    HWND m_hDialog = nullptr;
    HWND m_hList = nullptr;
    std::vector<HWND> m_vecOwn;
};

// The dialog's thread's windows are Velmora's own, wherever they stand; the
// dialog is not on top here.
TEST_F(Win32Desktop, WalkVisitsEveryTitledWindowButVelmorasOwn)
{
    HWND hOwner = Own("Owner");
    Own("Owned", true, hOwner);
    Own("Hidden own", false);
    Own("");
    CWindowHost host({"Other program", "-Other program hidden"});
    ::SetWindowPos(m_hDialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(m_hDialog, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    Titles vecTitles = WalkTitles();
    for (const char* pszTitle : {"Other program", "Other program hidden"})
        EXPECT_TRUE(Contains(vecTitles, pszTitle)) << pszTitle;
    for (const char* pszTitle : {"Owner", "Owned", "Hidden own", "Velmora under test", ""})
        EXPECT_FALSE(Contains(vecTitles, pszTitle)) << pszTitle;
}

TEST_F(Win32Desktop, ReadsWholeTitlesOfAnyLength)
{
    // 255, 256 and 257 lie around a likely buffer size. With length 1 the title is just "A".
    for (std::size_t nLength : {1u, 255u, 256u, 257u, 4096u, 65535u}) {
        std::string strTitle(nLength, 'x');
        strTitle[0] = 'A';
        HWND hWnd = Own(strTitle);
        std::string strRead;
        m_desktop.GetTitle(FromHwnd(hWnd), strRead);
        EXPECT_EQ(strRead, strTitle) << nLength;
    }
    // This title belongs to another process and has characters outside ASCII at both ends, so a
    // cut or a wrong conversion shows.
    std::string strChinese = "记事本 " + std::string(300, 'y') + "记";
    CWindowHost host({strChinese});
    std::string strRead;
    m_desktop.GetTitle(FromHwnd(host.Window(0)), strRead);
    EXPECT_EQ(strRead, strChinese);
}

TEST_F(Win32Desktop, ScanFillsARealListInReverseWalkOrder)
{
    Own("Own, not scanned");
    CWindowHost host({"Scanned 1", "-Scanned 2"});
    CListViewWhitelist whitelist(m_hList);
    Titles vecWalk = WalkTitles();
    int nAdded = Scan(whitelist);
    ASSERT_EQ(nAdded, static_cast<int>(vecWalk.size()));
    Titles vecItems = ListItemTexts(m_hList);
    EXPECT_EQ(vecItems, Titles(vecWalk.rbegin(), vecWalk.rend()));
    EXPECT_TRUE(Contains(vecItems, "Scanned 1"));
    EXPECT_TRUE(Contains(vecItems, "Scanned 2"));
    EXPECT_FALSE(Contains(vecItems, "Own, not scanned"));

    EXPECT_EQ(Scan(whitelist), nAdded);
    EXPECT_EQ(whitelist.GetCount(), 2 * nAdded);
}

TEST_F(Win32Desktop, TwoPressesHideAndShowAndGiveEverythingBack)
{
    CWindowHost safe({"Safe"});
    HWND hSafe = safe.Window(0);
    CListViewWhitelist whitelist(m_hList);
    Scan(whitelist);
    CWindowHost later({"Opened later", "-Hidden later", "SAFE"});
    HWND hShown = later.Window(0);
    HWND hHidden = later.Window(1);
    HWND hSameTitle = later.Window(2);
    CWindowHost host({"Their window", "-Their hidden window"});
    HWND hOwn = Own("Own window");

    // A hidden window that no press hid stays hidden through both; the
    // dialog's thread's other windows are left alone.
    Press();
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(hShown) && !::IsWindowVisible(host.Window(0)); }));
    EXPECT_TRUE(::IsWindowVisible(hOwn));
    EXPECT_FALSE(::IsWindowVisible(m_hDialog));
    EXPECT_FALSE(::IsWindowVisible(hShown));
    EXPECT_FALSE(::IsWindowVisible(hHidden));
    EXPECT_FALSE(::IsWindowVisible(host.Window(0)));
    EXPECT_FALSE(::IsWindowVisible(host.Window(1)));
    EXPECT_TRUE(::IsWindowVisible(hSafe));
    EXPECT_TRUE(::IsWindowVisible(hSameTitle));

    Press();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(hShown) && ::IsWindowVisible(host.Window(0)); }));
    EXPECT_TRUE(::IsWindowVisible(hOwn));
    EXPECT_TRUE(::IsWindowVisible(m_hDialog));
    EXPECT_TRUE(::IsWindowVisible(hShown));
    EXPECT_FALSE(::IsWindowVisible(hHidden));
    EXPECT_TRUE(::IsWindowVisible(host.Window(0)));
    EXPECT_FALSE(::IsWindowVisible(host.Window(1)));
    EXPECT_TRUE(::IsWindowVisible(hSafe));
}

// The frozen program stays frozen far longer than a press takes: if the
// press waited on it, the program would be answering again once it ended.
TEST_F(Win32Desktop, AFrozenProgramDoesNotHoldThePressUp)
{
    CListViewWhitelist whitelist(m_hList);
    Scan(whitelist);
    CWindowHost mine({"Mine"});
    HWND hMine = mine.Window(0);
    CWindowHost frozen({"Frozen shown", "-Frozen hidden"});
    CWindowHost alive({"Alive"});
    const DWORD kFrozenMs = 8000;
    frozen.Freeze(kFrozenMs);
    ASSERT_TRUE(frozen.WaitUntilFrozen());

    Press();
    EXPECT_FALSE(m_desktop.IsThreadAnswering(FromHwnd(frozen.Window(0)))) << "the press waited on the frozen program";
    EXPECT_FALSE(::IsWindowVisible(hMine));
    EXPECT_FALSE(::IsWindowVisible(alive.Window(0)));

    // Once it answers again it carries out what it was asked for, and was
    // asked nothing of the window it hid itself.
    ASSERT_TRUE(frozen.WaitUntilHandled(kFrozenMs + 10000));
    PumpMessages();
    EXPECT_FALSE(::IsWindowVisible(frozen.Window(0)));
    EXPECT_FALSE(::IsWindowVisible(frozen.Window(1)));

    Press();
    EXPECT_TRUE(::IsWindowVisible(hMine));
    EXPECT_TRUE(::IsWindowVisible(alive.Window(0)));
    EXPECT_TRUE(::IsWindowVisible(frozen.Window(0)));
    EXPECT_FALSE(::IsWindowVisible(frozen.Window(1)));
}

// Two presses while it is frozen: it must end as the second one asked, which
// is where it started, so the check waits until it has handled everything
// the presses sent it rather than for the state itself.
TEST_F(Win32Desktop, AFrozenProgramEndsWithTheLastPress)
{
    CListViewWhitelist whitelist(m_hList);
    Scan(whitelist);
    CWindowHost frozen({"Frozen twice shown", "-Frozen twice hidden"});
    const DWORD kFrozenMs = 3000;
    frozen.Freeze(kFrozenMs);
    ASSERT_TRUE(frozen.WaitUntilFrozen());
    Press();
    Press();
    ASSERT_TRUE(frozen.WaitUntilHandled(kFrozenMs + 10000));
    PumpMessages();
    EXPECT_TRUE(::IsWindowVisible(frozen.Window(0)));
    EXPECT_FALSE(::IsWindowVisible(frozen.Window(1)));
}

TEST_F(Win32Desktop, RegistersAltQAndReportsAConflict)
{
    ASSERT_EQ(m_bossKey.OnCreate(m_desktop, FromHwnd(m_hDialog), 0), 0);
    EXPECT_TRUE(m_desktop.m_vecBoxes.empty());
    // A hot key belongs to one window in the whole session, so a second window and a second
    // CBossKey are enough to cause the conflict.
    HWND hSecond = Own("Second copy");
    CBossKey second;
    // The conflict is reported in a message box, but creation still succeeds with 0.
    EXPECT_EQ(second.OnCreate(m_desktop, FromHwnd(hSecond), 0), 0);
    EXPECT_EQ(m_desktop.m_vecBoxes, Titles{kTextHotkeyConflict});
    ::UnregisterHotKey(m_hDialog, kBossKeyId);
}

// The mark is a window property on another program's window: set and taken
// away from here, and there for whoever reads it after, whole: the hider,
// the place (from the top, beyond any Z-order a walk lists too) and the
// focus.
TEST_F(Win32Desktop, MarksAnotherProgramsWindowAndTakesTheMarkAway)
{
    CWindowHost host({"Marked window"});
    WindowHandle hWnd = FromHwnd(host.Window(0));
    const struct
    {
        std::uint32_t nRank;
        bool bFront;
    } aCases[] = {{0, false}, {1, true}, {7, false}, {static_cast<std::uint32_t>(kMaxTopLevelWindows + 1), true}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nRank);
        CHiddenMark mark;
        ASSERT_FALSE(m_desktop.GetHiddenMark(hWnd, mark));
        CHiddenMark set;
        set.nRank = c.nRank;
        set.bFront = c.bFront;
        ASSERT_TRUE(m_desktop.SetHiddenMark(hWnd, set));
        ASSERT_TRUE(m_desktop.GetHiddenMark(hWnd, mark));
        EXPECT_EQ(mark.hider.nProcessId, ::GetCurrentProcessId());
        EXPECT_NE(mark.hider.nStartTime, 0u);
        EXPECT_EQ(mark.nRank, c.nRank);
        EXPECT_EQ(mark.bFront, c.bFront);
        EXPECT_TRUE(m_desktop.IsHiderAlive(mark.hider));
        m_desktop.ClearHiddenMark(hWnd);
        EXPECT_FALSE(m_desktop.GetHiddenMark(hWnd, mark));
    }
}

// The order read in one go is the order a walk down it reads, windows of
// this program and another's, after a few of them changed places.
TEST_F(Win32Desktop, ReadsTheWholeOrderInOneGoAsAWalkDownItDoes)
{
    Own("Own bottom");
    CWindowHost host({"Other 1", "Other 2", "-Other hidden", "Other 3"});
    Own("Own top");
    ::SetWindowPos(host.Window(0), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(host.Window(3), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::vector<WindowHandle> vecWalked;
    for (WindowHandle hWnd = m_desktop.GetTopWindow(m_desktop.GetDesktopWindow()); hWnd; hWnd = m_desktop.GetWindowBelow(hWnd))
        vecWalked.push_back(hWnd);
    std::vector<WindowHandle> vecRead;
    ASSERT_TRUE(m_desktop.GetZOrder(vecRead));
    EXPECT_EQ(vecRead, vecWalked);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(std::find(vecRead.begin(), vecRead.end(), FromHwnd(host.Window(i))), vecRead.end()) << i;
    EXPECT_EQ(ListTopLevelWindows(m_desktop), vecRead);
}

// Alive is the process of that id that started at that time: not one that
// has ended, nor another that got its id (its start time differs).
TEST_F(Win32Desktop, AHiderIsAliveWhileItsProcessRuns)
{
    CHiddenMark mark;
    m_desktop.SetHiddenMark(FromHwnd(m_hDialog), mark);
    ASSERT_TRUE(m_desktop.GetHiddenMark(FromHwnd(m_hDialog), mark));
    m_desktop.ClearHiddenMark(FromHwnd(m_hDialog));
    CHider self = mark.hider;
    CHider reused = self;
    reused.nStartTime -= 10000000;   // a second earlier
    EXPECT_FALSE(m_desktop.IsHiderAlive(reused));

    CHider ended;
    {
        CWindowHost host({"Ending program"});
        ended.nProcessId = 0;
        ::GetWindowThreadProcessId(host.Window(0), reinterpret_cast<DWORD*>(&ended.nProcessId));
        HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, ended.nProcessId);
        ASSERT_TRUE(hProcess);
        FILETIME ftCreation, ftExit, ftKernel, ftUser;
        ASSERT_TRUE(::GetProcessTimes(hProcess, &ftCreation, &ftExit, &ftKernel, &ftUser));
        ::CloseHandle(hProcess);
        ended.nStartTime = (static_cast<std::uint64_t>(ftCreation.dwHighDateTime) << 32) | ftCreation.dwLowDateTime;
        EXPECT_TRUE(m_desktop.IsHiderAlive(ended));
    }
    EXPECT_FALSE(m_desktop.IsHiderAlive(ended));
}
