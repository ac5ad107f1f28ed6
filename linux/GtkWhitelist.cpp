#include "GtkWhitelist.h"

#include <unordered_map>

namespace {
const char kIndexKey[] = "velmora-whitelist-index";
}

// Rows are only ever inserted at the front: the row of the n-th title
// inserted (from 0) is the count less n less one.
struct CGtkWhitelist::CIndex
{
    std::unordered_map<std::string, int> mapLatest;   // folded title -> the last insert of it
    int nInserted = 0;
};

CGtkWhitelist::CGtkWhitelist(GtkTreeView* pList)
    : m_pStore(GTK_LIST_STORE(gtk_tree_view_get_model(pList)))
    , m_pIndex(static_cast<CIndex*>(g_object_get_data(G_OBJECT(m_pStore), kIndexKey)))
{}

GtkListStore* CGtkWhitelist::NewStore()
{
    GtkListStore* pStore = gtk_list_store_new(1, G_TYPE_STRING);
    // The store owns the index: GLib runs this deleter when the store is finalised.
    g_object_set_data_full(G_OBJECT(pStore), kIndexKey, new CIndex, [](gpointer pIndex) { delete static_cast<CIndex*>(pIndex); });
    return pStore;
}

int CGtkWhitelist::GetCount()
{
    return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(m_pStore), nullptr);
}

void CGtkWhitelist::InsertAtFront(const char* pszTitle)
{
    gtk_list_store_insert_with_values(m_pStore, nullptr, 0, kWhitelistTitleColumn, pszTitle, -1);
    m_pIndex->mapLatest[FoldTitle(pszTitle)] = m_pIndex->nInserted++;
}

// A repeated title overwrites its number, so the newest row wins. After inserting "A", "B", "a",
// the key "a" holds 2 and nInserted is 3: "A" is found at 3 - 1 - 2 = 0, "B" at 1.
int CGtkWhitelist::FindTitle(const char* pszTitle)
{
    std::unordered_map<std::string, int>::const_iterator it = m_pIndex->mapLatest.find(FoldTitle(pszTitle));
    return it == m_pIndex->mapLatest.end() ? -1 : m_pIndex->nInserted - 1 - it->second;
}

std::vector<std::string> CGtkWhitelist::Titles()
{
    std::vector<std::string> vecTitles;
    GtkTreeModel* pModel = GTK_TREE_MODEL(m_pStore);
    GtkTreeIter iter;
    for (gboolean bMore = gtk_tree_model_get_iter_first(pModel, &iter); bMore; bMore = gtk_tree_model_iter_next(pModel, &iter)) {
        GValue value = G_VALUE_INIT;
        gtk_tree_model_get_value(pModel, &iter, kWhitelistTitleColumn, &value);
        const char* pszTitle = g_value_get_string(&value);
        vecTitles.push_back(pszTitle ? pszTitle : "");
        g_value_unset(&value);
    }
    return vecTitles;
}

std::string FoldTitle(const char* pszTitle)
{
    if (!g_utf8_validate(pszTitle, -1, nullptr))
        return pszTitle;
    gchar* pszFolded = g_utf8_casefold(pszTitle, -1);
    std::string strKey(pszFolded);
    g_free(pszFolded);
    return strKey;
}
