#include "KWinState.h"

#include <json-glib/json-glib.h>

namespace {

std::string String(JsonObject* pObject, const char* pszMember)
{
    const char* psz = json_object_get_string_member_with_default(pObject, pszMember, "");
    return psz ? psz : "";
}

bool Bool(JsonObject* pObject, const char* pszMember)
{
    return json_object_get_boolean_member_with_default(pObject, pszMember, FALSE);
}

long Int(JsonObject* pObject, const char* pszMember)
{
    // The script's numbers are JavaScript's: doubles, integral here.
    JsonNode* pNode = json_object_get_member(pObject, pszMember);
    if (!pNode || JSON_NODE_TYPE(pNode) != JSON_NODE_VALUE)
        return 0;
    if (json_node_get_value_type(pNode) == G_TYPE_DOUBLE)
        return static_cast<long>(json_node_get_double(pNode));
    if (json_node_get_value_type(pNode) == G_TYPE_INT64)
        return static_cast<long>(json_node_get_int(pNode));
    return 0;
}

std::string Generate(JsonBuilder* pBuilder)
{
    JsonNode* pRoot = json_builder_get_root(pBuilder);
    gchar* pszText = json_to_string(pRoot, FALSE);
    std::string strText = pszText;
    g_free(pszText);
    json_node_unref(pRoot);
    g_object_unref(pBuilder);
    return strText;
}

}   // namespace

bool ParseKWinState(const char* pszJson, CKWinState& state)
{
    JsonParser* pParser = json_parser_new();
    bool bParsed = json_parser_load_from_data(pParser, pszJson, -1, nullptr);
    JsonNode* pRoot = bParsed ? json_parser_get_root(pParser) : nullptr;
    if (!pRoot || !JSON_NODE_HOLDS_OBJECT(pRoot)) {
        g_object_unref(pParser);
        return false;
    }
    JsonObject* pObject = json_node_get_object(pRoot);
    JsonNode* pWindowsNode = json_object_get_member(pObject, "windows");
    JsonArray* pWindows = pWindowsNode && JSON_NODE_HOLDS_ARRAY(pWindowsNode) ? json_node_get_array(pWindowsNode) : nullptr;
    if (!pWindows) {
        g_object_unref(pParser);
        return false;
    }
    CKWinState parsed;
    parsed.nApi = static_cast<int>(Int(pObject, "api"));
    parsed.strActive = String(pObject, "active");
    for (guint i = 0; i < json_array_get_length(pWindows); ++i) {
        JsonNode* pNode = json_array_get_element(pWindows, i);
        if (!JSON_NODE_HOLDS_OBJECT(pNode))
            continue;
        JsonObject* pWindow = json_node_get_object(pNode);
        CKWinWindow window;
        window.strId = String(pWindow, "id");
        if (window.strId.empty())
            continue;
        window.strCaption = String(pWindow, "caption");
        window.strClass = String(pWindow, "resourceClass");
        window.nPid = Int(pWindow, "pid");
        window.bMinimized = Bool(pWindow, "minimized");
        window.bHidden = Bool(pWindow, "hidden");
        window.bKeepAbove = Bool(pWindow, "keepAbove");
        window.bTransient = Bool(pWindow, "transient");
        window.nDesktop = static_cast<int>(Int(pWindow, "desktop"));
        window.x = static_cast<int>(Int(pWindow, "x"));
        window.y = static_cast<int>(Int(pWindow, "y"));
        window.cx = static_cast<int>(Int(pWindow, "width"));
        window.cy = static_cast<int>(Int(pWindow, "height"));
        window.bFullScreen = Bool(pWindow, "fullScreen");
        window.bXwayland = Bool(pWindow, "xwayland");
        parsed.vecTopFirst.push_back(window);
    }
    g_object_unref(pParser);
    state = parsed;
    return true;
}

std::string CKWinOrders::ToJson() const
{
    JsonBuilder* pBuilder = json_builder_new();
    json_builder_begin_object(pBuilder);
    json_builder_set_member_name(pBuilder, "ops");
    json_builder_begin_array(pBuilder);
    for (const std::pair<bool, std::string>& show : vecShows) {
        json_builder_begin_array(pBuilder);
        json_builder_add_string_value(pBuilder, show.first ? "show" : "hide");
        json_builder_add_string_value(pBuilder, show.second.c_str());
        json_builder_end_array(pBuilder);
    }
    json_builder_end_array(pBuilder);
    if (!vecStackTopFirst.empty()) {
        json_builder_set_member_name(pBuilder, "stack");
        json_builder_begin_array(pBuilder);
        for (const std::string& strId : vecStackTopFirst)
            json_builder_add_string_value(pBuilder, strId.c_str());
        json_builder_end_array(pBuilder);
    }
    if (!strFront.empty()) {
        json_builder_set_member_name(pBuilder, "front");
        json_builder_add_string_value(pBuilder, strFront.c_str());
    }
    if (bEnd) {
        json_builder_set_member_name(pBuilder, "end");
        json_builder_add_boolean_value(pBuilder, TRUE);
    }
    json_builder_end_object(pBuilder);
    return Generate(pBuilder);
}

std::string HelloJson(long nPid, const char* pszConnection)
{
    JsonBuilder* pBuilder = json_builder_new();
    json_builder_begin_object(pBuilder);
    json_builder_set_member_name(pBuilder, "pid");
    json_builder_add_int_value(pBuilder, nPid);
    json_builder_set_member_name(pBuilder, "connection");
    json_builder_add_string_value(pBuilder, pszConnection);
    json_builder_end_object(pBuilder);
    return Generate(pBuilder);
}
