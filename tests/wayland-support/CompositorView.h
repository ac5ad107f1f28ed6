#pragma once
// A test's view of the compositor's windows, the same for every mode of
// cmake/wayland-run.sh: what a press must hide and give back, read from the
// compositor's own side (sway's IPC, a KWin script, a Shell extension), and
// what a test does to arrange a desktop. What a compositor cannot do or give
// back is said once, in its CCompositorAbilities; the cases pass over those
// checks there.

#include <memory>
#include <string>
#include <vector>

struct CViewWindow
{
    std::string strId;   // the compositor's own
    std::string strTitle;
    int nPid = 0;
    bool bHidden = false;   // out of sight as velmora hides (sway: in the scratchpad)
    bool bMinimised = false;
    std::string strWorkspace;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool bFloating = false;   // where the compositor tiles
    bool bFullscreen = false;
    bool bMaximised = false;
    bool bFocused = false;
    std::string strTilePlace;   // where a tile stands among its neighbours ("" for none)
    bool bInSwitcher = false;   // offered by the compositor's Alt+Tab (GNOME's view only)
    bool bInOverview = false;   // shown in the compositor's overview (GNOME's view only)
};

struct CCompositorAbilities
{
    const char* pszName;
    bool bMinimises;    // has a minimised state (sway: none)
    bool bStacks;       // every window has a place in one stacking order (sway: tiles have none)
    bool bTiles;        // lays windows out as tiles
    bool bWorkspaces;   // a test can put windows on other workspaces
    // A hidden window is still offered by Alt+Tab and shown in the overview
    // (GNOME: minimised is the only way mutter has to take it off screen).
    bool bHiddenStayInSwitcher = false;
    // The view can put a window above velmora's dialog (PutAbove).
    bool bPutsAbove = false;
};

class CCompositorView
{
public:
    virtual ~CCompositorView() {}

    virtual const CCompositorAbilities& Abilities() const = 0;
    // Every window of a program, hidden ones too, top first where the
    // compositor stacks them.
    virtual std::vector<CViewWindow> Windows() = 0;

    // As a user does it; true once the compositor has done it.
    virtual bool Focus(const std::string& strId) = 0;
    virtual bool ToWorkspace(const std::string& strId, const std::string& strWorkspace) = 0;
    virtual bool Float(const std::string& strId, int x, int y, int cx, int cy) = 0;
    virtual bool Fullscreen(const std::string& strId) = 0;
    virtual bool Minimise(const std::string& strId) = 0;
    // Above every window, velmora's dialog too, and focused, as a user puts
    // another program's window over it; only where bPutsAbove says so.
    virtual bool PutAbove(const std::string&) { return false; }
    // Asks the window to close, as its close button does.
    virtual bool Close(const std::string& strId) = 0;
    // The workspace on screen.
    virtual bool ShowWorkspace(const std::string& strWorkspace) = 0;
    virtual std::string CurrentWorkspace() = 0;
};

// The view of the mode in $VELMORA_WAYLAND_MODE.
std::unique_ptr<CCompositorView> NewCompositorView();
