#include "x11/I3Layout.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "wayland/sway/SwayIpc.h"
#include "x11/XcbRequests.h"

namespace {

class CDeadline
{
public:
    explicit CDeadline(int nMs) : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs)) {}
    // What is left of it, 0 once it is past.
    unsigned LeftMs() const
    {
        return static_cast<unsigned>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count()));
    }

private:
    std::chrono::steady_clock::time_point m_end;
};

bool ReadTree(CSwayIpc& ipc, const CDeadline& deadline, std::vector<CI3Workspace>& vecWorkspaces)
{
    std::string strReply;
    return deadline.LeftMs() > 0 && ipc.Ask(kSwayGetTree, "", strReply, deadline.LeftMs()) && ParseI3Tree(strReply, vecWorkspaces);
}

typedef std::function<std::string(const CI3Workspace& kept, const CI3Index& live)> CommandsOf;

// One list for every kept workspace.
std::string EveryWorkspace(CommandsOf fnCommands, const std::vector<CI3Workspace>& vecKept, const std::vector<CI3Workspace>& vecLive)
{
    CI3Index live(vecLive);
    std::string strCommands;
    for (const CI3Workspace& workspace : vecKept) {
        std::string strWorkspace = fnCommands(workspace, live);
        if (!strWorkspace.empty())
            strCommands += (strCommands.empty() ? "" : "; ") + strWorkspace;
    }
    return strCommands;
}

}   // namespace

void CI3Layout::Read(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms, const std::string& strWmName)
{
    m_vecKept.clear();
    m_strSocket.clear();
    if (strWmName != "i3")
        return;
    xcb_atom_t type = XCB_ATOM_NONE;
    if (!ReadBytes(pConnection, AskProperty(pConnection, wndRoot, atoms[kI3SocketPath], XCB_ATOM_ANY), m_strSocket, &type))
        m_strSocket.clear();
    CSwayIpc ipc;
    if (m_strSocket.empty() || !ipc.Connect(m_strSocket) || !ReadTree(ipc, CDeadline(kI3WaitMs), m_vecKept))
        m_vecKept.clear();
}

void CI3Layout::Give(const std::unordered_set<xcb_window_t>& setShown)
{
    std::vector<CI3Workspace> vecKept;
    vecKept.swap(m_vecKept);
    vecKept.erase(std::remove_if(vecKept.begin(), vecKept.end(),
                                 [&](const CI3Workspace& workspace) {
                                     std::vector<std::uint32_t> vecWindows = TiledWindows(workspace.root);
                                     for (const CI3Floating& floating : workspace.vecFloating)
                                         vecWindows.push_back(floating.nWindow);
                                     return std::none_of(vecWindows.begin(), vecWindows.end(),
                                                         [&](std::uint32_t nWindow) { return setShown.count(nWindow) != 0; });
                                 }),
                  vecKept.end());
    CSwayIpc ipc;
    if (vecKept.empty() || !ipc.Connect(m_strSocket))
        return;
    CDeadline deadline(kI3WaitMs);
    std::vector<CI3Workspace> vecLive;
    if (!ReadTree(ipc, deadline, vecLive))
        return;
    // The floating windows floating again, out of the tiles; the first
    // window of each workspace at its top level, then the rest around it,
    // then the sizes against what i3 drew of that (a few rounds where
    // rounding to pixels left a share off). A command that fails (a window
    // closed meanwhile) leaves the others to run: what they made is read
    // back after.
    CommandsOf fnFloating = [&](const CI3Workspace& kept, const CI3Index& live) { return FloatingCommands(kept, live, setShown); };
    const CommandsOf steps[] = {
        fnFloating, GatherCommands, RebuildCommands, ResizeCommands, ResizeCommands, ResizeCommands, ResizeCommands,
    };
    for (CommandsOf fnCommands : steps) {
        std::string strCommands = EveryWorkspace(fnCommands, vecKept, vecLive);
        if (strCommands.empty())
            continue;
        if (deadline.LeftMs() == 0)
            return;
        ipc.Run(strCommands, deadline.LeftMs());
        if (!ReadTree(ipc, deadline, vecLive))
            return;
    }
}
