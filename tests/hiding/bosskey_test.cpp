#include "HidingTest.h"

#include "hiding/Texts.h"

using Titles = std::vector<std::string>;

using BossKeyRegistration = HidingTest;

TEST_P(BossKeyRegistration, RegistersAltQForTheDialog)
{
    CreateDialogWindow();
    EXPECT_EQ(m_bossKey.OnCreate(m_desktop, m_hDialog, 0), 0);
    EXPECT_TRUE(m_desktop.IsHotKeyHeldBy(m_hDialog, kModAlt, 0x51));
    EXPECT_EQ(m_desktop.MessageBoxes(), Titles{});
}

TEST_P(BossKeyRegistration, RefusedShowsTheConflictOnceAndCreationGoesOn)
{
    CreateDialogWindow();
    m_desktop.HoldHotKey(kModAlt, 0x51);
    EXPECT_EQ(m_bossKey.OnCreate(m_desktop, m_hDialog, 0), 0);
    EXPECT_EQ(m_desktop.MessageBoxes(), Titles{kTextHotkeyConflict});
}

TEST_P(BossKeyRegistration, FailedDefaultCreationRegistersNothing)
{
    CreateDialogWindow();
    EXPECT_EQ(m_bossKey.OnCreate(m_desktop, m_hDialog, -1), -1);
    EXPECT_FALSE(m_desktop.IsHotKeyHeldBy(m_hDialog, kModAlt, 0x51));
    EXPECT_EQ(m_desktop.MessageBoxes(), Titles{});
}

VELMORA_ON_BOTH_PLATFORMS(BossKeyRegistration);

class BossKey : public HidingTest
{
protected:
    // A desktop of other programs' windows under the topmost dialog, with
    // the whitelist scanned from the first of them.
    void SetUpDesktop()
    {
        m_hSafe = m_desktop.Create("Safe", 2);
        CreateDialogWindow();
        ASSERT_EQ(Scan(), 1);
        m_hUntitled = m_desktop.Create("", 3);
        m_hHidden = m_desktop.Create("Hidden", 3, false);
        m_hPlain = m_desktop.Create("Plain", 4);
        m_hSameAsSafe = m_desktop.Create("SAFE", 4);
        m_desktop.ClearFlips();
    }

    WindowHandle m_hSafe = 0, m_hUntitled = 0, m_hHidden = 0, m_hPlain = 0, m_hSameAsSafe = 0;
};

TEST_P(BossKey, EmptyWhitelistSaysSoAndChangesNothing)
{
    CreateDialogWindow();
    WindowHandle hWnd = m_desktop.Create("Plain", 2);
    Press();
    EXPECT_EQ(m_desktop.MessageBoxes(), Titles{kTextNotScanned});
    EXPECT_TRUE(m_desktop.Flips().empty());
    EXPECT_TRUE(m_desktop.IsVisible(m_hDialog));
    EXPECT_TRUE(m_desktop.IsVisible(hWnd));
}

// The box's own loop delivers further presses while it is open; they must not
// stack more boxes.
TEST_P(BossKey, PressesWhileTheEmptyWhitelistBoxIsOpenShowNoSecondBox)
{
    CreateDialogWindow();
    m_desktop.Create("Plain", 2);
    int nNested = 0;
    m_desktop.m_fnWhileMessageBox = [&] {
        for (; nNested < 1000; ++nNested)
            Press();
    };
    Press();
    EXPECT_EQ(nNested, 1000);
    EXPECT_EQ(m_desktop.MessageBoxes(), Titles{kTextNotScanned});
    EXPECT_TRUE(m_desktop.Flips().empty());

    m_desktop.m_fnWhileMessageBox = nullptr;
    Press();
    EXPECT_EQ(m_desktop.MessageBoxes(), (Titles{kTextNotScanned, kTextNotScanned}));
}

TEST_P(BossKey, FlipsWhatIsNotWhitelistedAndLeavesTheRest)
{
    SetUpDesktop();
    Press();
    EXPECT_FALSE(m_desktop.IsVisible(m_hDialog));
    EXPECT_FALSE(m_desktop.IsVisible(m_hPlain));
    EXPECT_FALSE(m_desktop.IsVisible(m_hHidden));
    EXPECT_TRUE(m_desktop.IsVisible(m_hSafe));
    EXPECT_TRUE(m_desktop.IsVisible(m_hSameAsSafe));
    EXPECT_TRUE(m_desktop.IsVisible(m_hUntitled));
    EXPECT_EQ(FlipsOf(m_hSafe) + FlipsOf(m_hSameAsSafe) + FlipsOf(m_hUntitled) + FlipsOf(m_hHidden), 0);
    EXPECT_EQ(FlipsOf(m_hPlain), 1);
    EXPECT_EQ(m_desktop.MessageBoxes(), Titles{});
}

TEST_P(BossKey, TwoPressesGiveEveryWindowItsVisibilityBack)
{
    SetUpDesktop();
    for (int i = 0; i < 30; ++i)
        m_desktop.Create("Many " + std::to_string(i), 5 + i % 4, i % 3 != 0);
    std::map<WindowHandle, bool> mapBefore;
    for (WindowHandle hWnd : m_desktop.ZOrder())
        mapBefore[hWnd] = m_desktop.IsVisible(hWnd);

    Press();
    for (const auto& entry : mapBefore) {
        std::string strTitle;
        m_desktop.GetTitle(entry.first, strTitle);
        bool bFlipped = entry.first == m_hDialog || (entry.second && !strTitle.empty() && m_whitelist.FindTitle(strTitle.c_str()) == -1);
        EXPECT_EQ(FlipsOf(entry.first), bFlipped ? 1 : 0) << strTitle;
        EXPECT_EQ(m_desktop.IsVisible(entry.first), entry.second != bFlipped) << strTitle;
    }
    Press();
    for (const auto& entry : mapBefore)
        EXPECT_EQ(m_desktop.IsVisible(entry.first), entry.second);
}

// Showing a window raises it to the top: a walk that went on from its new
// place would come back to it, and never end with many hidden windows.
TEST_P(BossKey, APressOverManyHiddenWindowsShowsEachOnce)
{
    SetUpDesktop();
    std::vector<WindowHandle> vecMany;
    for (int i = 0; i < 500; ++i)
        vecMany.push_back(m_desktop.Create("Many " + std::to_string(i), 2 + i % 7));
    Press();
    Press();
    for (WindowHandle hWnd : vecMany) {
        EXPECT_TRUE(m_desktop.IsVisible(hWnd));
        EXPECT_EQ(FlipsOf(hWnd), 2);
    }
}

// The user kept working in a whitelisted window while the others were
// hidden: it keeps the focus, which the dialog's own show takes.
TEST_P(BossKey, AWindowInFrontThatNoPressHidKeepsTheFocus)
{
    SetUpDesktop();
    m_desktop.BringToFront(m_hSafe);
    Press();
    ASSERT_EQ(m_desktop.GetActive(), m_hSafe);
    Press();
    EXPECT_TRUE(m_desktop.IsVisible(m_hPlain));
    EXPECT_EQ(m_desktop.GetActive(), m_hSafe);
}

// The X11 desktop asks the order of a show only after the press, once the
// window manager has taken the windows on, and gives it up when the next
// press hides a window (a flood of presses). That press finds the windows
// where their programs' shows left them, side by side; it takes them for
// where the show asked them to be, or the pair after would give that order
// back.
TEST_P(BossKey, APairBeforeTheLastShowsOrderIsBroughtAboutKeepsTheOrderAsked)
{
    m_desktop.DeferRestacks();
    m_whitelist.InsertAtFront("Safe");
    CreateDialogWindow();
    WindowHandle hLow = m_desktop.Create("Low", 3);
    WindowHandle hMiddle = m_desktop.Create("Middle", 2);
    WindowHandle hHigh = m_desktop.Create("High", 2);
    auto fnOrder = [&] {
        std::vector<WindowHandle> vecOrder;
        for (WindowHandle hWnd : m_desktop.ZOrder())
            if (hWnd == hLow || hWnd == hMiddle || hWnd == hHigh)
                vecOrder.push_back(hWnd);
        return vecOrder;
    };
    const std::vector<WindowHandle> vecBefore = {hHigh, hMiddle, hLow};
    ASSERT_EQ(fnOrder(), vecBefore);

    Press();
    Press();
    ASSERT_TRUE(m_desktop.IsRestackPending());
    ASSERT_NE(fnOrder(), vecBefore) << "the programs' shows came out in the order asked: the case shows nothing";
    Press();
    Press();
    m_desktop.FinishRestack();
    EXPECT_EQ(fnOrder(), vecBefore);
    EXPECT_EQ(m_desktop.GetActive(), hHigh);
}

TEST_P(BossKey, MatchesByTheTitleAtThePress)
{
    SetUpDesktop();
    m_desktop.SetTitle(m_hSafe, "Safe no longer");
    m_desktop.SetTitle(m_hPlain, "safe");
    Press();
    EXPECT_FALSE(m_desktop.IsVisible(m_hSafe));
    EXPECT_TRUE(m_desktop.IsVisible(m_hPlain));
}

TEST_P(BossKey, FlipsFromWhatOthersChangedBetweenPresses)
{
    SetUpDesktop();
    Press();
    m_desktop.SetVisible(m_hPlain, true);
    Press();
    EXPECT_FALSE(m_desktop.IsVisible(m_hPlain));
}

// One program that has stopped answering must not hold the press up: it is
// found out by carrying out none of its flips, not asked, and the press is
// over one time limit after the others are done.
TEST_P(BossKey, AFrozenProgramIsNotAskedAndNotWaitedForPastTheLimit)
{
    SetUpDesktop();
    const ThreadId kFrozen = 9;
    std::vector<WindowHandle> vecFrozen;
    for (int i = 0; i < 3; ++i)
        vecFrozen.push_back(m_desktop.Create("Frozen " + std::to_string(i), kFrozen, i != 0));
    const ThreadId kFrozenHidden = 10;
    m_desktop.Create("Frozen, hidden", kFrozenHidden, false);
    m_desktop.Freeze(kFrozen);
    m_desktop.Freeze(kFrozenHidden);

    unsigned nStart = m_desktop.Now();
    Press();
    EXPECT_LE(m_desktop.Now() - nStart, kAnswerTimeoutMs + 2);
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);
    for (ThreadId thread : {kFrozen, kFrozenHidden, CSimDesktop::kDialogThread})
        EXPECT_EQ(m_desktop.AnswerQuestions(thread), 0) << "thread " << thread;
    EXPECT_FALSE(m_desktop.IsVisible(m_hPlain));
    EXPECT_EQ(FlipsOf(vecFrozen[0]), 0);
    EXPECT_EQ(FlipsOf(vecFrozen[1]), 1);
    EXPECT_EQ(FlipsOf(vecFrozen[2]), 1);

    m_desktop.Thaw(kFrozen);
    for (WindowHandle hWnd : vecFrozen)
        EXPECT_FALSE(m_desktop.IsVisible(hWnd));
}

// A program that stops answering half way through its flips: those it
// carried out count as done, the rest as asked of a frozen program, and the
// press after shows every one of them once it catches up. The others are
// restacked without it.
TEST_P(BossKey, AProgramThatStopsHalfWayIsRememberedFromWhereItStopped)
{
    SetUpDesktop();
    const ThreadId kStopping = 9;
    std::vector<WindowHandle> vecStopping;
    for (int i = 0; i < 4; ++i)
        vecStopping.push_back(m_desktop.Create("Stopping " + std::to_string(i), kStopping));
    // Posted bottom up, the first in the order they were made; after that
    // one the program stops.
    m_desktop.m_fnOnWait = [&] { m_desktop.m_fnOnWait = [&] { m_desktop.Freeze(kStopping); }; };
    Press();
    m_desktop.m_fnOnWait = nullptr;
    EXPECT_FALSE(m_desktop.IsVisible(m_hPlain));
    std::vector<bool> vecVisible;
    for (WindowHandle hWnd : vecStopping)
        vecVisible.push_back(m_desktop.IsVisible(hWnd));
    EXPECT_EQ(vecVisible, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(m_desktop.AnswerQuestions(kStopping), 0);

    Press();   // still frozen: every one of them is shown from what it was asked
    EXPECT_TRUE(m_desktop.IsVisible(m_hPlain));
    m_desktop.Thaw(kStopping);
    for (WindowHandle hWnd : vecStopping)
        EXPECT_TRUE(m_desktop.IsVisible(hWnd));
    Press();
    for (WindowHandle hWnd : vecStopping)
        EXPECT_FALSE(m_desktop.IsVisible(hWnd));
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);
}

// Until a frozen program catches up, its windows still show their old state:
// the next press must flip from what the last one asked for.
TEST_P(BossKey, AFrozenProgramEndsWithTheLastPress)
{
    SetUpDesktop();
    const ThreadId kFrozen = 9;
    WindowHandle hShown = m_desktop.Create("Frozen shown", kFrozen);
    m_desktop.Freeze(kFrozen);

    Press();
    Press();
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);
    EXPECT_EQ(FlipsOf(hShown), 2);
    m_desktop.Thaw(kFrozen);
    EXPECT_TRUE(m_desktop.IsVisible(hShown));

    // Answering again, it is flipped as any other from then on.
    Press();
    EXPECT_FALSE(m_desktop.IsVisible(hShown));
    Press();
    EXPECT_TRUE(m_desktop.IsVisible(hShown));
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);
}

// Hidden by a press while frozen, a window is owed to the next press whether
// or not its program has caught up by then, until it is closed.
TEST_P(BossKey, AWindowHiddenWhileItsProgramWasFrozenIsOwedUntilClosed)
{
    SetUpDesktop();
    const ThreadId kFrozen = 9;
    WindowHandle hKept = m_desktop.Create("Frozen kept", kFrozen);
    WindowHandle hClosed = m_desktop.Create("Frozen closed", kFrozen);
    m_desktop.Freeze(kFrozen);
    Press();
    m_desktop.Destroy(hClosed);
    m_desktop.Thaw(kFrozen);
    EXPECT_FALSE(m_desktop.IsVisible(hKept));
    Press();
    EXPECT_TRUE(m_desktop.IsVisible(hKept));
    EXPECT_EQ(FlipsOf(hClosed), 1);
    EXPECT_TRUE(m_desktop.IsVisible(m_hPlain));
}

VELMORA_ON_BOTH_PLATFORMS(BossKey);

// What one window is through presses and what its program and others do
// between them: a press shows only what a press hid.
enum class ShowOp
{
    Press,
    OwnShow,
    OwnHide,
    ReusedForHidden,
    ReusedForVisible
};

struct ShowCase
{
    const char* pszName;
    bool bVisibleAtStart;
    std::vector<ShowOp> vecOps;
    std::vector<bool> vecVisibleAfterPresses;
};

void PrintTo(const ShowCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

using WhatAPressShows = HidingCaseTest<ShowCase>;

TEST_P(WhatAPressShows, OnlyWhatAPressHid)
{
    const ShowCase& c = Row();
    m_whitelist.InsertAtFront("Safe");
    CreateDialogWindow();
    WindowHandle hWnd = m_desktop.Create("Followed", 2, c.bVisibleAtStart);

    std::vector<bool> vecVisible;
    for (ShowOp op : c.vecOps) {
        switch (op) {
        case ShowOp::Press:
            Press();
            vecVisible.push_back(m_desktop.IsVisible(hWnd));
            break;
        case ShowOp::OwnShow:
            m_desktop.SetVisible(hWnd, true);
            break;
        case ShowOp::OwnHide:
            m_desktop.SetVisible(hWnd, false);
            break;
        case ShowOp::ReusedForHidden:
        case ShowOp::ReusedForVisible: {
            m_desktop.Destroy(hWnd);
            SimWindowSpec spec;
            spec.strTitle = "Followed";
            spec.thread = 3;
            spec.bVisible = op == ShowOp::ReusedForVisible;
            spec.hReuse = hWnd;
            ASSERT_EQ(m_desktop.Create(spec), hWnd);
            break;
        }
        }
    }
    EXPECT_EQ(vecVisible, c.vecVisibleAfterPresses);
}

const ShowOp P = ShowOp::Press;

INSTANTIATE_TEST_SUITE_P(
    Cases, WhatAPressShows,
    testing::Combine(
        testing::Values(SimPlatform::Windows, SimPlatform::Wine, SimPlatform::X11),
        testing::Values(ShowCase{"HiddenByItsProgram", false, {P, P, P}, {false, false, false}},
                        ShowCase{"HiddenByAPress", true, {P, P, P}, {false, true, false}},
                        ShowCase{"ShownByItsProgramMeanwhile", true, {P, ShowOp::OwnShow, P, P}, {false, false, true}},
                        ShowCase{"PutAwayByItsProgramOnceBack", true, {P, P, ShowOp::OwnHide, P, P}, {false, true, false, false}},
                        ShowCase{"HandleReusedForAHiddenWindow", true, {P, ShowOp::ReusedForHidden, P, P}, {false, false, false}},
                        ShowCase{"HandleReusedForAVisibleWindow", true, {P, ShowOp::ReusedForVisible, P, P}, {false, false, true}})),
    [](const testing::TestParamInfo<std::tuple<SimPlatform, ShowCase>>& param) {
        return std::string(SimPlatformName(std::get<0>(param.param))) + "_" + std::get<1>(param.param).pszName;
    });

// A press pair gives each window back the state it had, on every platform;
// none is activated on its own, and the window that was in front is again.
using WhatAPairGivesBack = HidingCaseTest<SimSize>;

TEST_P(WhatAPairGivesBack, TheStateAndTheFront)
{
    SimSize size = Row();
    m_whitelist.InsertAtFront("Safe");
    CreateDialogWindow();
    WindowHandle hFront = m_desktop.Create("In front", 3);
    SimWindowSpec spec;
    spec.strTitle = "Sized";
    spec.thread = 2;
    spec.size = size;
    WindowHandle hSized = m_desktop.Create(spec);
    m_desktop.BringToFront(hFront);
    Press();
    ASSERT_FALSE(m_desktop.IsVisible(hSized));
    Press();
    EXPECT_TRUE(m_desktop.IsVisible(hSized));
    EXPECT_EQ(m_desktop.GetSize(hSized), size);
    EXPECT_EQ(m_desktop.GetActive(), hFront);
    for (const SimFlip& flip : m_desktop.Flips())
        EXPECT_EQ(flip.nCmdShow, flip.hWnd == m_hDialog || flip.nCmdShow == kSwHide ? flip.nCmdShow : kSwShowNa);
}

INSTANTIATE_TEST_SUITE_P(Cases, WhatAPairGivesBack,
                         testing::Combine(testing::Values(SimPlatform::Windows, SimPlatform::Wine, SimPlatform::X11),
                                          testing::Values(SimSize::Normal, SimSize::Minimised, SimSize::Maximised)),
                         [](const testing::TestParamInfo<std::tuple<SimPlatform, SimSize>>& param) {
                             SimSize size = std::get<1>(param.param);
                             return std::string(SimPlatformName(std::get<0>(param.param))) + "_" +
                                 (size == SimSize::Normal          ? "Normal"
                                      : size == SimSize::Minimised ? "Minimised"
                                                                   : "Maximised");
                         });

// What stands above the dialog as a press comes, and whether its caption was
// scanned: the dialog is flipped once a press wherever it stands, and a
// window above it is flipped like any other. On Windows a tooltip hidden at
// the top of the topmost band stays there, and another program's
// always-on-top window made after the dialog stands above it; Wine raises
// the dialog as it hides it, which hid a walk that went by places.
enum class Above
{
    Nothing,
    HiddenTooltip,
    OthersTopmost,
    OthersNormal
};

struct DialogCase
{
    const char* pszName;
    Above above;
    bool bCaptionWhitelisted;
};

void PrintTo(const DialogCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

using BossKeyDialog = HidingCaseTest<DialogCase>;

TEST_P(BossKeyDialog, FlipsTheDialogOnceAndWhatStandsAboveItLikeAnyOther)
{
    const DialogCase& c = Row();
    m_whitelist.InsertAtFront("Something else");
    if (c.bCaptionWhitelisted)
        m_whitelist.InsertAtFront("velmora");
    WindowHandle hOther = m_desktop.Create("Other", 2);
    CreateDialogWindow(c.above != Above::OthersNormal);
    SimWindowSpec spec;
    spec.strTitle = c.above == Above::HiddenTooltip ? "" : "Above";
    spec.thread = 3;
    spec.bTopmost = c.above != Above::OthersNormal;
    spec.bVisible = c.above != Above::HiddenTooltip;
    WindowHandle hAbove = c.above == Above::Nothing ? 0 : m_desktop.Create(spec);
    if (hAbove) {
        ASSERT_EQ(m_desktop.ZOrder().front(), hAbove);
    }
    bool bAboveFlipped = hAbove && spec.bVisible;

    for (int nPress = 1; nPress <= 2; ++nPress) {
        m_desktop.ClearFlips();
        Press();
        bool bShown = nPress == 2;
        EXPECT_EQ(FlipsOf(m_hDialog), 1) << "press " << nPress;
        EXPECT_EQ(m_desktop.IsVisible(m_hDialog), bShown) << "press " << nPress;
        EXPECT_EQ(m_desktop.IsVisible(hOther), bShown) << "press " << nPress;
        EXPECT_EQ(hAbove ? FlipsOf(hAbove) : 0, bAboveFlipped ? 1 : 0) << "press " << nPress;
        if (bAboveFlipped) {
            EXPECT_EQ(m_desktop.IsVisible(hAbove), bShown) << "press " << nPress;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BossKeyDialog,
    testing::Combine(testing::Values(SimPlatform::Windows, SimPlatform::Wine),
                     testing::Values(DialogCase{"OnTop", Above::Nothing, false}, DialogCase{"OnTopWhitelisted", Above::Nothing, true},
                                     DialogCase{"BelowAHiddenTooltip", Above::HiddenTooltip, false},
                                     DialogCase{"BelowAHiddenTooltipWhitelisted", Above::HiddenTooltip, true},
                                     DialogCase{"BelowAnotherProgramsTopmostWindow", Above::OthersTopmost, false},
                                     DialogCase{"BelowAnotherProgramsTopmostWindowWhitelisted", Above::OthersTopmost, true},
                                     DialogCase{"NotTopmostBelowAWindow", Above::OthersNormal, false})),
    [](const testing::TestParamInfo<std::tuple<SimPlatform, DialogCase>>& param) {
        return std::string(SimPlatformName(std::get<0>(param.param))) + "_" + std::get<1>(param.param).pszName;
    });
