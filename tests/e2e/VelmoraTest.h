#pragma once
// What the end-to-end tests share: a fixture that starts copies of the
// program and windows of its own, and ways to wait on what the program does.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VelmoraProcess.h"
#include "hiding/BossKey.h"
#include "res/resource.h"
#include "tests/win32/TestWindows.h"

using Titles = std::vector<std::string>;

bool Contains(const Titles& vecTitles, const std::string& strTitle);
std::string Title(HWND hWnd);
// The titles that the program's walk hands over, worked out the same way:
// from the top down, untitled ones and those of the dialog's thread left out.
Titles WalkTitlesButVelmoras(HWND hDialog);
Titles Reversed(const Titles& vecTitles);

struct CVisibility
{
    HWND m_hWnd;
    bool m_bVisible;
    const char* m_pszWhat;
};

// What a press from these states leaves: every window hidden, those that
// were hidden already left as they are.
std::vector<CVisibility> AfterAHidePress(std::vector<CVisibility> vecStates);
// Other programs' windows change when the program gets round to them, and
// ours only while this thread pumps: wait for the whole picture, then name
// every window that is off.
void ExpectVisibility(const std::vector<CVisibility>& vecStates, DWORD dwTimeoutMs = kDeadlineMs);
// Waits until the program has handled every message posted to it so far: a
// change of the list's background colour posted behind them comes out last.
bool WaitUntilHandled(CVelmoraProcess& velmora, const std::function<void()>& fnMeanwhile = nullptr, DWORD dwTimeoutMs = kDeadlineMs);
void PostPresses(HWND hDialog, int nPresses);

class VelmoraTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_strExe = PathFromCommandLine();
        m_hSink = CreateKeySink();
    }
    void TearDown() override
    {
        m_vecCopies.clear();
        for (HWND hWnd : m_vecOwn)
            ::DestroyWindow(hWnd);
        ::DestroyWindow(m_hSink);
        PumpMessages();
    }

    // A copy of the program whose dialog is up; ended by TearDown.
    CVelmoraProcess& Start()
    {
        CVelmoraProcess& velmora = Launch();
        if (!velmora.WaitForDialog()) {
            std::string strWhy = "Velmora showed no dialog";
            for (HWND hBox : velmora.MessageBoxes())
                strWhy += ", but a box \"" + MessageBoxText(hBox) + "\"";
            throw std::runtime_error(strWhy);
        }
        return velmora;
    }
    // A copy that may stop in a message box before its dialog is complete.
    CVelmoraProcess& Launch()
    {
        m_vecCopies.push_back(std::make_unique<CVelmoraProcess>(m_strExe));
        return *m_vecCopies.back();
    }

    HWND Own(const std::string& strTitle, bool bVisible = true, DWORD dwExStyle = 0)
    {
        m_vecOwn.push_back(CreateTestWindow(strTitle, bVisible, nullptr, dwExStyle));
        return m_vecOwn.back();
    }

    void Press() { PressBossKey(m_hSink); }

    std::string m_strExe;
    HWND m_hSink = nullptr;
    std::vector<HWND> m_vecOwn;
    std::vector<std::unique_ptr<CVelmoraProcess>> m_vecCopies;
};
