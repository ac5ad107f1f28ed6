#pragma once
// Velmora.exe seen from outside: starting and ending it, finding its dialog
// and message boxes, and reading its controls across the process boundary.

#include <windows.h>

#include <string>
#include <vector>

#include "tests/win32/CommandLinePath.h"

// Long enough for Wine on a busy two-core machine; only a failing test waits
// this long.
const DWORD kDeadlineMs = 20000;

std::string WindowText(HWND hWnd);
std::string ClassName(HWND hWnd);
// Sends with a time limit, and throws when the window does not answer: a test
// must fail, not hang, on a program that stopped.
LRESULT SendOrThrow(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, DWORD dwTimeoutMs = 5000);
bool Answers(HWND hWnd, DWORD dwTimeoutMs);

bool MakeForeground(HWND hWnd);
// Alt+Q through the system's input queue, as a user would press it. The keys
// go to hSink, made the foreground window first: an Alt that reaches a window
// with a system menu alone would open that menu and hold its thread there.
void PressBossKey(HWND hSink);
// Alt+Q to whichever window has the keyboard now.
void SendBossKeyInput();
// An untitled window of this process that takes the keyboard and ignores it:
// untitled, the boss key never touches it.
HWND CreateKeySink();

class CVelmoraProcess
{
public:
    // Starts the program; the dialog is looked for by WaitForDialog, as a
    // second copy shows a message box before its dialog has controls.
    explicit CVelmoraProcess(const std::string& strExePath);
    ~CVelmoraProcess();
    CVelmoraProcess(const CVelmoraProcess&) = delete;
    CVelmoraProcess& operator=(const CVelmoraProcess&) = delete;

    DWORD ProcessId() const { return m_process.dwProcessId; }
    bool Running() const;
    // Ends the process at once, with no chance to clean up, as Task Manager
    // and taskkill /F do, and waits until it is gone.
    void Terminate();
    bool WaitForExit(DWORD dwTimeoutMs = kDeadlineMs) const;

    // Waits until the dialog is there, visible and has its controls.
    bool WaitForDialog(DWORD dwTimeoutMs = kDeadlineMs);
    HWND Dialog() const { return m_hDialog; }
    HWND Control(int nId) const;
    // The control with this text among the dialog's children, for the labels
    // that share the id -1.
    HWND ControlByText(const std::string& strText) const;

    // Message boxes of this process now open: its top-level "#32770"
    // windows that have an OK button.
    std::vector<HWND> MessageBoxes() const;
    HWND WaitForMessageBox(DWORD dwTimeoutMs = kDeadlineMs) const;

    // The scan button's click as the dialog receives it. Not BM_CLICK: the
    // button would take the focus, which activates the dialog and moves it in
    // the Z-order under the test's feet.
    void ClickScan();

    int ItemCount() const;
    std::vector<std::string> Items() const;
    int ColumnCount() const;
    struct CColumn
    {
        std::string m_strHeading;
        int m_nFormat;
    };
    CColumn Column(int nIndex) const;
    int ColumnWidth(int nIndex) const;

private:
    std::vector<HWND> DialogWindows() const;

    PROCESS_INFORMATION m_process;
    HWND m_hDialog = nullptr;
};

// Text of a message box: the text of its first Static child that has any.
std::string MessageBoxText(HWND hBox);
// Presses its OK button and waits until the box is gone.
bool CloseMessageBox(HWND hBox);

// A copy of the program under another file name, in a folder of its own,
// removed again at the end.
class CRenamedCopy
{
public:
    CRenamedCopy(const std::string& strExePath, const std::string& strFileName);
    ~CRenamedCopy();
    CRenamedCopy(const CRenamedCopy&) = delete;
    CRenamedCopy& operator=(const CRenamedCopy&) = delete;

    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strFolder;
    std::string m_strPath;
};
