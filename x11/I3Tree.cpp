#include "x11/I3Tree.h"

#include <json-glib/json-glib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "wayland/sway/SwayIpc.h"

namespace {

// Where a window bound for its workspace's top level stops on the way.
const char kHoldWorkspace[] = "_velmora_hold";
// Velmora's own mark, on one container at a time, taken away once the list
// is through (a leading underscore keeps i3bar from showing it).
const char kPreviousMark[] = "_velmora_previous";

const char* String(JsonObject* pNode, const char* pszMember)
{
    JsonNode* pValue = json_object_get_member(pNode, pszMember);
    return pValue && JSON_NODE_HOLDS_VALUE(pValue) && json_node_get_value_type(pValue) == G_TYPE_STRING ? json_node_get_string(pValue) : "";
}

// The first of the node's focus list: the child it focused last.
I3ConId FocusedChild(JsonObject* pNode)
{
    JsonNode* pFocus = json_object_get_member(pNode, "focus");
    JsonArray* pArray = pFocus && JSON_NODE_HOLDS_ARRAY(pFocus) ? json_node_get_array(pFocus) : nullptr;
    return pArray && json_array_get_length(pArray) > 0 ? json_array_get_int_element(pArray, 0) : 0;
}

CI3Con ReadCon(JsonObject* pNode)
{
    CI3Con con;
    con.nId = static_cast<I3ConId>(json_object_get_int_member_with_default(pNode, "id", 0));
    JsonNode* pWindow = json_object_get_member(pNode, "window");
    if (pWindow && JSON_NODE_HOLDS_VALUE(pWindow))
        con.nWindow = static_cast<std::uint32_t>(json_node_get_int(pWindow));
    con.strLayout = String(pNode, "layout");
    JsonNode* pPercent = json_object_get_member(pNode, "percent");
    if (pPercent && JSON_NODE_HOLDS_VALUE(pPercent))
        con.dPercent = json_node_get_double(pPercent);
    JsonNode* pRect = json_object_get_member(pNode, "rect");
    if (pRect && JSON_NODE_HOLDS_OBJECT(pRect)) {
        JsonObject* pR = json_node_get_object(pRect);
        con.cx = static_cast<int>(json_object_get_int_member_with_default(pR, "width", 0));
        con.cy = static_cast<int>(json_object_get_int_member_with_default(pR, "height", 0));
    }
    con.nFocusedChild = FocusedChild(pNode);
    JsonNode* pNodes = json_object_get_member(pNode, "nodes");
    if (pNodes && JSON_NODE_HOLDS_ARRAY(pNodes)) {
        JsonArray* pArray = json_node_get_array(pNodes);
        for (guint i = 0; i < json_array_get_length(pArray); ++i)
            con.vecChildren.push_back(ReadCon(json_array_get_object_element(pArray, i)));
    }
    return con;
}

// A workspace's floating windows, each the one child of a floating container.
std::vector<CI3Floating> ReadFloating(JsonObject* pWorkspace)
{
    std::vector<CI3Floating> vecFloating;
    JsonNode* pNodes = json_object_get_member(pWorkspace, "floating_nodes");
    JsonArray* pArray = pNodes && JSON_NODE_HOLDS_ARRAY(pNodes) ? json_node_get_array(pNodes) : nullptr;
    for (guint i = 0; pArray && i < json_array_get_length(pArray); ++i) {
        JsonObject* pFloating = json_array_get_object_element(pArray, i);
        CI3Con con = ReadCon(pFloating);
        if (con.vecChildren.size() != 1 || con.vecChildren.front().nWindow == 0)
            continue;
        CI3Floating floating;
        floating.nWindow = con.vecChildren.front().nWindow;
        JsonNode* pRect = json_object_get_member(pFloating, "rect");
        if (pRect && JSON_NODE_HOLDS_OBJECT(pRect)) {
            JsonObject* pR = json_node_get_object(pRect);
            floating.x = static_cast<int>(json_object_get_int_member_with_default(pR, "x", 0));
            floating.y = static_cast<int>(json_object_get_int_member_with_default(pR, "y", 0));
        }
        floating.cx = con.cx;
        floating.cy = con.cy;
        vecFloating.push_back(floating);
    }
    return vecFloating;
}

// bFocusedChild: the node is the one its parent focused last (an output's
// workspace so is the one it shows).
void FindWorkspaces(JsonObject* pNode, bool bFocusedChild, std::vector<CI3Workspace>& vecWorkspaces)
{
    if (std::strcmp(String(pNode, "type"), "workspace") == 0) {
        std::string strName = String(pNode, "name");
        if (strName.compare(0, 2, "__") != 0)
            vecWorkspaces.push_back({strName, bFocusedChild, ReadCon(pNode), ReadFloating(pNode)});
        return;
    }
    JsonNode* pNodes = json_object_get_member(pNode, "nodes");
    if (!pNodes || !JSON_NODE_HOLDS_ARRAY(pNodes))
        return;
    I3ConId nFocused = FocusedChild(pNode);
    JsonArray* pArray = json_node_get_array(pNodes);
    for (guint i = 0; i < json_array_get_length(pArray); ++i) {
        JsonObject* pChild = json_array_get_object_element(pArray, i);
        FindWorkspaces(pChild, json_object_get_int_member_with_default(pChild, "id", 0) == nFocused, vecWorkspaces);
    }
}

void AddWindows(const CI3Con& con, std::vector<std::uint32_t>& vecWindows)
{
    if (con.nWindow != 0)
        vecWindows.push_back(con.nWindow);
    for (const CI3Con& child : con.vecChildren)
        AddWindows(child, vecWindows);
}

std::string WindowCriteria(std::uint32_t nWindow)
{
    return "[id=" + std::to_string(nWindow) + "] ";
}

// A command list against the live tree.
struct CCommands
{
    const CI3Index& live;
    std::string strCommands;

    void Add(const std::string& strCommand)
    {
        if (!strCommands.empty())
            strCommands += "; ";
        strCommands += strCommand;
    }

    // The kept container's windows still tiled in the live tree, in order.
    std::vector<std::uint32_t> Present(const CI3Con& con) const
    {
        std::vector<std::uint32_t> vecPresent;
        for (std::uint32_t nWindow : TiledWindows(con))
            if (live.Window(nWindow))
                vecPresent.push_back(nWindow);
        return vecPresent;
    }
};

struct CRebuild : CCommands
{

    // Each window after the one before it, in the container of the first.
    void Chain(const std::vector<std::uint32_t>& vecWindows)
    {
        for (std::size_t i = 1; i < vecWindows.size(); ++i) {
            Add(WindowCriteria(vecWindows[i - 1]) + "mark --add " + kPreviousMark);
            Add(WindowCriteria(vecWindows[i]) + "move container to mark " + kPreviousMark);
        }
    }

    // The children of a kept container, whose windows stand in a row in
    // one live container with its layout set.
    void Build(const CI3Con& con)
    {
        std::vector<const CI3Con*> vecHere;
        for (const CI3Con& child : con.vecChildren)
            if (!Present(child).empty())
                vecHere.push_back(&child);
        for (const CI3Con* pChild : vecHere) {
            if (pChild->nWindow != 0)
                continue;
            std::vector<std::uint32_t> vecWindows = Present(*pChild);
            // A split alone in its parent is the parent's layout: i3 splits
            // no container of one child.
            if (vecHere.size() > 1) {
                Add(WindowCriteria(vecWindows.front()) + (pChild->strLayout == "splitv" ? "split v" : "split h"));
                Chain(vecWindows);
            }
            // On a window, the layout of the container it is in.
            Add(WindowCriteria(vecWindows.front()) + "layout " + pChild->strLayout);
            Build(*pChild);
        }
    }
};

// What i3 draws of a split's children from their shares (render.c): each
// share of the size rounded, then a pixel more or less for each from the
// first, until they fill the size.
std::vector<int> DrawnSizes(const std::vector<double>& vecShares, int nTotal)
{
    std::vector<int> vecSizes;
    int nAssigned = 0;
    for (double dShare : vecShares) {
        vecSizes.push_back(static_cast<int>(std::lround(dShare * nTotal)));
        nAssigned += vecSizes.back();
    }
    int nStep = nAssigned < nTotal ? 1 : -1;
    while (nAssigned != nTotal && !vecSizes.empty()) {
        for (std::size_t i = 0; i < vecSizes.size() && nAssigned != nTotal; ++i) {
            vecSizes[i] += nStep;
            nAssigned += nStep;
        }
    }
    return vecSizes;
}

// The shares, 0 taken as i3 does: an even share.
std::vector<double> Shares(const std::vector<const CI3Con*>& vecCons)
{
    std::vector<double> vecShares;
    double dTotal = 0;
    for (const CI3Con* pCon : vecCons) {
        vecShares.push_back(pCon->dPercent > 0 ? pCon->dPercent : 1.0 / static_cast<double>(vecCons.size()));
        dTotal += vecShares.back();
    }
    for (double& dShare : vecShares)
        dShare /= dTotal;
    return vecShares;
}

struct CResize : CCommands
{
    // The live container that stands for a kept one: the lowest holding
    // all its windows, and the containers of one child around it.
    const CI3Con* Counterpart(const CI3Con& kept) const
    {
        std::vector<std::uint32_t> vecWindows = Present(kept);
        if (vecWindows.empty())
            return nullptr;
        std::vector<const CI3Con*> vecPath;
        for (const CI3Con* pCon = live.Window(vecWindows.front()); pCon; pCon = live.Parent(pCon))
            vecPath.push_back(pCon);
        for (std::size_t n = 0; n < vecPath.size(); ++n) {
            std::vector<std::uint32_t> vecHeld = TiledWindows(*vecPath[n]);
            bool bAll = std::all_of(vecWindows.begin(), vecWindows.end(), [&](std::uint32_t nWindow) {
                return std::find(vecHeld.begin(), vecHeld.end(), nWindow) != vecHeld.end();
            });
            if (!bAll)
                continue;
            while (n + 1 < vecPath.size() && vecPath[n + 1]->vecChildren.size() == 1 && live.Parent(vecPath[n + 1]))
                ++n;
            return vecPath[n];
        }
        return nullptr;
    }

    void Visit(const CI3Con& kept)
    {
        std::vector<const CI3Con*> vecKept;
        std::vector<const CI3Con*> vecLive;
        for (const CI3Con& child : kept.vecChildren) {
            if (const CI3Con* pLive = Counterpart(child)) {
                vecKept.push_back(&child);
                vecLive.push_back(pLive);
            }
        }
        for (const CI3Con* pChild : vecKept)
            Visit(*pChild);
        bool bWidth = kept.strLayout == "splith";
        if (vecLive.size() < 2 || (!bWidth && kept.strLayout != "splitv"))
            return;
        // Only a split made again of these children alone, in the kept layout.
        const CI3Con* pParent = live.Parent(vecLive.front());
        if (!pParent || pParent->strLayout != kept.strLayout || pParent->vecChildren.size() != vecLive.size())
            return;
        for (std::size_t i = 0; i < vecLive.size(); ++i)
            if (&pParent->vecChildren[i] != vecLive[i])
                return;
        int nTotal = bWidth ? pParent->cx : pParent->cy;
        if (nTotal <= 0)
            return;
        std::vector<int> vecWanted = DrawnSizes(Shares(vecKept), nTotal);
        std::vector<double> vecShares = Shares(vecLive);
        std::vector<int> vecDrawn;
        for (const CI3Con* pLive : vecLive)
            vecDrawn.push_back(bWidth ? pLive->cx : pLive->cy);
        if (vecDrawn == vecWanted)
            return;
        // i3 sets the child's share to what it has plus the pixels asked
        // beyond what it last drew of it, and takes what that adds from
        // each other child evenly (resize.c); the children are set in turn
        // until every share is as wanted, as i3 will count it.
        const double nOthers = static_cast<double>(vecLive.size() - 1);
        for (int nRound = 0; nRound < 20; ++nRound) {
            bool bSettled = true;
            for (std::size_t j = 0; j + 1 < vecLive.size(); ++j) {
                double dOff = (static_cast<double>(vecWanted[j]) / nTotal - vecShares[j]) * nTotal;
                long nAsk = std::lround(vecDrawn[j] + dOff);
                if (std::fabs(dOff) < 0.25 || nAsk == vecDrawn[j])
                    continue;   // as wanted, or not to be asked (i3 takes no change of 0 pixels)
                bSettled = false;
                double dChange = static_cast<double>(nAsk - vecDrawn[j]) / nTotal;
                vecShares[j] += dChange;
                for (std::size_t i = 0; i < vecShares.size(); ++i)
                    if (i != j)
                        vecShares[i] -= dChange / nOthers;
                Add("[con_id=" + std::to_string(vecLive[j]->nId) + "] resize set " + (bWidth ? "width " : "height ") +
                    std::to_string(nAsk) + " px");
            }
            if (bSettled)
                break;
        }
    }
};

}   // namespace

bool ParseI3Tree(const std::string& strJson, std::vector<CI3Workspace>& vecWorkspaces)
{
    vecWorkspaces.clear();
    JsonParser* pParser = json_parser_new();
    bool bParsed = json_parser_load_from_data(pParser, strJson.c_str(), static_cast<gssize>(strJson.size()), nullptr);
    JsonNode* pRoot = bParsed ? json_parser_get_root(pParser) : nullptr;
    bParsed = pRoot && JSON_NODE_HOLDS_OBJECT(pRoot);
    if (bParsed)
        FindWorkspaces(json_node_get_object(pRoot), false, vecWorkspaces);
    g_object_unref(pParser);
    return bParsed;
}

std::vector<std::uint32_t> TiledWindows(const CI3Con& con)
{
    std::vector<std::uint32_t> vecWindows;
    AddWindows(con, vecWindows);
    return vecWindows;
}

CI3Index::CI3Index(const std::vector<CI3Workspace>& vecWorkspaces) : m_vecWorkspaces(vecWorkspaces)
{
    for (const CI3Workspace& workspace : vecWorkspaces) {
        Add(workspace.root, nullptr);
        for (const CI3Floating& floating : workspace.vecFloating)
            m_mapFloating[floating.nWindow] = &floating;
    }
}

const CI3Floating* CI3Index::Floating(std::uint32_t nWindow) const
{
    auto it = m_mapFloating.find(nWindow);
    return it == m_mapFloating.end() ? nullptr : it->second;
}

void CI3Index::Add(const CI3Con& con, const CI3Con* pParent)
{
    if (pParent)
        m_mapParents[&con] = pParent;
    if (con.nWindow != 0)
        m_mapWindows[con.nWindow] = &con;
    for (const CI3Con& child : con.vecChildren)
        Add(child, &con);
}

const CI3Con* CI3Index::Window(std::uint32_t nWindow) const
{
    auto it = m_mapWindows.find(nWindow);
    return it == m_mapWindows.end() ? nullptr : it->second;
}

const CI3Con* CI3Index::Parent(const CI3Con* pCon) const
{
    auto it = m_mapParents.find(pCon);
    return it == m_mapParents.end() ? nullptr : it->second;
}

const CI3Workspace* CI3Index::WorkspaceOf(const CI3Con* pCon) const
{
    while (const CI3Con* pParent = Parent(pCon))
        pCon = pParent;
    for (const CI3Workspace& workspace : m_vecWorkspaces)
        if (&workspace.root == pCon)
            return &workspace;
    return nullptr;
}

const CI3Workspace* CI3Index::Workspace(const std::string& strName) const
{
    for (const CI3Workspace& workspace : m_vecWorkspaces)
        if (workspace.strName == strName)
            return &workspace;
    return nullptr;
}

std::string FloatingCommands(const CI3Workspace& kept, const CI3Index& live, const std::unordered_set<std::uint32_t>& setShown)
{
    CCommands floating{live, ""};
    for (const CI3Floating& was : kept.vecFloating) {
        const CI3Floating* pNow = live.Floating(was.nWindow);
        if (!setShown.count(was.nWindow) || (pNow ? *pNow == was : !live.Window(was.nWindow)))
            continue;
        floating.Add(WindowCriteria(was.nWindow) + "floating enable, resize set " + std::to_string(was.cx) + " px " +
                     std::to_string(was.cy) + " px, move position " + std::to_string(was.x) + " px " + std::to_string(was.y) + " px");
    }
    return floating.strCommands;
}

std::string GatherCommands(const CI3Workspace& kept, const CI3Index& live)
{
    CCommands gather{live, ""};
    std::vector<std::uint32_t> vecWindows = gather.Present(kept.root);
    if (vecWindows.empty())
        return "";
    const CI3Workspace* pLive = live.Workspace(kept.strName);
    if (kept.bShown && !(pLive && pLive->bShown))
        gather.Add("workspace " + IpcQuoted(kept.strName));
    const CI3Con* pFirst = live.Window(vecWindows.front());
    if (pLive && live.Parent(pFirst) == &pLive->root)
        return gather.strCommands;
    std::string strFirst = WindowCriteria(vecWindows.front());
    const std::vector<CI3Con>* pTop = pLive ? &pLive->root.vecChildren : nullptr;
    if (pTop && std::any_of(pTop->begin(), pTop->end(), [&](const CI3Con& child) { return child.nId == pLive->root.nFocusedChild; })) {
        gather.Add("[con_id=" + std::to_string(pLive->root.nId) + "] mark --add " + kPreviousMark);
        gather.Add(strFirst + "move container to mark " + kPreviousMark);
        gather.Add(std::string("unmark ") + kPreviousMark);
    } else {
        if (pLive && live.WorkspaceOf(pFirst) == pLive)
            gather.Add(strFirst + "move container to workspace " + kHoldWorkspace);
        gather.Add(strFirst + "move container to workspace " + IpcQuoted(kept.strName));
    }
    return gather.strCommands;
}

std::string RebuildCommands(const CI3Workspace& kept, const CI3Index& live)
{
    const CI3Workspace* pLive = live.Workspace(kept.strName);
    if (!pLive)
        return "";
    CRebuild rebuild{{live, ""}};
    std::vector<std::uint32_t> vecWindows = rebuild.Present(kept.root);
    if (vecWindows.empty())
        return "";
    // Every other after the first, which GatherCommands has put at the
    // workspace's top level.
    rebuild.Chain(vecWindows);
    // A workspace given another layout wraps its children in a new split
    // of that layout: only when it has to change.
    if (pLive->root.strLayout != kept.root.strLayout)
        rebuild.Add("[con_id=" + std::to_string(pLive->root.nId) + "] layout " + kept.root.strLayout);
    rebuild.Build(kept.root);
    rebuild.Add(std::string("unmark ") + kPreviousMark);
    return rebuild.strCommands;
}

std::string ResizeCommands(const CI3Workspace& kept, const CI3Index& live)
{
    CResize resize{{live, ""}};
    resize.Visit(kept.root);
    return resize.strCommands;
}
