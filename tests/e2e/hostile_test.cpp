// Velmora.exe on a desktop that does not hold still: programs that freeze or
// make and close windows without pause, titles of every length and make,
// thousands of windows and presses, several copies. Whatever happens, a press
// ends, the next one gives back what it hid, and the program stays alive and
// small. VELMORA_LONG_TESTS=1 runs the floods at full size.

#include "VelmoraTest.h"

#include <psapi.h>

#include <cstdlib>
#include <cstring>

namespace {

bool LongTests()
{
    const char* psz = std::getenv("VELMORA_LONG_TESTS");
    return psz && *psz && std::strcmp(psz, "0") != 0;
}

int Reduced(int nReduced, int nFull)
{
    return LongTests() ? nFull : nReduced;
}

std::size_t PrivateBytes(DWORD dwProcessId)
{
    HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwProcessId);
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    bool bRead = hProcess && ::GetProcessMemoryInfo(hProcess, &counters, sizeof counters);
    if (hProcess)
        ::CloseHandle(hProcess);
    if (!bRead)
        throw std::runtime_error("no memory figures for the program");
    return counters.PagefileUsage;
}

std::vector<CVisibility> StatesOf(const std::vector<HWND>& vecWindows)
{
    std::vector<CVisibility> vecStates;
    for (HWND hWnd : vecWindows)
        vecStates.push_back(CVisibility{hWnd, ::IsWindowVisible(hWnd) != FALSE, "window"});
    return vecStates;
}

}   // namespace

class VelmoraHostile : public VelmoraTest
{
protected:
    // The program answers a message within a second.
    void ExpectAlive(CVelmoraProcess& velmora)
    {
        EXPECT_TRUE(velmora.Running());
        EXPECT_TRUE(Answers(velmora.Dialog(), 1000));
    }
};

TEST_F(VelmoraHostile, PressesAndScansGoOnWhileAProgramMakesAndClosesWindows)
{
    CVelmoraProcess& velmora = Start();
    HWND hSafe = Own("Stays");
    velmora.ClickScan();
    HWND hShown = Own("Opened later");
    HWND hHidden = Own("Hidden later", false);
    CWindowHost churn({"--churn"});
    std::vector<CVisibility> vecBefore = StatesOf({hSafe, hShown, hHidden});

    for (int i = 0; i < 10; ++i) {
        velmora.ClickScan();
        PostPresses(velmora.Dialog(), 2);
        ASSERT_TRUE(WaitUntilHandled(velmora));
    }
    ExpectAlive(velmora);
    ExpectVisibility(vecBefore);
}

struct CTitleCase
{
    const char* pszName;
    std::wstring strTitle;   // set with the wide call: the system's own text
};

void PrintTo(const CTitleCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

std::wstring Repeated(std::size_t nLength, wchar_t ch)
{
    std::wstring str(nLength, ch);
    str[0] = L'T';
    return str;
}

class VelmoraOddTitles : public VelmoraHostile, public testing::WithParamInterface<CTitleCase>
{
};

// The scan records the title whole, as the program reads it in code page 936,
// and a press then knows that window and no other.
TEST_P(VelmoraOddTitles, AreRecordedWholeAndMatchedExactly)
{
    CVelmoraProcess& velmora = Start();
    HWND hWnd = Own("");
    ASSERT_TRUE(::SetWindowTextW(hWnd, GetParam().strTitle.c_str()));
    std::string strAnsi = Title(hWnd);
    ASSERT_FALSE(strAnsi.empty());

    velmora.ClickScan();
    Titles vecItems = velmora.Items();
    EXPECT_TRUE(Contains(vecItems, strAnsi)) << "recorded as " << vecItems.size() << " items, none of them whole";

    // The same text but the last character is another program's window.
    std::wstring strOther = GetParam().strTitle;
    strOther.back() = strOther.back() == L'Z' ? L'Y' : L'Z';
    HWND hOther = Own("");
    ASSERT_TRUE(::SetWindowTextW(hOther, strOther.c_str()));

    Press();
    ExpectVisibility({{hWnd, true, "the recorded title"}, {hOther, false, "a title that differs at its end"}});
    ExpectAlive(velmora);
    Press();
    ExpectVisibility({{hOther, true, "a title that differs at its end"}});
}

INSTANTIATE_TEST_SUITE_P(Titles, VelmoraOddTitles,
                         testing::Values(CTitleCase{"OneCharacter", L"Q"}, CTitleCase{"Length255", Repeated(255, L'a')},
                                         CTitleCase{"Length256", Repeated(256, L'b')}, CTitleCase{"Length4096", Repeated(4096, L'c')},
                                         CTitleCase{"Length65535", Repeated(65535, L'd')},
                                         CTitleCase{"DoubleByteLong", Repeated(3000, L'\x8BB0')},
                                         CTitleCase{"DoubleByte", L"\x8BB0\x4E8B\x672C - \x6587\x6863"},
                                         CTitleCase{"NotInTheCodePage", L"Emoji \xD83D\xDE00 Thai \x0E01 end"},
                                         CTitleCase{"FormatDirectives", L"%s%n%d%%"}, CTitleCase{"TabsAndNewlines", L"a\tb\r\nc\nd"}),
                         [](const testing::TestParamInfo<CTitleCase>& param) { return std::string(param.param.pszName); });

TEST_F(VelmoraHostile, HidesAndShowsManyWindowsOfManyPrograms)
{
    const int kPrograms = 20;
    const int kPerProgram = Reduced(10, 100);
    CVelmoraProcess& velmora = Start();
    Own("Stays");
    velmora.ClickScan();
    std::vector<std::unique_ptr<CWindowHost>> vecHosts;
    std::vector<HWND> vecWindows;
    for (int p = 0; p < kPrograms; ++p) {
        Titles vecTitles;
        for (int i = 0; i < kPerProgram; ++i)
            vecTitles.push_back((i % 5 == 0 ? "-Many " : "Many ") + std::to_string(p) + "." + std::to_string(i));
        vecHosts.push_back(std::make_unique<CWindowHost>(vecTitles));
        for (int i = 0; i < kPerProgram; ++i)
            vecWindows.push_back(vecHosts.back()->Window(i));
    }
    std::vector<CVisibility> vecBefore = StatesOf(vecWindows);

    // Tens of seconds per press among thousands of windows under Wine.
    const DWORD kPressMs = static_cast<DWORD>(Reduced(60000, 600000));
    Press();
    ExpectVisibility(AfterAHidePress(vecBefore), kPressMs);
    Press();
    ExpectVisibility(vecBefore, kPressMs);
    ExpectAlive(velmora);
}

struct CFloodSize
{
    const char* pszName;
    bool bScanned;
};

class VelmoraPressFlood : public VelmoraHostile, public testing::WithParamInterface<CFloodSize>
{
};

// With the whitelist empty the first press opens the box and the rest find it
// open; with it filled an even number of presses undoes itself.
TEST_P(VelmoraPressFlood, LeavesEverythingAsItWas)
{
    const int kPresses = Reduced(200, 1000);
    CVelmoraProcess& velmora = Start();
    if (GetParam().bScanned) {
        Own("Safe");
        velmora.ClickScan();
    }
    std::vector<CVisibility> vecBefore = StatesOf({Own("Shown"), Own("Hidden", false), velmora.Dialog()});

    PostPresses(velmora.Dialog(), kPresses);
    std::size_t nMostBoxes = 0;
    ASSERT_TRUE(WaitUntilHandled(
                    velmora, [&] { nMostBoxes = std::max(nMostBoxes, velmora.MessageBoxes().size()); },
                    static_cast<DWORD>(Reduced(60000, 300000))) ||
                !velmora.MessageBoxes().empty());
    EXPECT_LE(nMostBoxes, 1u);
    for (HWND hBox : velmora.MessageBoxes())
        EXPECT_TRUE(CloseMessageBox(hBox));
    ASSERT_TRUE(WaitUntilHandled(velmora));
    EXPECT_TRUE(velmora.MessageBoxes().empty());
    ExpectVisibility(vecBefore);
    ExpectAlive(velmora);
}

INSTANTIATE_TEST_SUITE_P(Whitelists, VelmoraPressFlood, testing::Values(CFloodSize{"Empty", false}, CFloodSize{"Scanned", true}),
                         [](const testing::TestParamInfo<CFloodSize>& param) { return std::string(param.param.pszName); });

TEST_F(VelmoraHostile, AHundredScansInARow)
{
    CVelmoraProcess& velmora = Start();
    Own("Scanned");
    for (int i = 0; i < 100; ++i)
        ::PostMessageA(velmora.Dialog(), WM_COMMAND, MAKEWPARAM(IDC_SCAN, BN_CLICKED), reinterpret_cast<LPARAM>(velmora.Control(IDC_SCAN)));
    ASSERT_TRUE(WaitUntilHandled(velmora, nullptr, 60000));
    int nPerScan = std::stoi(WindowText(velmora.Control(IDC_COUNT)));
    EXPECT_GT(nPerScan, 0);
    EXPECT_EQ(velmora.ItemCount(), 100 * nPerScan);
    ExpectAlive(velmora);
}

// Nothing that a press makes may be left behind. The program's private bytes
// grow in whole pages of the heap, not by the object: measured under Wine 8
// after a warm-up of 100 presses, they grew by 20 KiB over the next 3,000
// presses, all of it before the 900th, and not after; a build that lost 16
// bytes on each title it read grew by about 290 KiB per 1,000. The bound
// lies between the two, well clear of each.
const std::size_t kGrowthBound = 128 * 1024;

TEST_F(VelmoraHostile, ThousandsOfPressesDoNotGrowTheProgram)
{
    const int kPresses = Reduced(1000, 10000);
    CVelmoraProcess& velmora = Start();
    Own("Safe");
    velmora.ClickScan();
    std::vector<CVisibility> vecBefore = StatesOf({Own("Flipped"), velmora.Dialog()});
    PostPresses(velmora.Dialog(), 100);
    ASSERT_TRUE(WaitUntilHandled(velmora));
    std::size_t nBefore = PrivateBytes(velmora.ProcessId());

    for (int nDone = 0; nDone < kPresses; nDone += 100) {
        PostPresses(velmora.Dialog(), 100);
        ASSERT_TRUE(WaitUntilHandled(velmora, nullptr, 60000));
    }
    std::size_t nAfter = PrivateBytes(velmora.ProcessId());
    ExpectVisibility(vecBefore);
    ExpectAlive(velmora);
    EXPECT_LT(nAfter, nBefore + kGrowthBound) << "before " << nBefore << " bytes, after " << nAfter;
    RecordProperty("bytes_before", static_cast<int>(nBefore));
    RecordProperty("bytes_after", static_cast<int>(nAfter));
}

TEST_F(VelmoraHostile, ThreeCopiesEachLaterOneReportsTheConflictOnce)
{
    CVelmoraProcess& first = Start();
    for (int nCopy = 2; nCopy <= 3; ++nCopy) {
        CVelmoraProcess& copy = Launch();
        HWND hBox = copy.WaitForMessageBox();
        ASSERT_TRUE(hBox) << "copy " << nCopy;
        EXPECT_EQ(MessageBoxText(hBox), "热键冲突");
        EXPECT_TRUE(CloseMessageBox(hBox));
        ASSERT_TRUE(copy.WaitForDialog()) << "copy " << nCopy;
        ASSERT_TRUE(WaitUntilHandled(copy)) << "copy " << nCopy;
        EXPECT_TRUE(copy.MessageBoxes().empty()) << "a second box, copy " << nCopy;
        ExpectAlive(copy);
    }
    ExpectAlive(first);
}
