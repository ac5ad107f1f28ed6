// sway's side of the tests, over its IPC, as swaymsg would.

#include <stdexcept>

#include "CompositorView.h"
#include "WaylandTestSupport.h"
#include "wayland/sway/SwayIpc.h"
#include "wayland/sway/SwayTree.h"

namespace {

const CCompositorAbilities kSway = {"sway", false, false, true, true, false, true};

class CSwayView : public CCompositorView
{
public:
    CSwayView()
    {
        const char* pszSocket = g_getenv("SWAYSOCK");
        if (!m_ipc.Connect(pszSocket ? pszSocket : ""))
            throw std::runtime_error("no sway IPC at $SWAYSOCK");
    }

    const CCompositorAbilities& Abilities() const override { return kSway; }

    std::vector<CViewWindow> Windows() override
    {
        std::string strJson;
        CSwayTree tree;
        std::vector<CViewWindow> vecWindows;
        if (!m_ipc.Ask(kSwayGetTree, "", strJson) || !ParseSwayTree(strJson, tree))
            return vecWindows;
        for (const CSwayWindow& window : tree.vecWindows) {
            CViewWindow view;
            view.strId = std::to_string(window.nId);
            view.strTitle = window.strTitle;
            view.nPid = window.nPid;
            view.bHidden = window.IsHidden();
            view.strWorkspace = window.strWorkspace;
            view.x = window.rect.x;
            view.y = window.rect.y;
            view.cx = window.rect.cx;
            view.cy = window.rect.cy;
            view.bFloating = window.bFloating;
            view.bFullscreen = window.bFullscreen;
            view.bFocused = window.bFocused;
            for (SwayId nSibling : window.vecSiblings)
                view.strTilePlace += std::to_string(nSibling) + " ";
            vecWindows.push_back(view);
        }
        return vecWindows;
    }

    bool Focus(const std::string& strId) override { return Run(strId, "focus"); }
    bool ToWorkspace(const std::string& strId, const std::string& strWorkspace) override
    {
        return Run(strId, "move container to workspace " + strWorkspace);
    }
    bool Float(const std::string& strId, int x, int y, int cx, int cy) override
    {
        return Run(strId,
                   "floating enable, resize set " + std::to_string(cx) + " " + std::to_string(cy) + ", move absolute position " +
                       std::to_string(x) + " " + std::to_string(y));
    }
    bool Fullscreen(const std::string& strId) override { return Run(strId, "fullscreen enable"); }
    bool Minimise(const std::string&) override { return false; }
    // sway raises the floating window it focuses, over the dialog (sticky,
    // so on this workspace too).
    bool PutAbove(const std::string& strId) override
    {
        if (!Run(strId, "floating enable, focus"))
            return false;
        return WaitFor([&] {
            for (const CViewWindow& window : Windows())
                if (window.strId == strId)
                    return window.bFloating && window.bFocused;
            return false;
        });
    }
    bool Close(const std::string& strId) override { return Run(strId, "kill"); }
    bool ShowWorkspace(const std::string& strWorkspace) override { return m_ipc.Run("workspace " + strWorkspace); }
    std::string CurrentWorkspace() override
    {
        std::string strJson;
        CSwayTree tree;
        return m_ipc.Ask(kSwayGetTree, "", strJson) && ParseSwayTree(strJson, tree) ? tree.strFocusedWorkspace : std::string();
    }

private:
    bool Run(const std::string& strId, const std::string& strCommand) { return m_ipc.Run("[con_id=" + strId + "] " + strCommand); }

    CSwayIpc m_ipc;
};

}   // namespace

std::unique_ptr<CCompositorView> NewSwayView()
{
    return std::unique_ptr<CCompositorView>(new CSwayView());
}
