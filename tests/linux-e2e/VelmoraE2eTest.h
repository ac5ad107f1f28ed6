#pragma once
// What the end-to-end tests of velmora share: a fixture that starts the
// program and real X programs beside it, presses Alt+Q with xdotool, and
// waits on what it sees of their windows from its own X connection.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Program.h"
#include "XSession.h"

// The velmora binary under test, from the command line.
extern std::string g_strVelmora;

// A window's id as xdotool and wmctrl take it.
inline std::string WindowId(Window window)
{
    return std::to_string(window);
}

struct CVelmora
{
    CProgram* pProgram;
    Window dialog;
};

class VelmoraE2eTest : public testing::Test
{
protected:
    // A copy of velmora that died or met an X error fails the test: under
    // GDK an X error that reaches Xlib's handler ends the program.
    void TearDown() override;

    // A copy of velmora whose dialog is on screen.
    CVelmora StartVelmora();
    // A copy that may stop in a message box before its dialog is shown.
    CProgram& LaunchVelmora();
    // A program whose window has the given title; waits until it is shown.
    Window StartClient(const std::vector<std::string>& vecArgs, const std::string& strTitle);
    Window WaitForClient(const std::string& strTitle, unsigned long nPid = 0);
    // The windows of the titles, in their order, once every one is shown.
    std::vector<Window> WaitForClients(const std::vector<std::string>& vecTitles, std::chrono::milliseconds deadline,
                                       unsigned long nPid = 0);
    // A title no other test uses.
    std::string Unique(const std::string& strBase);

    // Clicks the scan button from the keyboard, as a user can: the dialog
    // in front, its focus on the button, then space. Waits until the
    // whitelist has grown; gives the count label's text.
    std::string Scan(const CVelmora& velmora);
    // Alt+Q through XTEST; returns once the program has handled the press.
    void Press(const CVelmora& velmora);
    // Puts the window in front, directly below the dialog (kept above).
    void BringToFront(Window window, const CVelmora& velmora);

    std::vector<std::string> Whitelist(const CVelmora& velmora);
    std::string Count(const CVelmora& velmora);
    // The message boxes that the process has open, by their texts.
    std::vector<std::string> MessageBoxes(const CProgram& program);
    std::vector<Window> MessageBoxWindows(const CProgram& program);

    // Waits until every window is shown (withdrawn); names those that are not.
    void ExpectShown(const std::vector<Window>& vecWindows, const char* pszWhen, std::chrono::milliseconds deadline = kDeadline);
    void ExpectWithdrawn(const std::vector<Window>& vecWindows, const char* pszWhen, std::chrono::milliseconds deadline = kDeadline);

    // The active window and the top of the stacking order, for messages.
    std::string Front();

    std::vector<Window> StackedTopFirst(const std::vector<Window>& vecWindows) { return m_session.StackedTopFirst(vecWindows); }

    CXSession& m_session = Session();
    // The copies of velmora first: they end before the programs whose
    // windows they might still move.
    std::vector<std::unique_ptr<CProgram>> m_vecVelmoras;
    std::vector<std::unique_ptr<CProgram>> m_vecPrograms;
    int m_nUnique = 0;
};
