#include "GtkWhitelist.h"

#include <cstring>

CGtkWhitelist::CGtkWhitelist(GtkTreeView* pList)
    : m_pStore(GTK_LIST_STORE(gtk_tree_view_get_model(pList)))
{
}

GtkListStore* CGtkWhitelist::NewStore()
{
    return gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
}

int CGtkWhitelist::GetCount()
{
    return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(m_pStore), nullptr);
}

void CGtkWhitelist::InsertAtFront(const char* pszTitle)
{
    gtk_list_store_insert_with_values(m_pStore, nullptr, 0, kWhitelistTitleColumn, pszTitle, kWhitelistKeyColumn,
                                      FoldTitle(pszTitle).c_str(), -1);
}

int CGtkWhitelist::FindTitle(const char* pszTitle)
{
    std::string strKey = FoldTitle(pszTitle);
    GtkTreeModel* pModel = GTK_TREE_MODEL(m_pStore);
    GtkTreeIter iter;
    int nIndex = 0;
    for (gboolean bMore = gtk_tree_model_get_iter_first(pModel, &iter); bMore;
         bMore = gtk_tree_model_iter_next(pModel, &iter), ++nIndex) {
        GValue value = G_VALUE_INIT;
        gtk_tree_model_get_value(pModel, &iter, kWhitelistKeyColumn, &value);
        const char* pszItemKey = g_value_get_string(&value);
        bool bEqual = pszItemKey && strKey == pszItemKey;
        g_value_unset(&value);
        if (bEqual)
            return nIndex;
    }
    return -1;
}

std::vector<std::string> CGtkWhitelist::Titles()
{
    std::vector<std::string> vecTitles;
    GtkTreeModel* pModel = GTK_TREE_MODEL(m_pStore);
    GtkTreeIter iter;
    for (gboolean bMore = gtk_tree_model_get_iter_first(pModel, &iter); bMore;
         bMore = gtk_tree_model_iter_next(pModel, &iter)) {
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
