#include "SwayDesktop.h"

#include <glib.h>
#include <json-glib/json-glib.h>
#include <unistd.h>

#include <sstream>

#include "SwayConfig.h"
#include "hiding/BossKey.h"
#include "wayland/WaylandSession.h"

const char CSwayDesktop::kKeyHolderMark[] = "_velmora_boss_key";
const char CSwayDesktop::kBindingCommand[] = "nop velmora-toggle";

namespace {

// sway's name of the boss key (hiding/BossKey.h: Alt+Q).
const char kBossKeySym[] = "Mod1+q";
// The mark a tile is put back beside, for the moment of the move.
const char kNeighbourMark[] = "_velmora_neighbour";

std::string Criteria(SwayId nId)
{
    return "[con_id=" + std::to_string(nId) + "] ";
}

// When the process started, in clock ticks after boot (/proc/PID/stat's
// 22nd field); 0 for a process that is gone.
std::uint64_t StartTime(std::uint32_t nPid)
{
    gchar* pszStat = nullptr;
    if (!g_file_get_contents(("/proc/" + std::to_string(nPid) + "/stat").c_str(), &pszStat, nullptr, nullptr))
        return 0;
    std::string strStat = pszStat;
    g_free(pszStat);
    std::size_t nAt = strStat.rfind(')');   // the command's name may hold anything
    if (nAt == std::string::npos)
        return 0;
    std::istringstream fields(strStat.substr(nAt + 2));
    std::string strField;
    for (int nField = 3; nField < 22 && fields >> strField; ++nField) {
    }
    std::uint64_t nStart = 0;
    fields >> nStart;
    return nStart;
}

}   // namespace

CSwayDesktop::CSwayDesktop(CSwayIpc& ipc, CWaylandSession& session, const std::string& strDialogTitle)
    : m_ipc(ipc)
    , m_session(session)
    , m_strDialogTitle(strDialogTitle)
    , m_nPid(static_cast<int>(::getpid()))
    , m_nFront(0)
    , m_bBound(false)
{
    m_self.nProcessId = static_cast<std::uint32_t>(m_nPid);
    m_self.nStartTime = StartTime(m_self.nProcessId);
}

void CSwayDesktop::Refresh()
{
    std::string strTree;
    if (!m_ipc.Ask(kSwayGetTree, "", strTree) || !ParseSwayTree(strTree, m_tree))
        m_tree = CSwayTree();
    m_nFront = 0;
    Order();
}

// Every window by focus, the dialog where it stands (a floating window
// focused after it is raised above it), the hidden ones last.
void CSwayDesktop::Order()
{
    m_vecOrder.clear();
    m_mapOrder.clear();
    for (bool bHidden : {false, true})
        for (const CSwayWindow& window : m_tree.vecWindows)
            if (window.IsHidden() == bHidden)
                m_vecOrder.push_back(static_cast<WindowHandle>(window.nId));
    for (std::size_t i = 0; i < m_vecOrder.size(); ++i)
        m_mapOrder[m_vecOrder[i]] = i;
}

SwayId CSwayDesktop::Dialog()
{
    for (const CSwayWindow& window : m_tree.vecWindows)
        if (window.nPid == m_nPid && window.strTitle == m_strDialogTitle)
            return window.nId;
    return 0;
}

CSwayWindow* CSwayDesktop::Window(WindowHandle hWnd)
{
    return const_cast<CSwayWindow*>(m_tree.Find(static_cast<SwayId>(hWnd)));
}

WindowHandle CSwayDesktop::GetTopWindow(WindowHandle hParent)
{
    if (hParent != kRoot)
        return 0;
    Refresh();
    return m_vecOrder.empty() ? 0 : m_vecOrder.front();
}

WindowHandle CSwayDesktop::GetTopWindowAgain(WindowHandle hParent)
{
    return hParent != kRoot || m_vecOrder.empty() ? 0 : m_vecOrder.front();
}

WindowHandle CSwayDesktop::GetWindowBelow(WindowHandle hWnd)
{
    auto it = m_mapOrder.find(hWnd);
    return it == m_mapOrder.end() || it->second + 1 >= m_vecOrder.size() ? 0 : m_vecOrder[it->second + 1];
}

void CSwayDesktop::GetTitle(WindowHandle hWnd, std::string& strTitle)
{
    const CSwayWindow* pWindow = Window(hWnd);
    strTitle = pWindow ? pWindow->strTitle : std::string();
}

bool CSwayDesktop::IsWindowVisible(WindowHandle hWnd)
{
    const CSwayWindow* pWindow = Window(hWnd);
    return pWindow && !pWindow->IsHidden();
}

ThreadId CSwayDesktop::GetWindowThreadId(WindowHandle hWnd)
{
    const CSwayWindow* pWindow = Window(hWnd);
    if (!pWindow)
        return 0;
    return pWindow->nPid > 0 ? static_cast<ThreadId>(pWindow->nPid) : 1;
}

void CSwayDesktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
    CSwayWindow* pWindow = Window(hWnd);
    if (!pWindow || pWindow->IsHidden() == (nCmdShow == kSwHide))
        return;
    if (nCmdShow == kSwHide) {
        Hide(*pWindow);
        return;
    }
    const std::string* pMark = CHiddenPlace::FindMark(*pWindow);
    CHiddenPlace place;
    if (pMark && CHiddenPlace::FromMark(*pMark, pWindow->nId, place))
        Show(*pWindow, place);
    else if (m_ipc.Run(Criteria(pWindow->nId) + "scratchpad show"))
        pWindow->strWorkspace = m_tree.strFocusedWorkspace;
}

// Its place goes with it, as a mark, in the same command list.
void CSwayDesktop::Hide(CSwayWindow& window)
{
    CHiddenMark mark;
    auto itMark = m_mapMarks.find(static_cast<WindowHandle>(window.nId));
    if (itMark != m_mapMarks.end()) {
        mark = itMark->second;
        m_mapMarks.erase(itMark);
    }
    mark.hider = m_self;
    CHiddenPlace place = CHiddenPlace::Of(window, mark);
    std::string strCommands;
    if (const std::string* pOld = CHiddenPlace::FindMark(window))
        strCommands += Criteria(window.nId) + "unmark " + IpcQuoted(*pOld) + "; ";
    strCommands += Criteria(window.nId) + "mark --add " + IpcQuoted(place.Mark()) + ", move scratchpad";
    if (m_ipc.Run(strCommands)) {
        window.vecMarks = {place.Mark()};
        window.strWorkspace = kScratchpadWorkspace;
        window.bFullscreen = false;
    }
}

bool CSwayDesktop::IsVisibleTile(SwayId nId, const std::string& strWorkspace)
{
    const CSwayWindow* pWindow = m_tree.Find(nId);
    return pWindow && !pWindow->IsHidden() && !pWindow->bFloating && pWindow->strWorkspace == strWorkspace;
}

// "scratchpad show" puts the window on the focused workspace, floating and
// focused: from there to its workspace, its rectangle or its place among
// the tiles it was beside (after the nearest one before it still there, or
// before the nearest one after it), then fullscreen again. All in one
// command list.
void CSwayDesktop::Show(CSwayWindow& window, const CHiddenPlace& place)
{
    const std::string strWindow = Criteria(window.nId);
    std::string strCommands = strWindow + "scratchpad show";
    if (place.bFloating) {
        // sway keeps a floating window's rectangle in the scratchpad: it is
        // set again only where it was changed meanwhile, as a client asked
        // for its own size may answer with another (a terminal's cells).
        strCommands += ", move container to workspace " + IpcQuoted(place.strWorkspace);
        if (window.rect.x != place.rect.x || window.rect.y != place.rect.y)
            strCommands += ", move absolute position " + std::to_string(place.rect.x) + " " + std::to_string(place.rect.y);
        if (window.rect.cx != place.rect.cx || window.rect.cy != place.rect.cy)
            strCommands += ", resize set " + std::to_string(place.rect.cx) + " " + std::to_string(place.rect.cy);
        if (window.bSticky)
            strCommands += ", sticky enable";
    } else {
        strCommands += ", floating disable";
        SwayId nBefore = 0, nAfter = 0;
        auto itSelf = std::find(place.vecSiblings.begin(), place.vecSiblings.end(), place.nId);
        for (auto it = itSelf; it != place.vecSiblings.begin() && !nBefore;)
            if (IsVisibleTile(*--it, place.strWorkspace))
                nBefore = *it;
        for (auto it = itSelf; it != place.vecSiblings.end() && ++it != place.vecSiblings.end() && !nBefore && !nAfter;)
            if (IsVisibleTile(*it, place.strWorkspace))
                nAfter = *it;
        SwayId nNeighbour = nBefore ? nBefore : nAfter;
        if (nNeighbour) {
            strCommands += "; " + Criteria(nNeighbour) + "mark --add " + kNeighbourMark + "; " + strWindow + "move container to mark " +
                kNeighbourMark + "; " + Criteria(nNeighbour) + "unmark " + kNeighbourMark;
            if (!nBefore)
                strCommands += "; " + strWindow + "swap container with con_id " + std::to_string(nNeighbour);
        } else {
            strCommands += ", move container to workspace " + IpcQuoted(place.strWorkspace);
        }
    }
    if (place.bFullscreen)
        strCommands += "; " + strWindow + "fullscreen enable";
    strCommands += "; " + strWindow + "unmark " + IpcQuoted(place.Mark());
    m_ipc.Run(strCommands);
    // Where it is now, for the next shows of the press to put their tiles
    // beside it.
    window.strWorkspace = place.strWorkspace;
    window.bFloating = place.bFloating;
    window.bFullscreen = place.bFullscreen;
    window.vecMarks.clear();
}

// Floating windows are stacked by focusing them bottom first; the window
// brought to the front gets the focus back last. Tiles have no stacking.
void CSwayDesktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    std::string strCommands;
    for (auto it = vecTopFirst.rbegin(); it != vecTopFirst.rend(); ++it) {
        const CSwayWindow* pWindow = Window(*it);
        if (pWindow && pWindow->bFloating && !pWindow->IsHidden())
            strCommands += (strCommands.empty() ? "" : "; ") + Criteria(pWindow->nId) + "focus";
    }
    if (strCommands.empty())
        return;
    if (m_nFront)
        strCommands += "; " + Criteria(m_nFront) + "focus";
    m_ipc.Run(strCommands);
}

void CSwayDesktop::BringToFront(WindowHandle hWnd)
{
    const CSwayWindow* pWindow = Window(hWnd);
    m_nFront = 0;   // the stacking after it gives the focus back to this press's front only
    if (!pWindow || pWindow->IsHidden())
        return;
    m_nFront = pWindow->nId;
    m_ipc.Run(Criteria(pWindow->nId) + "focus");
}

WindowHandle CSwayDesktop::GetForegroundWindow()
{
    for (const CSwayWindow& window : m_tree.vecWindows)
        if (window.bFocused)
            return static_cast<WindowHandle>(window.nId);
    return 0;
}

unsigned CSwayDesktop::Now()
{
    return static_cast<unsigned>(g_get_monotonic_time() / 1000);
}

void CSwayDesktop::Wait(unsigned nMs)
{
    g_usleep(gulong(nMs) * 1000);
}

// sway lists no bindings made at run time: the copy that holds the key says
// so by a mark on its dialog (gone with its window when it ends, however).
// A binding of the user's own configuration is taken for another program's.
bool CSwayDesktop::RegisterHotKey(WindowHandle, int, unsigned, unsigned)
{
    Refresh();
    for (const CSwayWindow& window : m_tree.vecWindows)
        if (std::find(window.vecMarks.begin(), window.vecMarks.end(), kKeyHolderMark) != window.vecMarks.end())
            return false;
    std::string strReply;
    if (m_ipc.Ask(kSwayGetConfig, "", strReply)) {
        JsonParser* pParser = json_parser_new();
        bool bHeld = false;
        if (json_parser_load_from_data(pParser, strReply.c_str(), static_cast<gssize>(strReply.size()), nullptr)) {
            JsonNode* pRoot = json_parser_get_root(pParser);
            if (pRoot && JSON_NODE_HOLDS_OBJECT(pRoot)) {
                const char* pszConfig = json_object_get_string_member_with_default(json_node_get_object(pRoot), "config", "");
                bHeld = ConfigBindsKey(pszConfig, kBossKeySym);
            }
        }
        g_object_unref(pParser);
        if (bHeld)
            return false;
    }
    m_bBound = m_ipc.Run(std::string("bindsym ") + kBossKeySym + " " + kBindingCommand);
    return m_bBound;
}

void CSwayDesktop::Unbind()
{
    if (m_bBound)
        m_ipc.Run(std::string("unbindsym ") + kBossKeySym);
    m_bBound = false;
}

void CSwayDesktop::ShowMessage(const char* pszText)
{
    m_session.ShowMessage(pszText);
}

bool CSwayDesktop::SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark)
{
    m_mapMarks[hWnd] = mark;
    return true;
}

bool CSwayDesktop::GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark)
{
    const CSwayWindow* pWindow = Window(hWnd);
    const std::string* pMark = pWindow ? CHiddenPlace::FindMark(*pWindow) : nullptr;
    CHiddenPlace place;
    if (!pMark || !CHiddenPlace::FromMark(*pMark, pWindow->nId, place))
        return false;
    mark = place.mark;
    return true;
}

void CSwayDesktop::ClearHiddenMark(WindowHandle hWnd)
{
    m_mapMarks.erase(hWnd);
    CSwayWindow* pWindow = Window(hWnd);
    const std::string* pMark = pWindow ? CHiddenPlace::FindMark(*pWindow) : nullptr;
    if (pMark && m_ipc.Run(Criteria(pWindow->nId) + "unmark " + IpcQuoted(*pMark)))
        pWindow->vecMarks.clear();
}

bool CSwayDesktop::IsHiderAlive(const CHider& hider)
{
    return hider.nProcessId && StartTime(hider.nProcessId) == hider.nStartTime;
}
