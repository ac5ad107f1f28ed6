// velmora driven from outside, as a user and other programs meet it on an X
// display: Debian's xterm, xclock, xeyes, xmessage and zenity beside it, Alt+Q
// from XTEST. The same tests run under each window manager of the modes and
// without one; what a press pair gives back of a desktop is in
// desktop_scenario_test.cpp.

#include <algorithm>

#include "VelmoraE2eTest.h"
#include "WmAbilities.h"
#include "XPrograms.h"

namespace {

bool Contains(const std::vector<std::string>& vec, const std::string& str)
{
    return std::find(vec.begin(), vec.end(), str) != vec.end();
}

}   // namespace

TEST_F(VelmoraE2eTest, OpensItsDialogAboveOtherWindowsWithAnEmptyWhitelist)
{
    CVelmora velmora = StartVelmora();
    EXPECT_EQ(m_session.Title(velmora.dialog), "Velmora");
    EXPECT_EQ(Count(velmora), "0");
    EXPECT_TRUE(Whitelist(velmora).empty());
    if (m_session.HasWindowManager() && CurrentWm().bKeepsAbove) {
        EXPECT_TRUE(m_session.NetWmState(velmora.dialog).count("_NET_WM_STATE_ABOVE"));
    }
    // No maximise box: the Motif hints list the functions offered, and
    // maximising is not among them (openbox offers it all the same).
    const unsigned long kFunctionsGiven = 1, kMaximize = 0x10, kMinimize = 0x08;
    std::vector<unsigned long> vecHints =
        m_session.CardinalsProperty(velmora.dialog, "_MOTIF_WM_HINTS", m_session.GetAtom("_MOTIF_WM_HINTS"));
    ASSERT_GE(vecHints.size(), 3u);
    EXPECT_TRUE(vecHints[0] & kFunctionsGiven);
    EXPECT_FALSE(vecHints[1] & kMaximize);
    EXPECT_TRUE(vecHints[1] & kMinimize);
    // Above a window opened after it and brought to the front, with a window
    // manager or without, where windows overlap at all.
    if (!CurrentWm().bStacks)
        return;
    std::string strLater = Unique("Opened after");
    Window later = StartClient(Xterm(strLater), strLater);
    ASSERT_TRUE(m_session.Activate(later));
    EXPECT_TRUE(m_session.WaitFor([&] {
        std::vector<Window> vecTop = StackedTopFirst({velmora.dialog, later});
        return vecTop.size() == 2 && vecTop[0] == velmora.dialog;
    }));
}

TEST_F(VelmoraE2eTest, ScanRecordsEveryTitledWindowBelowTheTopOneLowestFirst)
{
    std::vector<std::string> vecTitles = {Unique("xterm"), Unique("xclock"), Unique("xeyes"), Unique("xmessage")};
    std::vector<Window> vecWindows = {StartClient(Xterm(vecTitles[0]), vecTitles[0]), StartClient(Xclock(vecTitles[1]), vecTitles[1]),
                                      StartClient(Xeyes(vecTitles[2]), vecTitles[2]), StartClient(Xmessage(vecTitles[3]), vecTitles[3])};
    // Where zenity's dialog would keep the focus, the scan's key would go to it.
    if (!CurrentWm().bDialogsForNoWindowHoldTheFocus) {
        vecTitles.push_back(Unique("zenity"));
        vecWindows.push_back(StartClient(Zenity(vecTitles.back()), vecTitles.back()));
    }
    CVelmora velmora = StartVelmora();

    std::string strCount = Scan(velmora);
    std::vector<std::string> vecWhitelist = Whitelist(velmora);
    for (const std::string& strTitle : vecTitles)
        EXPECT_TRUE(Contains(vecWhitelist, strTitle)) << strTitle;
    // The dialog is at the top, kept above: the walk starts below it.
    EXPECT_FALSE(Contains(vecWhitelist, "Velmora"));

    // Each title goes to the front: the lowest window's title comes first.
    std::vector<std::string> vecExpected;
    for (Window window : StackedTopFirst(vecWindows))
        vecExpected.insert(vecExpected.begin(), m_session.Title(window));
    std::vector<std::string> vecOurs;
    for (const std::string& strTitle : vecWhitelist)
        if (Contains(vecTitles, strTitle))
            vecOurs.push_back(strTitle);
    EXPECT_EQ(vecOurs, vecExpected);

    // A second scan adds the same again, in front of the first.
    EXPECT_EQ(Scan(velmora), strCount);
    std::vector<std::string> vecTwice = Whitelist(velmora);
    ASSERT_EQ(vecTwice.size(), 2 * vecWhitelist.size());
    EXPECT_EQ(std::vector<std::string>(vecTwice.begin() + static_cast<long>(vecWhitelist.size()), vecTwice.end()), vecWhitelist);
}

TEST_F(VelmoraE2eTest, PressHidesTheOthersLeavesTheWhitelistedAndTheNextGivesThemBack)
{
    std::string strKept1 = Unique("kept xterm"), strKept2 = Unique("kept xclock");
    Window kept1 = StartClient(Xterm(strKept1), strKept1);
    Window kept2 = StartClient(Xclock(strKept2), strKept2);
    CVelmora velmora = StartVelmora();
    Scan(velmora);

    std::string strOther1 = Unique("xeyes"), strOther2 = Unique("xmessage");
    std::vector<Window> vecOthers = {StartClient(Xeyes(strOther1), strOther1), StartClient(Xmessage(strOther2), strOther2)};
    // Where zenity's dialog would keep the focus, no window could be brought to the front.
    if (!CurrentWm().bDialogsForNoWindowHoldTheFocus) {
        std::string strOther3 = Unique("zenity");
        vecOthers.push_back(StartClient(Zenity(strOther3), strOther3));
    }
    // A whitelisted window in front, as a user at work would have it: the
    // press must flip every other window and the dialog, whatever is on top.
    BringToFront(kept1, velmora);

    std::vector<Window> vecFlipped = vecOthers;
    vecFlipped.push_back(velmora.dialog);
    Press(velmora);
    ExpectWithdrawn(vecFlipped, "after the first press");
    // The press has been handled: what it left shown stays so.
    EXPECT_TRUE(m_session.IsShown(kept1));
    EXPECT_TRUE(m_session.IsShown(kept2));

    Press(velmora);
    ExpectShown(vecFlipped, "after the second press");
    EXPECT_TRUE(m_session.IsShown(kept1));
    EXPECT_TRUE(m_session.IsShown(kept2));
}

TEST_F(VelmoraE2eTest, SecondCopyIsToldOfTheHotkeyConflictAndTheFirstKeepsTheKey)
{
    std::string strKept = Unique("kept xterm");
    StartClient(Xterm(strKept), strKept);
    CVelmora first = StartVelmora();
    Scan(first);

    CProgram& second = LaunchVelmora();
    ASSERT_TRUE(m_session.WaitFor([&] { return !MessageBoxes(second).empty(); })) << "the second copy said nothing";
    EXPECT_EQ(MessageBoxes(second), std::vector<std::string>{"热键冲突"});
    EXPECT_EQ(m_session.Title(MessageBoxWindows(second).at(0)), "velmora");   // the program's name
    // Once told, its dialog comes up all the same.
    m_session.Close(MessageBoxWindows(second).at(0));
    Window secondDialog = WaitForClient("Velmora", static_cast<unsigned long>(second.Pid()));

    std::string strOther = Unique("xeyes");
    Window other = StartClient(Xeyes(strOther), strOther);
    // Both dialogs are kept above it where windows overlap: the window at
    // the top once the first dialog is gone, which the walk leaves alone, is
    // not this one.
    const bool bStacks = CurrentWm().bStacks;
    ASSERT_TRUE(m_session.WaitFor([&] {
        std::vector<Window> vecTop = StackedTopFirst({first.dialog, secondDialog, other});
        return vecTop.size() == 3 && (!bStacks || vecTop.back() == other);
    }));
    Press(first);
    EXPECT_TRUE(m_session.WaitFor([&] { return m_session.IsWithdrawn(other); })) << "the first copy lost the key";
    // Had the second copy had the press, its empty whitelist would have made
    // it say so: it has handled every event sent before this ping.
    ASSERT_TRUE(m_session.Ping(secondDialog));
    EXPECT_TRUE(MessageBoxes(second).empty());
    EXPECT_TRUE(MessageBoxes(*first.pProgram).empty());
}

TEST_F(VelmoraE2eTest, PressBeforeAnyScanSaysSoOnceAndChangesNothing)
{
    std::string strOther = Unique("xclock");
    Window other = StartClient(Xclock(strOther), strOther);
    CVelmora velmora = StartVelmora();

    Press(velmora);
    ASSERT_TRUE(m_session.WaitFor([&] { return !MessageBoxes(*velmora.pProgram).empty(); }));
    EXPECT_EQ(MessageBoxes(*velmora.pProgram), std::vector<std::string>{"未扫描白名单"});
    // A press while the box is open opens no second one.
    Press(velmora);
    EXPECT_EQ(MessageBoxes(*velmora.pProgram).size(), 1u);

    m_session.Close(MessageBoxWindows(*velmora.pProgram).at(0));
    EXPECT_TRUE(m_session.WaitFor([&] { return MessageBoxes(*velmora.pProgram).empty(); }));
    ASSERT_TRUE(m_session.Ping(velmora.dialog));
    EXPECT_TRUE(m_session.IsShown(velmora.dialog));
    EXPECT_TRUE(m_session.IsShown(other));
    EXPECT_EQ(Count(velmora), "0");
}

TEST_F(VelmoraE2eTest, StoppedProgramNeitherHoldsUpAPressNorKeepsItsWindowOnScreen)
{
    std::string strKept = Unique("kept xterm");
    Window kept = StartClient(Xterm(strKept), strKept);
    CVelmora velmora = StartVelmora();
    Scan(velmora);

    std::string strStopped = Unique("stopped xterm"), strAfter = Unique("xeyes");
    Window stopped = StartClient(Xterm(strStopped), strStopped);
    CProgram& stoppedProgram = *m_vecPrograms.back();
    Window after = StartClient(Xeyes(strAfter), strAfter);
    BringToFront(kept, velmora);
    stoppedProgram.Stop();

    // It stays stopped to the end: a press that waited on it would not end,
    // and Press would fail at its deadline.
    Press(velmora);
    ExpectWithdrawn({stopped, after}, "after the first press");
    Press(velmora);
    ExpectShown({stopped, after}, "after the second press");
    stoppedProgram.Continue();
}

TEST_F(VelmoraE2eTest, TitlesInChineseAndInCompoundTextAreRecordedAndMatched)
{
    // xprop writes a text property as the locale has it: COMPOUND_TEXT for
    // these characters, which a Latin-1 STRING cannot hold.
    const std::vector<std::string> kLocale = {std::string("LC_ALL=") + kChineseLocale};
    auto fnRetitle = [&](Window window, const char* pszProperty, const char* pszFormat, const std::string& strTitle) {
        EXPECT_EQ(RunCommand({"xprop", "-id", WindowId(window), "-f", pszProperty, pszFormat, "-set", pszProperty, strTitle}, kLocale), 0);
        EXPECT_TRUE(m_session.WaitFor([&] { return m_session.Title(window) == strTitle; })) << strTitle;
    };

    // Whitelisted: a COMPOUND_TEXT WM_NAME (Xt programs set no _NET_WM_NAME),
    // and a UTF-8 _NET_WM_NAME with full-width capitals, over xterm's own.
    std::string strKeptCompound = Unique("compound kept");
    Window keptCompound = StartClient(Xmessage(strKeptCompound), strKeptCompound);
    strKeptCompound = "白名单 复合文本 " + strKeptCompound;
    fnRetitle(keptCompound, "WM_NAME", "8t", strKeptCompound);
    ASSERT_EQ(m_session.PropertyType(keptCompound, "WM_NAME"), "COMPOUND_TEXT");
    ASSERT_EQ(m_session.PropertyType(keptCompound, "_NET_WM_NAME"), "");
    std::string strAscii = Unique("utf8 kept");
    Window keptUtf8 = StartClient(Xterm(strAscii), strAscii);
    std::string strKeptUtf8 = "老板 ＶＥＬＭＯＲＡ " + strAscii;
    fnRetitle(keptUtf8, "_NET_WM_NAME", "8u", strKeptUtf8);

    CVelmora velmora = StartVelmora();
    Scan(velmora);
    std::vector<std::string> vecWhitelist = Whitelist(velmora);
    EXPECT_TRUE(Contains(vecWhitelist, strKeptCompound));
    EXPECT_TRUE(Contains(vecWhitelist, strKeptUtf8));

    // Not whitelisted: another COMPOUND_TEXT title. Whitelisted all the same:
    // the UTF-8 title in full-width small letters, Unicode case folding.
    std::string strHidden = Unique("compound hidden");
    Window hidden = StartClient(Xmessage(strHidden), strHidden);
    fnRetitle(hidden, "WM_NAME", "8t", "隐藏 复合文本 " + strHidden);
    ASSERT_EQ(m_session.PropertyType(hidden, "WM_NAME"), "COMPOUND_TEXT");
    std::string strFolded = Unique("utf8 folded");
    Window folded = StartClient(Xclock(strFolded), strFolded);
    fnRetitle(folded, "_NET_WM_NAME", "8u", "老板 ｖｅｌｍｏｒａ " + strAscii);

    BringToFront(keptUtf8, velmora);
    Press(velmora);
    ExpectWithdrawn({hidden}, "after the first press");
    EXPECT_TRUE(m_session.IsShown(keptCompound));
    EXPECT_TRUE(m_session.IsShown(keptUtf8));
    EXPECT_TRUE(m_session.IsShown(folded));
    Press(velmora);
    ExpectShown({hidden}, "after the second press");
}
