// KWin's side of the Wayland tests' table, read and changed by a script of
// the test's own (KWinProbe.h), as a user does from KWin's window menu.

#include <stdexcept>
#include <string>

#include "CompositorView.h"
#include "KWinProbe.h"
#include "WaylandTestSupport.h"

namespace {

const CCompositorAbilities kKWin = {"kwin", true, true, false, true, false, true};

class CKWinView : public CCompositorView
{
public:
    const CCompositorAbilities& Abilities() const override { return kKWin; }

    std::vector<CViewWindow> Windows() override
    {
        std::vector<CViewWindow> vecWindows;
        for (const CProbeWindow& window : m_probe.Windows()) {
            CViewWindow view;
            view.strId = window.strId;
            view.strTitle = window.strCaption;
            view.nPid = window.nPid;
            // As velmora hides: minimised, out of the taskbar, the switcher and the pager.
            view.bHidden = window.bMinimized && window.bSkipTaskbar && window.bSkipSwitcher && window.bSkipPager;
            view.bMinimised = window.bMinimized;
            view.strWorkspace = std::to_string(window.nDesktop);
            view.x = window.x;
            view.y = window.y;
            view.cx = window.cx;
            view.cy = window.cy;
            view.bFullscreen = window.bFullScreen;
            view.bFocused = window.bActive;
            vecWindows.push_back(view);
        }
        return vecWindows;
    }

    bool Focus(const std::string& strId) override
    {
        return m_probe.WithWindowId(strId, "workspace.activeClient = w") && Until(strId, [](const CProbeWindow& w) { return w.bActive; });
    }

    bool ToWorkspace(const std::string& strId, const std::string& strWorkspace) override
    {
        int nDesktop = std::stoi(strWorkspace);
        std::string strScript =
            "if (workspace.desktops < " + strWorkspace + ") workspace.desktops = " + strWorkspace + "; w.desktop = " + strWorkspace;
        return m_probe.WithWindowId(strId, strScript) && Until(strId, [nDesktop](const CProbeWindow& w) { return w.nDesktop == nDesktop; });
    }

    // KWin does not tile: every window has its own rectangle already.
    bool Float(const std::string& strId, int x, int y, int cx, int cy) override
    {
        std::string strScript = "w.frameGeometry = {x: " + std::to_string(x) + ", y: " + std::to_string(y) +
            ", width: " + std::to_string(cx) + ", height: " + std::to_string(cy) + "}";
        return m_probe.WithWindowId(strId, strScript);
    }

    bool Fullscreen(const std::string& strId) override
    {
        return m_probe.WithWindowId(strId, "w.fullScreen = true") && Until(strId, [](const CProbeWindow& w) { return w.bFullScreen; });
    }

    bool Minimise(const std::string& strId) override
    {
        return m_probe.WithWindowId(strId, "w.minimized = true") && Until(strId, [](const CProbeWindow& w) { return w.bMinimized; });
    }

    // The dialog is kept above: another window kept above and activated
    // after it is raised over it, in the same layer.
    bool PutAbove(const std::string& strId) override
    {
        return m_probe.WithWindowId(strId, "w.keepAbove = true; workspace.activeClient = w") &&
            Until(strId, [](const CProbeWindow& w) { return w.bKeepAbove && w.bActive; });
    }

    bool Close(const std::string& strId) override { return m_probe.WithWindowId(strId, "w.closeWindow()"); }

    bool ShowWorkspace(const std::string& strWorkspace) override
    {
        std::string strAnswer;
        return m_probe.Run("(workspace.currentDesktop = " + strWorkspace + ", 1)", strAnswer) &&
            WaitFor([&] { return CurrentWorkspace() == strWorkspace; });
    }

    std::string CurrentWorkspace() override
    {
        std::string strAnswer;
        return m_probe.Run("workspace.currentDesktop", strAnswer) ? strAnswer : std::string();
    }

private:
    template <class Condition> bool Until(const std::string& strId, Condition condition)
    {
        return WaitFor([&] {
            for (const CProbeWindow& window : m_probe.Windows())
                if (window.strId == strId)
                    return condition(window);
            return false;
        });
    }

    CKWinProbe m_probe;
};

}   // namespace

std::unique_ptr<CCompositorView> NewKWinView()
{
    return std::unique_ptr<CCompositorView>(new CKWinView());
}
