// Velmora.exe driven from outside, as a user and other programs meet it: its
// dialog at start, the scan, the boss key, several copies and a flood of
// presses. Every test starts its own copy and ends every process it starts.

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "VelmoraTest.h"

class VelmoraAtStart : public VelmoraTest
{
};

TEST_F(VelmoraAtStart, OpensATopmostDialogCaptionedVelmora)
{
    CVelmoraProcess& velmora = Start();
    HWND hDialog = velmora.Dialog();
    EXPECT_EQ(ClassName(hDialog), "#32770");
    EXPECT_EQ(WindowText(hDialog), "Velmora");
    LONG nExStyle = ::GetWindowLongA(hDialog, GWL_EXSTYLE);
    EXPECT_TRUE(nExStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(nExStyle & WS_EX_APPWINDOW);
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongA(hDialog, GWL_STYLE));
    const DWORD kFrameBits[] = {WS_POPUP, WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX};
    for (DWORD dwBit : kFrameBits)
        EXPECT_EQ(dwStyle & dwBit, dwBit) << std::hex << dwBit;
    EXPECT_EQ(dwStyle & WS_MAXIMIZEBOX, 0u);
    // Topmost as a place, too: above a window opened after it.
    HWND hLater = Own("Opened after Velmora");
    EXPECT_TRUE(WaitFor([&] { return ::GetTopWindow(::GetDesktopWindow()) == hDialog; }));
    EXPECT_TRUE(::IsWindowVisible(hLater));
}

TEST_F(VelmoraAtStart, ShowsAnEmptyWhitelistWithItsOneColumnAndCountZero)
{
    CVelmoraProcess& velmora = Start();
    EXPECT_EQ(ClassName(velmora.Control(IDC_WHITELIST)), "SysListView32");
    EXPECT_EQ(velmora.ItemCount(), 0);
    ASSERT_EQ(velmora.ColumnCount(), 1);
    CVelmoraProcess::CColumn column = velmora.Column(0);
    EXPECT_EQ(column.m_strHeading, "窗口标题");
    EXPECT_EQ(column.m_nFormat & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    EXPECT_EQ(velmora.ColumnWidth(0), 300);
    EXPECT_EQ(WindowText(velmora.Control(IDC_COUNT)), "0");
}

TEST_F(VelmoraAtStart, GivesTheKeyboardFocusToTheScanButton)
{
    CVelmoraProcess& velmora = Start();
    DWORD dwThread = ::GetWindowThreadProcessId(velmora.Dialog(), nullptr);
    HWND hScan = velmora.Control(IDC_SCAN);
    HWND hFocus = nullptr;
    WaitFor([&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        hFocus = ::GetGUIThreadInfo(dwThread, &info) ? info.hwndFocus : nullptr;
        return hFocus == hScan;
    });
    EXPECT_EQ(hFocus, hScan);
}

namespace {

INT_PTR CALLBACK SilentDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// A hidden dialog of this process made from the program's own template.
class CTemplateDialog
{
public:
    explicit CTemplateDialog(const std::string& strExe)
    {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        HMODULE hModule = ::LoadLibraryExA(strExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!hModule)
            throw std::runtime_error("cannot load the program as data");
        HRSRC hResource = ::FindResourceA(hModule, MAKEINTRESOURCEA(IDD_MAIN), RT_DIALOG);
        HGLOBAL hData = hResource ? ::LoadResource(hModule, hResource) : nullptr;
        const BYTE* pData = hData ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
        if (!pData) {
            ::FreeLibrary(hModule);
            throw std::runtime_error("the program has no dialog template " + std::to_string(IDD_MAIN));
        }
        std::vector<BYTE> vecTemplate(pData, pData + ::SizeofResource(hModule, hResource));
        ::FreeLibrary(hModule);
        // The style word follows the extended header's version, signature,
        // help id and extended style; without WS_VISIBLE the copy stays hidden.
        const bool bExtended = vecTemplate.size() > 4 && vecTemplate[2] == 0xFF && vecTemplate[3] == 0xFF;
        DWORD* pStyle = reinterpret_cast<DWORD*>(vecTemplate.data() + (bExtended ? 12 : 0));
        *pStyle &= ~static_cast<DWORD>(WS_VISIBLE);
        m_hDialog = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(vecTemplate.data()),
                                                 nullptr, SilentDialogProc, 0);
        if (!m_hDialog)
            throw std::runtime_error("the template does not make a dialog here");
    }
    ~CTemplateDialog() { ::DestroyWindow(m_hDialog); }
    CTemplateDialog(const CTemplateDialog&) = delete;
    CTemplateDialog& operator=(const CTemplateDialog&) = delete;

    // Its controls, in template order, which is also their Z-order.
    std::vector<HWND> Controls() const
    {
        std::vector<HWND> vecControls;
        for (HWND hChild = ::GetWindow(m_hDialog, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            vecControls.push_back(hChild);
        return vecControls;
    }

private:
    HWND m_hDialog = nullptr;
};

}   // namespace

// Made here from the same template, each control is where the dialog manager
// puts it: the program's must be there too, with the same text.
TEST_F(VelmoraAtStart, PlacesEveryControlWhereTheTemplateSays)
{
    CVelmoraProcess& velmora = Start();
    CTemplateDialog templateDialog(m_strExe);
    std::vector<HWND> vecExpected = templateDialog.Controls();
    ASSERT_EQ(vecExpected.size(), 5u);
    for (HWND hExpected : vecExpected) {
        int nId = ::GetDlgCtrlID(hExpected);
        std::string strText = WindowText(hExpected);
        SCOPED_TRACE(strText);
        HWND hControl = nId == IDC_STATIC ? velmora.ControlByText(strText) : velmora.Control(nId);
        EXPECT_EQ(WindowText(hControl), strText);
        RECT rcControl = {};
        ::GetWindowRect(hControl, &rcControl);
        ::MapWindowPoints(nullptr, velmora.Dialog(), reinterpret_cast<POINT*>(&rcControl), 2);
        RECT rcExpected = {};
        ::GetWindowRect(hExpected, &rcExpected);
        ::MapWindowPoints(nullptr, ::GetParent(hExpected), reinterpret_cast<POINT*>(&rcExpected), 2);
        EXPECT_EQ(rcControl.left, rcExpected.left);
        EXPECT_EQ(rcControl.top, rcExpected.top);
        EXPECT_EQ(rcControl.right, rcExpected.right);
        EXPECT_EQ(rcControl.bottom, rcExpected.bottom);
    }
}

class VelmoraScan : public VelmoraTest
{
};

TEST_F(VelmoraScan, RecordsEveryTitledWindowButItsOwnInReverseWalkOrder)
{
    CVelmoraProcess& velmora = Start();
    Own("Scanned visible");
    Own("");
    CWindowHost host({"Scanned other program", "-Scanned hidden"});
    // A topmost window opened last stands above the dialog: it is recorded
    // like any other, and the dialog is not, wherever it stands.
    HWND hTop = Own("Scanned top", true, WS_EX_TOPMOST);
    ASSERT_TRUE(WaitFor([&] { return ::GetTopWindow(::GetDesktopWindow()) == hTop; }));

    Titles vecWalk = WalkTitlesButVelmoras(velmora.Dialog());
    velmora.ClickScan();
    EXPECT_EQ(WindowText(velmora.Control(IDC_COUNT)), std::to_string(vecWalk.size()));
    Titles vecFirst = velmora.Items();
    EXPECT_EQ(vecFirst, Reversed(vecWalk));
    for (const char* pszTitle : {"Scanned visible", "Scanned other program", "Scanned hidden", "Scanned top"})
        EXPECT_TRUE(Contains(vecFirst, pszTitle)) << pszTitle;
    EXPECT_FALSE(Contains(vecFirst, "Velmora"));
    EXPECT_FALSE(Contains(vecFirst, ""));

    // The second scan adds the same again in front; the count is its own.
    Titles vecWalkAgain = WalkTitlesButVelmoras(velmora.Dialog());
    ASSERT_EQ(vecWalkAgain, vecWalk);
    velmora.ClickScan();
    EXPECT_EQ(WindowText(velmora.Control(IDC_COUNT)), std::to_string(vecWalk.size()));
    Titles vecExpected = Reversed(vecWalk);
    vecExpected.insert(vecExpected.end(), vecFirst.begin(), vecFirst.end());
    EXPECT_EQ(velmora.Items(), vecExpected);
}

class VelmoraBossKey : public VelmoraTest
{
};

TEST_F(VelmoraBossKey, WithAnEmptyWhitelistOnlySaysSo)
{
    CVelmoraProcess& velmora = Start();
    HWND hShown = Own("Before any scan");
    HWND hHidden = Own("Hidden before any scan", false);
    const std::vector<CVisibility> vecBefore = {
        {velmora.Dialog(), true, "dialog"}, {hShown, true, "visible window"}, {hHidden, false, "hidden window"}};

    Press();
    HWND hBox = velmora.WaitForMessageBox();
    ASSERT_TRUE(hBox) << "no message box";
    EXPECT_EQ(WindowText(hBox), "Velmora");
    EXPECT_EQ(MessageBoxText(hBox), "未扫描白名单");
    ASSERT_TRUE(WaitUntilHandled(velmora));
    ExpectVisibility(vecBefore, 0);

    ASSERT_TRUE(CloseMessageBox(hBox));
    ASSERT_TRUE(WaitUntilHandled(velmora));
    ExpectVisibility(vecBefore, 0);
    EXPECT_EQ(velmora.ItemCount(), 0);
    EXPECT_TRUE(velmora.MessageBoxes().empty());
}

TEST_F(VelmoraBossKey, HidesWhatTheScanDidNotSeeAndTheNextPressGivesItBack)
{
    CVelmoraProcess& velmora = Start();
    HWND hSafe = Own("Safe window");
    CWindowHost safeHost({"-Safe hidden window"});
    velmora.ClickScan();
    ASSERT_TRUE(Contains(velmora.Items(), "Safe window"));

    HWND hLater = Own("Opened later");
    HWND hLaterHidden = Own("Hidden later", false);
    HWND hOtherCase = Own("SAFE WINDOW");
    HWND hUntitled = Own("");
    CWindowHost host({"Their window", "-Their hidden window"});
    const std::vector<CVisibility> vecBefore = {
        {velmora.Dialog(), true, "dialog"},
        {hSafe, true, "whitelisted window"},
        {safeHost.Window(0), false, "whitelisted hidden window"},
        {hOtherCase, true, "whitelisted title in other letter case"},
        {hUntitled, true, "untitled window"},
        {hLaterHidden, false, "hidden window opened after the scan"},
        {host.Window(1), false, "other program's hidden window"},
        {hLater, true, "window opened after the scan"},
        {host.Window(0), true, "other program's window"},
    };
    const std::size_t nLeftAlone = 6;
    std::vector<CVisibility> vecAfter = vecBefore;
    for (std::size_t i = 0; i < vecAfter.size(); ++i)
        if (i == 0 || i > nLeftAlone)
            vecAfter[i].m_bVisible = !vecAfter[i].m_bVisible;

    Press();
    ExpectVisibility(vecAfter);
    ASSERT_TRUE(WaitUntilHandled(velmora));
    ExpectVisibility(vecAfter, 0);

    Press();
    ExpectVisibility(vecBefore);
    ASSERT_TRUE(WaitUntilHandled(velmora));
    ExpectVisibility(vecBefore, 0);
    EXPECT_TRUE(velmora.MessageBoxes().empty());
}

// Windows opened after the scan that no press hid: a framework's hidden
// helper window, and a chat program's window once it has gone into the
// notification area. No press brings either up; every window a press hid
// comes back. Each check of what stays hidden comes after the press and the
// programs have handled everything sent to them.
TEST_F(VelmoraBossKey, NeverBringsUpAWindowThatWasNotOnScreen)
{
    CVelmoraProcess& velmora = Start();
    velmora.ClickScan();
    HWND hWork = Own("Work in progress");
    CWindowHost helper({"-GDI+ Window (helper.exe)"});
    CWindowHost chat({"Chat"});
    std::vector<CVisibility> vecBefore = {{velmora.Dialog(), true, "dialog"},
                                          {hWork, true, "window worked in"},
                                          {chat.Window(0), true, "chat window"},
                                          {helper.Window(0), false, "helper's hidden window"}};
    auto fnPressAndExpect = [&](const std::vector<CVisibility>& vecStates) {
        Press();
        ExpectVisibility(vecStates);
        ASSERT_TRUE(WaitUntilHandled(velmora));
        ASSERT_TRUE(helper.WaitUntilHandled());
        ASSERT_TRUE(chat.WaitUntilHandled());
        ExpectVisibility(vecStates, 0);
    };

    for (int nPair = 0; nPair < 2; ++nPair) {
        SCOPED_TRACE(nPair == 0 ? "chat window up" : "chat window in the notification area");
        fnPressAndExpect(AfterAHidePress(vecBefore));
        fnPressAndExpect(vecBefore);
        chat.PutAway(0);
        ASSERT_TRUE(chat.WaitUntilHandled());
        vecBefore[2].m_bVisible = false;
    }
    EXPECT_TRUE(velmora.MessageBoxes().empty());
}

TEST_F(VelmoraBossKey, APressDoesNotWaitOnAProgramThatStoppedAnswering)
{
    CVelmoraProcess& velmora = Start();
    velmora.ClickScan();
    HWND hMine = Own("Mine beside a frozen one");
    CWindowHost alive({"Alive program"});
    CWindowHost frozen({"Frozen shown", "-Frozen hidden"});
    const std::vector<CVisibility> vecAnswering = {
        {velmora.Dialog(), true, "dialog"}, {hMine, true, "own window"}, {alive.Window(0), true, "alive program"}};
    const std::vector<CVisibility> vecFrozen = {{frozen.Window(0), true, "frozen program's window"},
                                                {frozen.Window(1), false, "frozen program's hidden window"}};

    // The sink takes the foreground now: once the host is frozen, nothing
    // should have to talk to it on the test's side.
    ASSERT_TRUE(MakeForeground(m_hSink));
    const DWORD kFrozenMs = 12000;
    frozen.Freeze(kFrozenMs);
    ASSERT_TRUE(WaitFor([&] { return !Answers(frozen.Window(0), 100); }));

    // The press has ended once the program has handled the marker behind it;
    // had it waited on the frozen program, that one would answer again by then.
    Press();
    ExpectVisibility(AfterAHidePress(vecAnswering));
    ASSERT_TRUE(WaitUntilHandled(velmora));
    EXPECT_FALSE(Answers(frozen.Window(0), 100)) << "the press waited until the frozen program answered";
    // What the frozen program was asked for happens once it answers again.
    ExpectVisibility(AfterAHidePress(vecFrozen), kFrozenMs + kDeadlineMs);

    Press();
    ExpectVisibility(vecAnswering);
    ExpectVisibility(vecFrozen);
}

class VelmoraCopies : public VelmoraTest
{
};

TEST_F(VelmoraCopies, ASecondCopyReportsTheConflictOnceAndRunsOnWithoutTheKey)
{
    CVelmoraProcess& first = Start();
    CVelmoraProcess& second = Launch();
    HWND hBox = second.WaitForMessageBox();
    ASSERT_TRUE(hBox) << "no conflict box";
    EXPECT_EQ(WindowText(hBox), "Velmora");
    EXPECT_EQ(MessageBoxText(hBox), "热键冲突");
    EXPECT_TRUE(first.MessageBoxes().empty());
    ASSERT_TRUE(CloseMessageBox(hBox));

    // A box from the dialog's creation would be open before the program
    // gets round to a marker posted once the dialog is up.
    ASSERT_TRUE(second.WaitForDialog());
    ASSERT_TRUE(WaitUntilHandled(second));
    EXPECT_TRUE(second.MessageBoxes().empty()) << "a second conflict box";
    second.ClickScan();
    EXPECT_GT(second.ItemCount(), 0);

    // Alt+Q stays the first copy's: its empty whitelist answers with a box,
    // the second copy, whose list is not empty, would hide its dialog.
    Press();
    HWND hFirstBox = first.WaitForMessageBox();
    ASSERT_TRUE(hFirstBox) << "the first copy lost the boss key";
    EXPECT_EQ(MessageBoxText(hFirstBox), "未扫描白名单");
    ASSERT_TRUE(WaitUntilHandled(second));
    EXPECT_TRUE(::IsWindowVisible(second.Dialog()));
    EXPECT_TRUE(second.MessageBoxes().empty());
    EXPECT_TRUE(CloseMessageBox(hFirstBox));
}

struct CRenamedCase
{
    const char* m_pszFileName;
    const char* m_pszCaption;
    bool m_bSecondCopy;   // else it runs alone and gets a press
    const char* m_pszText;
};

void PrintTo(const CRenamedCase& c, std::ostream* pStream)
{
    *pStream << c.m_pszFileName << (c.m_bSecondCopy ? " as a second copy" : " alone");
}

class VelmoraRenamed : public VelmoraTest, public testing::WithParamInterface<CRenamedCase>
{
};

TEST_P(VelmoraRenamed, CaptionsItsBoxesWithItsFileName)
{
    const CRenamedCase& c = GetParam();
    CRenamedCopy copy(m_strExe, c.m_pszFileName);
    if (c.m_bSecondCopy)
        Start();
    // Declared after the copy, so its process has ended before the file goes.
    CVelmoraProcess renamed(copy.Path());
    if (!c.m_bSecondCopy) {
        ASSERT_TRUE(renamed.WaitForDialog());
        Press();
    }
    HWND hBox = renamed.WaitForMessageBox();
    ASSERT_TRUE(hBox) << "no message box";
    EXPECT_EQ(WindowText(hBox), c.m_pszCaption);
    EXPECT_EQ(MessageBoxText(hBox), c.m_pszText);
    EXPECT_TRUE(CloseMessageBox(hBox));
}

INSTANTIATE_TEST_SUITE_P(Cases, VelmoraRenamed,
                         testing::Values(CRenamedCase{"Renamed.exe", "Renamed", true, "热键冲突"},
                                         CRenamedCase{"Foo.exe", "Foo", false, "未扫描白名单"}));

class VelmoraFlood : public VelmoraTest
{
};

// Long enough for hundreds of presses, each walking the whole desktop.
const DWORD kFloodDeadlineMs = 180000;
const int kFloodPresses = 200;

TEST_F(VelmoraFlood, PressesWhileTheBoxIsOpenOpenNoSecondBox)
{
    CVelmoraProcess& velmora = Start();
    HWND hMine = Own("Flooded without a scan");
    PostPresses(velmora.Dialog(), kFloodPresses);
    std::size_t nMostBoxes = 0;
    ASSERT_TRUE(WaitUntilHandled(
        velmora, [&] { nMostBoxes = std::max(nMostBoxes, velmora.MessageBoxes().size()); }, kFloodDeadlineMs));
    EXPECT_EQ(nMostBoxes, 1u);
    std::vector<HWND> vecBoxes = velmora.MessageBoxes();
    ASSERT_EQ(vecBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxText(vecBoxes[0]), "未扫描白名单");
    ExpectVisibility({{velmora.Dialog(), true, "dialog"}, {hMine, true, "own window"}}, 0);

    ASSERT_TRUE(CloseMessageBox(vecBoxes[0]));
    ASSERT_TRUE(WaitUntilHandled(velmora));
    EXPECT_TRUE(velmora.MessageBoxes().empty());
    EXPECT_TRUE(Answers(velmora.Dialog(), 1000));
    ExpectVisibility({{velmora.Dialog(), true, "dialog"}, {hMine, true, "own window"}}, 0);
    EXPECT_EQ(velmora.ItemCount(), 0);
}

struct CFloodCase
{
    int m_nPresses;
    bool m_bFlipped;
};

void PrintTo(const CFloodCase& c, std::ostream* pStream)
{
    *pStream << c.m_nPresses << " presses";
}

class VelmoraFloodAfterScan : public VelmoraTest, public testing::WithParamInterface<CFloodCase>
{
};

TEST_P(VelmoraFloodAfterScan, EachPressFlipsOnceAndInTurn)
{
    const CFloodCase& c = GetParam();
    CVelmoraProcess& velmora = Start();
    velmora.ClickScan();
    HWND hShown = Own("Flooded shown");
    HWND hHidden = Own("Flooded hidden", false);
    CWindowHost host({"Flooded other program", "-Flooded other hidden"});
    std::vector<CVisibility> vecBefore = {{velmora.Dialog(), true, "dialog"},
                                          {hShown, true, "own window"},
                                          {hHidden, false, "own hidden window"},
                                          {host.Window(0), true, "other program's window"},
                                          {host.Window(1), false, "other program's hidden window"}};

    PostPresses(velmora.Dialog(), c.m_nPresses);
    ASSERT_TRUE(WaitUntilHandled(velmora, nullptr, kFloodDeadlineMs));
    ExpectVisibility(c.m_bFlipped ? AfterAHidePress(vecBefore) : vecBefore);
    EXPECT_TRUE(velmora.MessageBoxes().empty());
    EXPECT_TRUE(Answers(velmora.Dialog(), 1000));
}

INSTANTIATE_TEST_SUITE_P(Presses, VelmoraFloodAfterScan,
                         testing::Values(CFloodCase{kFloodPresses, false}, CFloodCase{kFloodPresses - 1, true}));
