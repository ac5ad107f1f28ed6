#pragma once
// i3's tiled containers as its GET_TREE reply gives them, nested as i3
// holds them, its floating windows, and the commands that put a
// workspace's windows back into a tree kept before. No IPC here: the trees
// are read from the replies.
//
// i3 destroys a window's container when the window is unmapped, and puts a
// window mapped again after the focused container, whatever split it was
// in, tiled unless its type or hints float it. The commands float again the
// windows that were floating, where they were; then rebuild the kept tree
// top down: every window of it (those still tiled) is moved, in the kept
// order, to the workspace's top level (the workspace made again if i3 has
// let it go); then each kept split is made again around the windows it
// held (`split` on its first window, the others moved after it with `move
// container to mark`, its `layout` set), and its children inside it in
// the same way. Their sizes are set after, with `resize set ... px`.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

typedef std::int64_t I3ConId;   // a container's con_id

struct CI3Con
{
    I3ConId nId = 0;
    std::uint32_t nWindow = 0;         // the X window of a window's container; 0 for a split and a workspace
    std::string strLayout;             // splith, splitv, stacked, tabbed
    double dPercent = 0;               // its share of its parent; 0 where i3 gives none
    int cx = 0, cy = 0;                // its rect's size, title bars within
    I3ConId nFocusedChild = 0;         // the child focused last, tiled or floating
    std::vector<CI3Con> vecChildren;   // the tiled ones, in order
};

// A floating window: its floating container's place and size on the
// output, title bar within.
struct CI3Floating
{
    std::uint32_t nWindow = 0;
    int x = 0, y = 0, cx = 0, cy = 0;

    bool operator==(const CI3Floating& other) const
    {
        return nWindow == other.nWindow && x == other.x && y == other.y && cx == other.cx && cy == other.cy;
    }
};

struct CI3Workspace
{
    std::string strName;
    bool bShown = false;   // the one its output shows
    CI3Con root;           // the workspace's own container
    std::vector<CI3Floating> vecFloating;
};

// Every workspace but i3's own (the scratchpad's); false when the reply is
// no tree.
bool ParseI3Tree(const std::string& strJson, std::vector<CI3Workspace>& vecWorkspaces);

// The windows tiled in the container, in order.
std::vector<std::uint32_t> TiledWindows(const CI3Con& con);

// Where each container of a live tree is.
class CI3Index
{
public:
    explicit CI3Index(const std::vector<CI3Workspace>& vecWorkspaces);
    const CI3Con* Window(std::uint32_t nWindow) const;
    const CI3Con* Parent(const CI3Con* pCon) const;
    const CI3Workspace* Workspace(const std::string& strName) const;
    const CI3Workspace* WorkspaceOf(const CI3Con* pCon) const;
    const CI3Floating* Floating(std::uint32_t nWindow) const;

private:
    void Add(const CI3Con& con, const CI3Con* pParent);
    const std::vector<CI3Workspace>& m_vecWorkspaces;
    std::unordered_map<std::uint32_t, const CI3Con*> m_mapWindows;
    std::unordered_map<const CI3Con*, const CI3Con*> m_mapParents;
    std::unordered_map<std::uint32_t, const CI3Floating*> m_mapFloating;
};

// The command list that floats each window of setShown that was floating
// in the kept workspace, where it was and at its size: i3 floats a window it
// takes on by its type and hints alone, and places a floating one anew;
// "" when each is as it was.
std::string FloatingCommands(const CI3Workspace& kept, const CI3Index& live, const std::unordered_set<std::uint32_t>& setShown);

// The command list that puts the first of the kept workspace's windows
// still tiled at that workspace's top level, made again if i3 has let it
// go, and shows the workspace again if it was shown (i3 draws only what it
// shows, and the sizes are set against what it drew); "" when all that
// holds, or no window is left. Where a container goes depends on the
// workspace's focus: moved to a mark on the workspace it goes after the
// workspace's focused child, right where that is tiled, but where it is
// floating i3 4.22 puts it into no list of its tree, the window lost to
// it; moved to the workspace it goes after the focused window, in its
// split, or at the top level where that window is floating. So a window
// is moved to a mark on the workspace where its focused child is tiled,
// else to the workspace (by way of another when it is there already).
std::string GatherCommands(const CI3Workspace& kept, const CI3Index& live);

// The command list that moves the kept workspace's windows tiled in the
// live tree back into the kept splits, in the kept order, once the
// gathering is done; "" when none of them is tiled there, or the workspace
// is not there.
std::string RebuildCommands(const CI3Workspace& kept, const CI3Index& live);

// The command list that gives the kept splits' children the sizes they had
// (their shares of the split, among the children still there); "" when
// every one has it already. The tree must have been rebuilt: each kept
// split's windows in one live container. One list need not be enough: i3
// takes a size in pixels against what it last drew.
std::string ResizeCommands(const CI3Workspace& kept, const CI3Index& live);
