#pragma once
// sway's windows as get_tree gives them, flat: each view (a window of a
// program, Wayland or Xwayland) with what a press reads and gives back of
// it. No IPC here: the tree is read from the JSON reply.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef std::int64_t SwayId;   // a container's con_id; sway never gives one twice in a session

// The workspace that holds the scratchpad's windows while they are hidden.
extern const char kScratchpadWorkspace[];

struct CSwayRect
{
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct CSwayWindow
{
    SwayId nId = 0;
    std::string strTitle;
    std::string strAppId;   // Wayland's app_id; an Xwayland window's class
    int nPid = 0;
    std::string strWorkspace;   // its name; kScratchpadWorkspace while in the scratchpad, out of sight
    bool bFloating = false;
    bool bFullscreen = false;
    bool bFocused = false;
    bool bSticky = false;
    CSwayRect rect;   // the container's with its title bar, on the output
    // A tiled window's parent and the parent's children, in order, itself among them.
    SwayId nParent = 0;
    std::vector<SwayId> vecSiblings;
    std::vector<std::string> vecMarks;
    std::size_t nFocusRank = 0;   // 0 for the window focused last, and so on

    bool IsHidden() const { return strWorkspace == kScratchpadWorkspace; }
};

struct CSwayTree
{
    std::vector<CSwayWindow> vecWindows;   // by focus, the window focused last first (nFocusRank)
    std::string strFocusedWorkspace;       // the workspace that has the focus, or holds the window that has

    const CSwayWindow* Find(SwayId nId) const;
    void Index();

private:
    std::unordered_map<SwayId, std::size_t> m_mapIndex;
};

// False when the reply is no tree.
bool ParseSwayTree(const std::string& strJson, CSwayTree& tree);
