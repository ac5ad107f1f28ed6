// The X11 desktop against a real X server, under each window manager of the
// test modes and without one (x11-run.sh --wm / --no-wm): the walk, whose
// windows it takes and in what order, titles.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "WmAbilities.h"
#include "X11DesktopTest.h"
#include "hiding/WindowWalk.h"

namespace {

TEST_F(X11DesktopTest, WalkIsTheStackingOrderTopFirst)
{
    Window wndA = m_program.Create("Walk A");
    Window wndB = m_program.Create("Walk B");
    Window wndC = m_program.Create("Walk C");
    std::vector<Window> vecMine = {wndA, wndB, wndC};
    // Each new window on top, where windows overlap; herbstluftwm stacks the
    // tiles of a frame its own way: the walk has them as the server does.
    std::vector<Window> vecStacked = {wndC, wndB, wndA};
    if (CurrentWm().bStacks)
        ASSERT_TRUE(WaitFor([&] { return m_session.StackedTopFirst(vecMine) == vecStacked; }));
    else
        ASSERT_TRUE(WaitFor([&] { return (vecStacked = m_session.StackedTopFirst(vecMine)).size() == vecMine.size(); }));
    EXPECT_EQ(Only(Walk(), vecMine), vecStacked);

    // A program raises its window: the next walk has it on top.
    if (!CurrentWm().bHonoursProgramRaise)
        return;
    ::XRaiseWindow(m_program.GetDisplay(), wndA);
    ::XSync(m_program.GetDisplay(), False);
    ASSERT_TRUE(WaitFor([&] { return m_session.StackedTopFirst(vecMine) == std::vector<Window>({wndA, wndC, wndB}); }));
    EXPECT_EQ(Only(Walk(), vecMine), std::vector<Window>({wndA, wndC, wndB}));

    // The hiding logic's own list: every window, once.
    std::vector<WindowHandle> vecListed = ListTopLevelWindows(m_desktop);
    std::vector<Window> vecWalk = Walk();
    ASSERT_FALSE(vecWalk.empty());
    EXPECT_EQ(std::vector<Window>(vecListed.begin(), vecListed.end()), vecWalk);
}

TEST_F(X11DesktopTest, WalkHasClientWindowsOnScreenOnly)
{
    Display* pDisplay = m_program.GetDisplay();
    Window wndShown = m_program.Create("On screen");
    Window wndUnmapped = m_program.CreateUnmapped();
    ::XStoreName(pDisplay, wndUnmapped, "Never mapped");
    Window wndMenu = m_program.CreateUnmapped(True);
    ::XStoreName(pDisplay, wndMenu, "Override-redirect");
    ::XMapWindow(pDisplay, wndMenu);
    Window wndInputOnly = m_program.CreateUnmapped(False, true);
    ::XStoreName(pDisplay, wndInputOnly, "Input only");
    ::XSync(pDisplay, False);
    ASSERT_TRUE(WaitFor([&] { return m_session.IsMappedNow(wndMenu); }));
    if (!m_bManaged) {
        ::XMapWindow(pDisplay, wndInputOnly);
        ::XSync(pDisplay, False);
        ASSERT_TRUE(WaitFor([&] {
            XWindowAttributes attributes;
            return ::XGetWindowAttributes(pDisplay, wndInputOnly, &attributes) && attributes.map_state == IsViewable;
        }));
    }

    std::vector<Window> vecWalk = Walk();
    EXPECT_NE(std::find(vecWalk.begin(), vecWalk.end(), wndShown), vecWalk.end());
    for (Window wnd : {wndUnmapped, wndMenu, wndInputOnly})
        EXPECT_EQ(std::find(vecWalk.begin(), vecWalk.end(), wnd), vecWalk.end()) << m_session.WmName(wnd);

    // Under a window manager the walk is of its clients, never their frames
    // nor the window manager's own windows inside them (twm's icon manager):
    // those are made by the client that made the frame.
    const unsigned long nClientBits = ~static_cast<unsigned long>(m_session.GetIdMask());
    for (Window wnd : vecWalk) {
        Window wndFrame = m_session.TopLevelOf(wnd);
        if (wndFrame != wnd) {
            EXPECT_NE(wnd & nClientBits, wndFrame & nClientBits) << std::hex << wnd << " in " << wndFrame;
        }
        if (m_bManaged)
            EXPECT_TRUE(m_session.IsManaged(wnd)) << std::hex << wnd;
        else
            EXPECT_TRUE(m_session.IsMappedNow(wnd)) << std::hex << wnd;
    }
    if (m_bManaged) {
        Window wndRoot = 0, wndParent = 0;
        Window* pChildren = nullptr;
        unsigned nChildren = 0;
        ASSERT_TRUE(::XQueryTree(pDisplay, wndShown, &wndRoot, &wndParent, &pChildren, &nChildren));
        if (pChildren)
            ::XFree(pChildren);
        EXPECT_NE(wndParent, wndRoot);   // openbox has framed it
        EXPECT_EQ(std::find(vecWalk.begin(), vecWalk.end(), wndParent), vecWalk.end());
    }
}

// A minimised window and one on another desktop are the user's windows too:
// the window manager unmapped them, and a press hides them with the rest.
TEST_F(X11DesktopTest, WalkHasMinimisedWindowsAndThoseOnOtherDesktops)
{
    if (!CurrentWm().bDesktops || !CurrentWm().bMinimises)
        GTEST_SKIP() << CurrentWm().pszName << ": " << CurrentWm().pszWhy;
    Window wndMinimised = m_program.Create("Minimised");
    Window wndOther = m_program.Create("Other desktop");
    m_program.Minimise(wndMinimised);
    m_program.MoveToDesktop(wndOther, 1);
    ASSERT_TRUE(WaitFor([&] { return !m_session.IsMappedNow(wndMinimised) && !m_session.IsMappedNow(wndOther); }));
    std::vector<Window> vecWalk = Walk();
    for (Window wnd : {wndMinimised, wndOther}) {
        EXPECT_NE(std::find(vecWalk.begin(), vecWalk.end(), wnd), vecWalk.end()) << m_session.WmName(wnd);
        EXPECT_TRUE(m_desktop.IsWindowVisible(wnd)) << m_session.WmName(wnd);
    }
}

// The walk has the dialog where it stands, as every window, and the scan
// and the press pass over it by handle: a window kept above and raised over
// it is walked, scanned and flipped like any other, and the dialog is
// flipped once a press. Under a manager that keeps the dialog on top
// whatever is raised, the walk still follows the stacking.
TEST_F(X11DesktopTest, TheDialogNeedNotBeTheTopOfTheWalk)
{
    CreateDialogWindow();
    auto fnRaiseOver = [&](const std::string& strTitle) {
        Window wnd = m_program.Create(strTitle);
        if (m_bManaged && CurrentWm().bKeepsAbove)
            m_program.SetState(wnd, true, "_NET_WM_STATE_ABOVE");
        ::XRaiseWindow(m_program.GetDisplay(), wnd);
        ::XSync(m_program.GetDisplay(), False);
        std::vector<Window> vecAboveFirst = {wnd, m_wndDialog};
        if (!m_bManaged || CurrentWm().bHonoursProgramRaise) {
            EXPECT_TRUE(WaitFor([&] { return m_session.StackedTopFirst(vecAboveFirst) == vecAboveFirst; }))
                << m_session.Describe(wnd) << "; the dialog: " << m_session.Describe(m_wndDialog);
        }
        return wnd;
    };
    Window wndScanned = fnRaiseOver("Scanned over the dialog");
    std::vector<Window> vecBoth = {wndScanned, m_wndDialog};
    EXPECT_EQ(Only(Walk(), vecBoth), m_session.StackedTopFirst(vecBoth));
    ASSERT_EQ(ScanWhitelist(m_desktop, m_whitelist, m_wndDialog), 1);   // without raising the dialog first
    EXPECT_EQ(m_whitelist.Items(), std::vector<std::string>{"Scanned over the dialog"});

    Window wndFlipped = fnRaiseOver("Flipped over the dialog");
    for (int nPress = 0; nPress < 4; ++nPress) {
        m_bossKey.OnHotKey(m_desktop, m_whitelist, m_wndDialog);
        // The press's last requests go out without a wait for their outcome:
        // the server has carried them out once a round trip on the
        // application's connection is back.
        ::XSync(*m_app, False);
        bool bHidden = nPress % 2 == 0;
        EXPECT_EQ(m_session.HasProperty(wndFlipped, kHiddenPropertyName), bHidden) << "after press " << nPress + 1;
        EXPECT_EQ(m_session.HasProperty(m_wndDialog, kHiddenPropertyName), bHidden) << "after press " << nPress + 1;
        EXPECT_FALSE(m_session.HasProperty(wndScanned, kHiddenPropertyName)) << "after press " << nPress + 1;
        EXPECT_TRUE(WaitFor([&] {
            return !m_desktop.IsShowing() && m_session.IsMappedNow(wndFlipped) != bHidden && m_session.IsMappedNow(m_wndDialog) != bHidden;
        })) << "after press "
            << nPress + 1 << ": " << m_session.Describe(wndFlipped) << "; the dialog: " << m_session.Describe(m_wndDialog);
    }
    EXPECT_TRUE(m_session.IsMappedNow(wndScanned));
}

// The first press of a desktop has no walk before it to find the dialog in,
// which it has just withdrawn: twm moves it from its frame back to the root
// as the walk reads, and a walk that passed over its top window by place
// passed over the window below the dialog then. Each of these presses is a
// desktop's first; the race needs a desktop as full as this to show. Under
// twm and without a manager only: the press pairs take fluxbox and i3 15 to
// 25 s.
TEST_F(X11DesktopTest, FirstPressOfEachDesktopHidesTheWindowBelowTheDialog)
{
    if (m_bManaged)
        GTEST_SKIP() << CurrentWm().pszName << ": twm's race, and twenty press pairs over forty windows take an EWMH manager too long";
    const int kDesktops = 10, kWindows = 40;
    CreateDialogWindow();
    m_whitelist.InsertAtFront("no window has this title");
    std::vector<std::string> vecTitles;
    for (int i = 0; i < kWindows; ++i)
        vecTitles.push_back("Below the dialog " + std::to_string(i));
    std::vector<Window> vecWindows = m_program.Create(vecTitles);
    for (int nDesktop = 0; nDesktop < kDesktops; ++nDesktop) {
        ASSERT_TRUE(WaitFor([&] {
            return std::all_of(vecWindows.begin(), vecWindows.end(), [&](Window wnd) { return m_session.IsMappedNow(wnd); }) &&
                m_session.IsMappedNow(m_wndDialog) && (!m_bManaged || m_session.IsManaged(m_wndDialog));
        })) << "desktop "
            << nDesktop;
        KeepDialogOnTop();
        CTestDesktop desktop(*m_app);
        CBossKey bossKey;
        bossKey.OnHotKey(desktop, m_whitelist, m_wndDialog);
        // The press's last flips go out without a wait for their outcome:
        // the server has carried them out once a round trip on the
        // application's connection is back.
        ::XSync(*m_app, False);
        for (Window wnd : vecWindows)
            ASSERT_TRUE(m_session.HasProperty(wnd, kHiddenPropertyName))
                << "desktop " << nDesktop << ": " << m_session.Describe(wnd) << "; the dialog: " << m_session.Describe(m_wndDialog);
        bossKey.OnHotKey(desktop, m_whitelist, m_wndDialog);
    }
}

// Every window is hidden by one press, however long the window manager takes
// to take the windows of the show before it back on: a press straight after
// a show finds each, listed yet or not, and one that the window manager maps
// only after that press hid it stays hidden.
class X11ManyWindowsTest : public X11DesktopTest, public testing::WithParamInterface<int>
{
};

TEST_P(X11ManyWindowsTest, OnePressHidesEveryWindow)
{
    CreateDialogWindow();
    m_program.Create("Kept");
    ASSERT_EQ(Scan(), 1);
    std::vector<std::string> vecTitles;
    for (int i = 0; i < GetParam(); ++i)
        vecTitles.push_back("Window " + std::to_string(i));
    std::vector<Window> vecWindows = m_program.Create(vecTitles);
    auto fnCountHidden = [&] {
        return std::count_if(vecWindows.begin(), vecWindows.end(),
                             [&](Window wnd) { return m_session.HasProperty(wnd, kHiddenPropertyName); });
    };
    for (int nPress = 0; nPress < 4; ++nPress) {
        Press();
        EXPECT_EQ(fnCountHidden(), nPress % 2 == 0 ? GetParam() : 0) << "after press " << nPress + 1;
    }
}

// 500 with VELMORA_LONG_TESTS: fluxbox takes about a minute to take so many
// windows on, before the first press.
bool LongTests()
{
    const char* psz = std::getenv("VELMORA_LONG_TESTS");
    return psz && *psz && std::string(psz) != "0";
}

INSTANTIATE_TEST_SUITE_P(Counts, X11ManyWindowsTest, testing::ValuesIn(LongTests() ? std::vector<int>{100, 500} : std::vector<int>{100}));

// Debian's X programs, each found in the walk under its own title.
TEST_F(X11DesktopTest, WalkFindsRealProgramsWithTheirTitles)
{
    CXProgram xterm("xterm", "velmora-xterm", {"-geometry", "40x10+0+0", "-T", "Velmora xterm"});
    CXProgram xclock("xclock", "velmora-xclock", {"-geometry", "100x100+300+0", "-title", "Velmora xclock"});
    CXProgram xeyes("xeyes", "velmora-xeyes", {"-geometry", "100x100+450+0", "-title", "Velmora xeyes"});
    CXProgram xmessage("xmessage", "velmora-xmessage", {"-geometry", "+600+0", "-title", "Velmora xmessage", "hello"});

    std::map<Window, std::string> mapTitles;
    WalkTitledWindows(m_desktop, COwnWindows(m_desktop, m_wndDialog),
                      [&](WindowHandle hWnd, const std::string& strTitle, ThreadId) { mapTitles[hWnd] = strTitle; });
    std::vector<Window> vecWalk = Walk();
    ASSERT_FALSE(vecWalk.empty());
    for (const CXProgram* pProgram : {&xterm, &xclock, &xeyes, &xmessage}) {
        Window wnd = pProgram->GetWindow();
        ASSERT_NE(std::find(vecWalk.begin(), vecWalk.end(), wnd), vecWalk.end()) << m_session.WmName(wnd);
        std::string strTitle;
        m_desktop.GetTitle(wnd, strTitle);
        EXPECT_EQ(strTitle, m_session.WmName(wnd));
        EXPECT_EQ(mapTitles[wnd], strTitle);
    }
}

struct TitleCase
{
    const char* pszName;
    const char* pszNetWmName;    // UTF-8, or null for none
    const char* pszWmNameType;   // the type WM_NAME is stored with, or null for none
    std::string strWmName;       // UTF-8; stored in that type's encoding
    std::string strExpected;
    bool bEuropeanCompoundText = false;   // WM_NAME's COMPOUND_TEXT holds ISO 8859-1 or -7
};

void PrintTo(const TitleCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class X11TitleTest : public X11DesktopTest, public testing::WithParamInterface<TitleCase>
{
};

// The WM_NAME property as a program in any locale would store it.
void StoreWmName(Display* pDisplay, Window wnd, const char* pszType, const std::string& strUtf8)
{
    std::string strType = pszType;
    if (strType == "COMPOUND_TEXT") {
        char* pszText = const_cast<char*>(strUtf8.c_str());
        XTextProperty property;
        ASSERT_EQ(::Xutf8TextListToTextProperty(pDisplay, &pszText, 1, XCompoundTextStyle, &property), Success);
        ASSERT_EQ(property.encoding, ::XInternAtom(pDisplay, "COMPOUND_TEXT", False));
        ::XSetWMName(pDisplay, wnd, &property);
        ::XFree(property.value);
        return;
    }
    std::string strBytes = strUtf8;
    if (strType == "STRING") {   // ISO 8859-1
        strBytes.clear();
        for (std::size_t i = 0; i < strUtf8.size(); ++i) {
            unsigned char c = strUtf8[i];
            if (c >= 0xC0) {
                strBytes += static_cast<char>(((c & 0x03) << 6) | (strUtf8[i + 1] & 0x3F));
                ++i;
            } else {
                strBytes += static_cast<char>(c);
            }
        }
    }
    ::XChangeProperty(pDisplay, wnd, XA_WM_NAME, ::XInternAtom(pDisplay, pszType, False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(strBytes.data()), static_cast<int>(strBytes.size()));
}

TEST_P(X11TitleTest, TitleIsUtf8)
{
    const TitleCase& c = GetParam();
    if (c.bEuropeanCompoundText && !CurrentWm().bReadsEuropeanCompoundText)
        GTEST_SKIP() << CurrentWm().pszName << ": " << CurrentWm().pszWhy;
    Display* pDisplay = m_program.GetDisplay();
    Window wnd = m_program.CreateUnmapped();
    if (c.pszNetWmName)
        ::XChangeProperty(pDisplay, wnd, ::XInternAtom(pDisplay, "_NET_WM_NAME", False), ::XInternAtom(pDisplay, "UTF8_STRING", False), 8,
                          PropModeReplace, reinterpret_cast<const unsigned char*>(c.pszNetWmName),
                          static_cast<int>(std::strlen(c.pszNetWmName)));
    if (c.pszWmNameType)
        StoreWmName(pDisplay, wnd, c.pszWmNameType, c.strWmName);
    m_program.Map(wnd);

    // A window without a title has the one the manager wrote on it, if any.
    std::string strExpected = c.strExpected;
    if (!c.pszNetWmName && !c.pszWmNameType && CurrentWm().pszUntitledName)
        strExpected = CurrentWm().pszUntitledName;
    std::string strTitle = "stale";
    m_desktop.GetTitle(wnd, strTitle);   // read on its own
    EXPECT_EQ(strTitle, strExpected);
    std::vector<Window> vecWalk = Walk();   // read with the others of a pass
    ASSERT_NE(std::find(vecWalk.begin(), vecWalk.end(), wnd), vecWalk.end());
    strTitle = "stale";
    m_desktop.GetTitle(wnd, strTitle);
    EXPECT_EQ(strTitle, strExpected);
}

const std::string kLongTitle = [] {
    std::string str;
    for (int i = 0; i < 3000; ++i)
        str += "长Title ";
    return str;
}();

INSTANTIATE_TEST_SUITE_P(Encodings, X11TitleTest,
                         testing::Values(TitleCase{"NetWmNameChinese", "记事本 - README.TXT", nullptr, "", "记事本 - README.TXT"},
                                         TitleCase{"NetWmNameBeforeWmName", "窗口 ünïcode", "STRING", "old", "窗口 ünïcode"},
                                         TitleCase{"WmNameUtf8String", nullptr, "UTF8_STRING", "Ελληνικά 文档", "Ελληνικά 文档"},
                                         TitleCase{"WmNameStringLatin1", nullptr, "STRING", "Café crème", "Café crème"},
                                         TitleCase{"WmNameCompoundTextChinese", nullptr, "COMPOUND_TEXT", "中文标题 ABC", "中文标题 ABC"},
                                         TitleCase{"WmNameCompoundTextMixed", nullptr, "COMPOUND_TEXT", "Grüße 日本語 and 한국어 Ωμέγα",
                                                   "Grüße 日本語 and 한국어 Ωμέγα", true},
                                         TitleCase{"LongTitleWhole", kLongTitle.c_str(), nullptr, "", kLongTitle},
                                         TitleCase{"EmptyNetWmNameFallsBack", "", "STRING", "Plain", "Plain"},
                                         TitleCase{"Untitled", nullptr, nullptr, "", ""}),
                         [](const testing::TestParamInfo<TitleCase>& param) { return std::string(param.param.pszName); });

// Xt sets WM_NAME in the locale's text style: COMPOUND_TEXT for Chinese.
TEST_F(X11DesktopTest, TitleOfRealProgramInCompoundText)
{
    CXProgram xclock("xclock", "velmora-cjk", {"-title", "时钟 Velmora"}, {std::string("LC_ALL=") + kChineseLocale});
    XTextProperty property = {};
    ASSERT_TRUE(::XGetWMName(*m_app, xclock.GetWindow(), &property));
    ::XFree(property.value);
    EXPECT_EQ(property.encoding, m_app.Intern("COMPOUND_TEXT"));
    std::string strTitle;
    m_desktop.GetTitle(xclock.GetWindow(), strTitle);
    EXPECT_EQ(strTitle, "时钟 Velmora");
}

}   // namespace
