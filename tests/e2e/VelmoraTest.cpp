#include "VelmoraTest.h"

#include <commctrl.h>

#include <algorithm>

bool Contains(const Titles& vecTitles, const std::string& strTitle)
{
    return std::find(vecTitles.begin(), vecTitles.end(), strTitle) != vecTitles.end();
}

std::string Title(HWND hWnd)
{
    std::vector<char> title(2 * 65536 + 2);
    // For another program's window this reads the stored caption without sending a message, so a
    // frozen program cannot stall the walk.
    int nLength = ::GetWindowTextA(hWnd, title.data(), static_cast<int>(title.size()));
    return std::string(title.data(), nLength > 0 ? nLength : 0);
}

Titles WalkTitlesButVelmoras(HWND hDialog)
{
    Titles vecTitles;
    DWORD dwDialogThread = ::GetWindowThreadProcessId(hDialog, nullptr);
    for (HWND hWnd = ::GetTopWindow(::GetDesktopWindow()); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        std::string strTitle = Title(hWnd);
        if (!strTitle.empty() && ::GetWindowThreadProcessId(hWnd, nullptr) != dwDialogThread)
            vecTitles.push_back(strTitle);
    }
    return vecTitles;
}

Titles Reversed(const Titles& vecTitles)
{
    return Titles(vecTitles.rbegin(), vecTitles.rend());
}

std::vector<CVisibility> AfterAHidePress(std::vector<CVisibility> vecStates)
{
    for (CVisibility& state : vecStates)
        state.m_bVisible = false;
    return vecStates;
}

void ExpectVisibility(const std::vector<CVisibility>& vecStates, DWORD dwTimeoutMs)
{
    auto fnAllAsExpected = [&] {
        for (const CVisibility& state : vecStates)
            if ((::IsWindowVisible(state.m_hWnd) != FALSE) != state.m_bVisible)
                return false;
        return true;
    };
    // The result is not needed: the loop below reports each window that is still wrong.
    WaitFor(fnAllAsExpected, dwTimeoutMs);
    for (const CVisibility& state : vecStates)
        EXPECT_EQ(::IsWindowVisible(state.m_hWnd) != FALSE, state.m_bVisible) << state.m_pszWhat;
}

// The colour is nothing the tests look at otherwise.
bool WaitUntilHandled(CVelmoraProcess& velmora, const std::function<void()>& fnMeanwhile, DWORD dwTimeoutMs)
{
    static BYTE s_nMarker = 0;
    COLORREF crMarker = RGB(17, 29, ++s_nMarker);
    HWND hList = velmora.Control(IDC_WHITELIST);
    ::PostMessageA(hList, LVM_SETBKCOLOR, 0, crMarker);
    return WaitFor(
        [&] {
            if (fnMeanwhile)
                fnMeanwhile();
            // A program busy with a long press may not answer at once: ask again.
            DWORD_PTR nColour = 0;
            return ::SendMessageTimeoutA(hList, LVM_GETBKCOLOR, 0, 0, SMTO_NORMAL, 1000, &nColour) &&
                static_cast<COLORREF>(nColour) == crMarker;
        },
        dwTimeoutMs);
}

void PostPresses(HWND hDialog, int nPresses)
{
    for (int i = 0; i < nPresses; ++i)
        ::PostMessageA(hDialog, WM_HOTKEY, kBossKeyId, MAKELPARAM(MOD_ALT, 'Q'));
}
