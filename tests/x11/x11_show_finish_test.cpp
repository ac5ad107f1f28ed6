// The rest of a show, carried out from the loop once the window manager has
// taken the windows on, as the dialog's event loop carries it out: what the
// program does meanwhile stays the program's, a window its program puts
// away again holds no press up, and a desktop that goes first leaves none of
// its own values behind.
//
// The server serves the application's connection alone while a show is
// made (CHeldServer): the window manager and the programs are held where a
// busy machine may hold them, and the program's requests of that moment go
// out on the application's connection, as the server makes no difference.

#include "WmAbilities.h"
#include "X11DesktopTest.h"

#include <chrono>
#include <memory>

namespace {

class CHeldServer
{
public:
    explicit CHeldServer(Display* pDisplay) : m_pDisplay(pDisplay)
    {
        ::XGrabServer(m_pDisplay);
        ::XSync(m_pDisplay, False);
    }
    ~CHeldServer()
    {
        ::XUngrabServer(m_pDisplay);
        ::XSync(m_pDisplay, False);
    }
    CHeldServer(const CHeldServer&) = delete;
    CHeldServer& operator=(const CHeldServer&) = delete;

private:
    Display* m_pDisplay;
};

// The program's own properties that a show writes for the window manager.
struct COwnProperties
{
    std::vector<unsigned long> vecHints, vecNormalHints, vecUserTime;

    bool operator==(const COwnProperties& other) const
    {
        return vecHints == other.vecHints && vecNormalHints == other.vecNormalHints && vecUserTime == other.vecUserTime;
    }
};

std::ostream& operator<<(std::ostream& out, const std::vector<unsigned long>& vecValues)
{
    out << "[";
    for (unsigned long nValue : vecValues)
        out << " " << nValue;
    return out << " ]";
}

std::ostream& operator<<(std::ostream& out, const COwnProperties& own)
{
    return out << "{WM_HINTS " << own.vecHints << ", WM_NORMAL_HINTS " << own.vecNormalHints << ", user time " << own.vecUserTime << "}";
}

class X11ShowFinishTest : public X11DesktopTest
{
protected:
    COwnProperties Own(Window wnd)
    {
        return COwnProperties{m_session.CardinalsProperty(wnd, "WM_HINTS", XA_WM_HINTS),
                              m_session.CardinalsProperty(wnd, "WM_NORMAL_HINTS", XA_WM_SIZE_HINTS),
                              m_session.CardinalsProperty(wnd, "_NET_WM_USER_TIME", XA_CARDINAL)};
    }

    // A window placed by the user, with hints and a user time of its
    // program's own, hidden by a press, and the press that shows it made
    // while the server is held for the application alone.
    Window HiddenWindow(const std::string& strTitle) { return HiddenWindow(strTitle, m_desktop); }
    Window HiddenWindow(const std::string& strTitle, CTestDesktop& desktop)
    {
        CreateDialogWindow();
        m_program.Create("Kept");
        EXPECT_EQ(Scan(), 1);
        Display* pDisplay = m_program.GetDisplay();
        Window wnd = m_program.Create(strTitle);
        XWMHints hints = {};
        hints.flags = InputHint;
        hints.input = True;
        ::XSetWMHints(pDisplay, wnd, &hints);
        XSizeHints sizeHints = {};
        sizeHints.flags = PMinSize;
        sizeHints.min_width = 50;
        sizeHints.min_height = 40;
        ::XSetWMNormalHints(pDisplay, wnd, &sizeHints);
        SetUserTime(pDisplay, wnd, 1234);
        m_session.Watch(wnd);
        const CFrameGeometry placed = m_session.FrameGeometry(wnd);
        ::XMoveWindow(pDisplay, wnd, 130, 170);
        ::XSync(pDisplay, False);
        EXPECT_TRUE(m_session.WaitFor([&] { return Own(wnd).vecUserTime == std::vector<unsigned long>{1234}; }));
        // Placed by the user before the press: a twm that had yet to carry
        // the move out when the press withdrew the window let go of it
        // mapped (1 of 20 runs on two busy cores).
        if (CurrentWm().bPlaces) {
            EXPECT_TRUE(m_session.WaitFor([&] { return !(m_session.FrameGeometry(wnd) == placed); }))
                << "not moved: " << m_session.Describe(wnd);
        }
        m_own = Own(wnd);
        Press(desktop);
        EXPECT_TRUE(WaitFor([&] { return IsWithdrawn(wnd); })) << m_session.Describe(wnd);
        return wnd;
    }

    void Press(CTestDesktop& desktop)
    {
        KeepDialogOnTop();
        m_bossKey.OnHotKey(desktop, m_whitelist, m_wndDialog);
    }
    using X11DesktopTest::Press;

    bool IsAlive(Window wnd)
    {
        XWindowAttributes attributes;
        return ::XGetWindowAttributes(m_session.GetDisplay(), wnd, &attributes) != 0;
    }

    bool IsWithdrawn(Window wnd) { return m_session.IsWithdrawn(wnd) && m_session.HasProperty(wnd, kHiddenPropertyName); }

    static void SetUserTime(Display* pDisplay, Window wnd, unsigned long nTime)
    {
        ::XChangeProperty(pDisplay, wnd, ::XInternAtom(pDisplay, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&nTime), 1);
    }

    // A window of the program's made after the show: once the window manager
    // has taken it on, it has handled everything the show and the program
    // did before.
    void AwaitManagerThrough()
    {
        Window wndMarker = m_program.Create("Marker");
        EXPECT_TRUE(WaitFor([&] { return m_session.IsMappedNow(wndMarker); })) << m_session.Describe(wndMarker);
    }

    COwnProperties m_own;
};

// A program may put its window away again the moment a show maps it (a
// tray program putting its window back): the window manager never takes it
// on, or lets go of it at once. The rest of the show is not held up for it,
// nor the next press, and the window keeps none of the show's values.
TEST_F(X11ShowFinishTest, WindowItsProgramWithdrewBeforeTheTakeOnHoldsNothingUp)
{
    Window wnd = HiddenWindow("Put back at once");
    std::chrono::steady_clock::time_point shown;
    {
        CHeldServer held(*m_app);
        Press();
        shown = std::chrono::steady_clock::now();
        ::XWithdrawWindow(*m_app, wnd, DefaultScreen(*m_app));
        ::XSync(*m_app, False);
    }
    AwaitManagerThrough();
    // twm destroys a window mapped with USPosition and withdrawn before it
    // took it on (seen without Velmora: the same requests by hand).
    if (!IsAlive(wnd))
        GTEST_SKIP() << "the window manager destroyed the window";
    // Once the window manager is through with it, the show is over at the
    // next looks; one that waited for the window would be over only at its
    // deadline. (A window manager slower than that on a busy machine leaves
    // nothing to tell.)
    std::chrono::steady_clock::time_point deadline = shown + std::chrono::milliseconds(kTakeOnWaitMs);
    if (std::chrono::steady_clock::now() < deadline - std::chrono::seconds(2)) {
        std::chrono::milliseconds untilDeadline =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::seconds(1) - std::chrono::steady_clock::now());
        EXPECT_TRUE(WaitFor([&] { return !m_desktop.IsShowing(); }, untilDeadline)) << m_session.Describe(wnd);
    }
    EXPECT_TRUE(WaitFor([&] { return !m_desktop.IsShowing(); }));
    // Some managers take it on all the same, the withdrawal coming before
    // they had the window (evilwm, fvwm, jwm, xfwm4): then it is on screen,
    // and the next press hides it as any other.
    // evilwm and jwm map it without taking it on.
    bool bOnScreen = m_session.IsShown(wnd), bMapped = m_session.IsMappedNow(wnd);
    Press();
    if (bOnScreen) {
        EXPECT_TRUE(WaitFor([&] { return IsWithdrawn(wnd); })) << m_session.Describe(wnd);
    } else {
        EXPECT_EQ(m_session.IsMappedNow(wnd), bMapped);
        EXPECT_FALSE(m_session.HasProperty(wnd, kHiddenPropertyName)) << "a later press would bring it up";
    }
    EXPECT_EQ(Own(wnd), m_own);
}

// The program writes its hints and user time as the show maps the window:
// an urgency flag on the hints it reads back, a size limit of its own, a
// newer user time. Once the window manager has taken the window on, those
// stay, and only what the show wrote for it goes back to the program's own.
TEST_F(X11ShowFinishTest, WhatTheProgramWritesAsTheShowMapsItStaysItsOwn)
{
    Window wnd = HiddenWindow("Writes as it comes back");
    {
        CHeldServer held(*m_app);
        Press();
        XWMHints* pHints = ::XGetWMHints(*m_app, wnd);
        ASSERT_NE(pHints, nullptr);
        pHints->flags |= XUrgencyHint;
        ::XSetWMHints(*m_app, wnd, pHints);
        ::XFree(pHints);
        XSizeHints sizeHints = {};
        long nSupplied = 0;
        ASSERT_TRUE(::XGetWMNormalHints(*m_app, wnd, &sizeHints, &nSupplied));
        sizeHints.flags |= PMaxSize;
        sizeHints.max_width = 600;
        sizeHints.max_height = 500;
        ::XSetWMNormalHints(*m_app, wnd, &sizeHints);
        SetUserTime(*m_app, wnd, 5678);
        ::XSync(*m_app, False);
    }
    COwnProperties expected = m_own;
    expected.vecHints[0] |= XUrgencyHint;
    expected.vecNormalHints[0] |= PMaxSize;
    expected.vecNormalHints[7] = 600;
    expected.vecNormalHints[8] = 500;
    expected.vecUserTime = {5678};
    EXPECT_TRUE(WaitFor([&] { return !m_desktop.IsShowing() && Own(wnd) == expected; }));
    EXPECT_EQ(Own(wnd), expected);
}

// The dialog closes while the window manager has yet to take on the
// windows of a show: what the show wrote for it still goes back to the
// programs' own.
TEST_F(X11ShowFinishTest, DesktopEndingWhileAShowIsFinishedLeavesNoneOfItsValues)
{
    std::unique_ptr<CTestDesktop> pDesktop(new CTestDesktop(*m_app));
    Window wnd = HiddenWindow("Shown as Velmora ends", *pDesktop);
    {
        CHeldServer held(*m_app);
        Press(*pDesktop);
    }
    pDesktop.reset();
    EXPECT_TRUE(WaitFor([&] { return m_session.IsShown(wnd) && Own(wnd) == m_own; })) << m_session.Describe(wnd);
    EXPECT_EQ(Own(wnd), m_own);
}

// A program maps its window again while a press has it hidden: once the
// next press is done with it, a window on screen carries no record of a
// withdrawal, whether that press hides it afresh, or leaves it alone as the
// user has since kept its title by a scan.
class X11MappedAgainTest : public X11ShowFinishTest, public testing::WithParamInterface<bool>
{
};

TEST_P(X11MappedAgainTest, WindowItsProgramMappedAgainWhileHiddenCarriesNoRecordOnScreen)
{
    const bool bKept = GetParam();
    Window wnd = HiddenWindow("Mapped again by its program");
    ::XMapWindow(m_program.GetDisplay(), wnd);
    ::XSync(m_program.GetDisplay(), False);
    ASSERT_TRUE(WaitFor([&] { return m_session.IsMappedNow(wnd); })) << m_session.Describe(wnd);
    if (bKept)
        m_whitelist.InsertAtFront(m_session.WmName(wnd).c_str());
    // Show, hide, show: the dialog tells which.
    for (int nPress = 0; nPress < 3; ++nPress) {
        Press();
        EXPECT_TRUE(WaitFor([&] {
            return !m_desktop.IsShowing() && m_session.IsMappedNow(m_wndDialog) == (nPress % 2 == 0) &&
                m_session.IsShown(wnd) != m_session.HasProperty(wnd, kHiddenPropertyName);
        })) << "after press "
            << nPress + 1 << ": " << m_session.Describe(wnd);
        EXPECT_NE(m_session.IsShown(wnd), m_session.HasProperty(wnd, kHiddenPropertyName)) << "after press " << nPress + 1;
    }
    EXPECT_EQ(m_session.IsShown(wnd), bKept);
}

INSTANTIATE_TEST_SUITE_P(Presses, X11MappedAgainTest, testing::Values(false, true), [](const testing::TestParamInfo<bool>& param) {
    return std::string(param.param ? "KeptByAScan" : "HiddenAgain");
});

}   // namespace
