#pragma once
// The whitelist on the dialog's GTK list: its rows are the whitelist, as the
// list control's items are on Windows. Beside the rows, the store keeps the
// folded form of every title with the row it first stands in, so that find
// by title costs one look-up rather than a pass over the rows: a press asks
// it once per window.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "hiding/Whitelist.h"

enum
{
    kWhitelistTitleColumn = 0
};

class CGtkWhitelist : public CWhitelist
{
public:
    explicit CGtkWhitelist(GtkTreeView* pList);

    // The model that the dialog's list is given, with its index.
    static GtkListStore* NewStore();

    int GetCount() override;
    void InsertAtFront(const char* pszTitle) override;
    int FindTitle(const char* pszTitle) override;

    std::vector<std::string> Titles();

private:
    struct CIndex;

    GtkListStore* m_pStore;
    CIndex* m_pIndex;   // the store's
};

// What find by title compares: the whole UTF-8 title with Unicode case
// folding. Text that is not UTF-8 (the X11 desktop hands over none) is its
// own key, byte for byte, and so can equal no folded text.
std::string FoldTitle(const char* pszTitle);
