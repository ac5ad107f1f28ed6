#pragma once
// The whitelist on the dialog's GTK list: its rows are the whitelist, as the
// list control's items are on Windows. Each row keeps the title as shown and
// its folded form, against which find by title compares.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "hiding/Whitelist.h"

enum { kWhitelistTitleColumn = 0, kWhitelistKeyColumn = 1 };

class CGtkWhitelist : public CWhitelist
{
public:
    explicit CGtkWhitelist(GtkTreeView* pList);

    // The model that the dialog's list is given: the title and its key.
    static GtkListStore* NewStore();

    int GetCount() override;
    void InsertAtFront(const char* pszTitle) override;
    int FindTitle(const char* pszTitle) override;

    std::vector<std::string> Titles();

private:
    GtkListStore* m_pStore;
};

// What find by title compares: the whole UTF-8 title with Unicode case
// folding. Text that is not UTF-8 (the X11 desktop hands over none) is its
// own key, byte for byte, and so can equal no folded text.
std::string FoldTitle(const char* pszTitle);
