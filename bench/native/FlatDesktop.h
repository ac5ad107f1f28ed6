#pragma once
// A desktop and a whitelist that cost next to nothing, so that what the
// benchmarks measure is the hiding logic's own work.

#include <strings.h>

#include <string>
#include <vector>

#include "hiding/Desktop.h"
#include "hiding/Whitelist.h"

class CFlatDesktop : public CDesktop
{
public:
    // Window 1 is the dialog, at the top; then nWindows titled ones.
    explicit CFlatDesktop(int nWindows)
    {
        m_vecWindows.push_back(Window{"Velmora", true, 1});
        for (int i = 0; i < nWindows; ++i)
            m_vecWindows.push_back(Window{"Window " + std::to_string(i), true, 2 + static_cast<ThreadId>(i % 5)});
    }

    WindowHandle GetDesktopWindow() override { return kDesktop; }
    WindowHandle GetTopWindow(WindowHandle) override { return 1; }
    WindowHandle GetWindowBelow(WindowHandle hWnd) override { return hWnd < m_vecWindows.size() ? hWnd + 1 : 0; }
    void GetTitle(WindowHandle hWnd, std::string& strTitle) override { strTitle = At(hWnd).strTitle; }
    bool IsWindowVisible(WindowHandle hWnd) override { return At(hWnd).bVisible; }
    void ShowWindow(WindowHandle hWnd, int nCmdShow) override { At(hWnd).bVisible = nCmdShow != kSwHide; }
    void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) override { ShowWindow(hWnd, nCmdShow); }
    ThreadId GetWindowThreadId(WindowHandle hWnd) override { return At(hWnd).thread; }
    bool IsThreadAnswering(WindowHandle) override { return true; }
    // The order here is fixed: nothing to restack.
    void StackWindows(const std::vector<WindowHandle>&) override {}
    void BringToFront(WindowHandle) override {}
    WindowHandle GetForegroundWindow() override { return 0; }
    // Every command is carried out at once: the clock never has to move.
    unsigned Now() override { return 0; }
    void Wait(unsigned) override {}
    bool RegisterHotKey(WindowHandle, int, unsigned, unsigned) override { return true; }
    void ShowMessage(const char*) override {}

private:
    static const WindowHandle kDesktop = 0x10000;

    struct Window
    {
        std::string strTitle;
        bool bVisible;
        ThreadId thread;
    };

    Window& At(WindowHandle hWnd) { return m_vecWindows[hWnd - 1]; }

    std::vector<Window> m_vecWindows;
};

// Linear search, as the list control's own.
class CFlatWhitelist : public CWhitelist
{
public:
    int GetCount() override { return static_cast<int>(m_vecItems.size()); }
    void InsertAtFront(const char* pszTitle) override { m_vecItems.insert(m_vecItems.begin(), pszTitle); }
    int FindTitle(const char* pszTitle) override
    {
        for (std::size_t i = 0; i < m_vecItems.size(); ++i) {
            if (::strcasecmp(m_vecItems[i].c_str(), pszTitle) == 0)
                return static_cast<int>(i);
        }
        return -1;
    }

private:
    std::vector<std::string> m_vecItems;
};
