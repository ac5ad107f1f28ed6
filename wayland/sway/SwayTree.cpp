#include "SwayTree.h"

#include <json-glib/json-glib.h>

#include <algorithm>
#include <cstring>

const char kScratchpadWorkspace[] = "__i3_scratch";

namespace {

const char* String(JsonObject* pNode, const char* pszMember)
{
    JsonNode* pValue = json_object_get_member(pNode, pszMember);
    return pValue && JSON_NODE_HOLDS_VALUE(pValue) && json_node_get_value_type(pValue) == G_TYPE_STRING ? json_node_get_string(pValue) : "";
}

SwayId Id(JsonObject* pNode)
{
    return static_cast<SwayId>(json_object_get_int_member_with_default(pNode, "id", 0));
}

JsonArray* Array(JsonObject* pNode, const char* pszMember)
{
    JsonNode* pValue = json_object_get_member(pNode, pszMember);
    return pValue && JSON_NODE_HOLDS_ARRAY(pValue) ? json_node_get_array(pValue) : nullptr;
}

// The node's children, tiled then floating, in the order of its focus list
// (most recent first), those not on it after.
std::vector<JsonObject*> ChildrenByFocus(JsonObject* pNode)
{
    std::vector<JsonObject*> vecChildren;
    for (const char* pszMember : {"nodes", "floating_nodes"}) {
        JsonArray* pArray = Array(pNode, pszMember);
        for (guint i = 0; pArray && i < json_array_get_length(pArray); ++i)
            vecChildren.push_back(json_array_get_object_element(pArray, i));
    }
    std::vector<SwayId> vecFocus;
    JsonArray* pFocus = Array(pNode, "focus");
    for (guint i = 0; pFocus && i < json_array_get_length(pFocus); ++i)
        vecFocus.push_back(static_cast<SwayId>(json_array_get_int_element(pFocus, i)));
    std::stable_sort(vecChildren.begin(), vecChildren.end(), [&](JsonObject* a, JsonObject* b) {
        auto itA = std::find(vecFocus.begin(), vecFocus.end(), Id(a)), itB = std::find(vecFocus.begin(), vecFocus.end(), Id(b));
        return itA < itB;
    });
    return vecChildren;
}

struct CWalk
{
    CSwayTree& tree;
    std::size_t nNextRank = 0;

    void Visit(JsonObject* pNode, const std::string& strWorkspace, JsonObject* pParent, bool bFloating)
    {
        std::string strHere = strWorkspace;
        const char* pszType = String(pNode, "type");
        if (std::strcmp(pszType, "workspace") == 0)
            strHere = String(pNode, "name");
        if (json_object_get_boolean_member_with_default(pNode, "focused", FALSE) && !strHere.empty())
            tree.strFocusedWorkspace = strHere;
        JsonArray* pNodes = Array(pNode, "nodes");
        JsonArray* pFloating = Array(pNode, "floating_nodes");
        bool bLeaf = (!pNodes || json_array_get_length(pNodes) == 0) && (!pFloating || json_array_get_length(pFloating) == 0);
        bool bView = bLeaf && (std::strcmp(pszType, "con") == 0 || std::strcmp(pszType, "floating_con") == 0) &&
            json_object_has_member(pNode, "pid");
        if (bView) {
            CSwayWindow window;
            window.nId = Id(pNode);
            window.strTitle = String(pNode, "name");
            window.strAppId = String(pNode, "app_id");
            if (window.strAppId.empty()) {
                JsonNode* pProperties = json_object_get_member(pNode, "window_properties");
                if (pProperties && JSON_NODE_HOLDS_OBJECT(pProperties))
                    window.strAppId = String(json_node_get_object(pProperties), "class");
            }
            window.nPid = static_cast<int>(json_object_get_int_member_with_default(pNode, "pid", 0));
            window.strWorkspace = strHere;
            window.bFloating = bFloating || std::strcmp(pszType, "floating_con") == 0;
            window.bFullscreen = json_object_get_int_member_with_default(pNode, "fullscreen_mode", 0) != 0;
            window.bFocused = json_object_get_boolean_member_with_default(pNode, "focused", FALSE);
            window.bSticky = json_object_get_boolean_member_with_default(pNode, "sticky", FALSE);
            JsonNode* pRect = json_object_get_member(pNode, "rect");
            if (pRect && JSON_NODE_HOLDS_OBJECT(pRect)) {
                JsonObject* pR = json_node_get_object(pRect);
                window.rect.x = static_cast<int>(json_object_get_int_member_with_default(pR, "x", 0));
                window.rect.y = static_cast<int>(json_object_get_int_member_with_default(pR, "y", 0));
                window.rect.cx = static_cast<int>(json_object_get_int_member_with_default(pR, "width", 0));
                window.rect.cy = static_cast<int>(json_object_get_int_member_with_default(pR, "height", 0));
            }
            // The title bar is outside "rect", and inside what "move
            // position" and "resize set" take.
            JsonNode* pDeco = json_object_get_member(pNode, "deco_rect");
            if (pDeco && JSON_NODE_HOLDS_OBJECT(pDeco)) {
                int nTitle = static_cast<int>(json_object_get_int_member_with_default(json_node_get_object(pDeco), "height", 0));
                window.rect.y -= nTitle;
                window.rect.cy += nTitle;
            }
            if (pParent && !window.bFloating) {
                window.nParent = Id(pParent);
                JsonArray* pSiblings = Array(pParent, "nodes");
                for (guint i = 0; pSiblings && i < json_array_get_length(pSiblings); ++i)
                    window.vecSiblings.push_back(Id(json_array_get_object_element(pSiblings, i)));
            }
            JsonArray* pMarks = Array(pNode, "marks");
            for (guint i = 0; pMarks && i < json_array_get_length(pMarks); ++i)
                window.vecMarks.push_back(json_array_get_string_element(pMarks, i));
            window.nFocusRank = nNextRank++;
            tree.vecWindows.push_back(window);
            return;
        }
        JsonArray* pFloatingHere = Array(pNode, "floating_nodes");
        for (JsonObject* pChild : ChildrenByFocus(pNode)) {
            bool bChildFloating = bFloating;
            for (guint i = 0; pFloatingHere && i < json_array_get_length(pFloatingHere); ++i)
                if (json_array_get_object_element(pFloatingHere, i) == pChild)
                    bChildFloating = true;
            Visit(pChild, strHere, pNode, bChildFloating);
        }
    }
};

}   // namespace

const CSwayWindow* CSwayTree::Find(SwayId nId) const
{
    auto it = m_mapIndex.find(nId);
    return it == m_mapIndex.end() ? nullptr : &vecWindows[it->second];
}

void CSwayTree::Index()
{
    m_mapIndex.clear();
    for (std::size_t i = 0; i < vecWindows.size(); ++i)
        m_mapIndex[vecWindows[i].nId] = i;
}

bool ParseSwayTree(const std::string& strJson, CSwayTree& tree)
{
    tree = CSwayTree();
    JsonParser* pParser = json_parser_new();
    bool bParsed = json_parser_load_from_data(pParser, strJson.c_str(), static_cast<gssize>(strJson.size()), nullptr);
    JsonNode* pRoot = bParsed ? json_parser_get_root(pParser) : nullptr;
    bParsed = pRoot && JSON_NODE_HOLDS_OBJECT(pRoot);
    if (bParsed) {
        CWalk walk{tree};
        walk.Visit(json_node_get_object(pRoot), "", nullptr, false);
    }
    g_object_unref(pParser);
    tree.Index();
    return bParsed;
}
