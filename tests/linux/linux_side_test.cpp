// The Linux program's own parts, in process on a real display: its texts as
// UTF-8, the dialog template as GTK gets it, and the whitelist on a GTK list.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "hiding/Texts.h"
#include "linux/DialogTemplate.h"
#include "linux/GtkWhitelist.h"
#include "linux/VelmoraDlg.h"
#include "res/DialogLayout.h"
#include "res/resource.h"
#include "tests/sim/FindTitleCases.h"

// GTK reads UTF-8: the texts must be its bytes in this build, not GBK.
TEST(LinuxTexts, AreUtf8Bytes)
{
    EXPECT_STREQ(kTextHotkeyConflict, "\xE7\x83\xAD\xE9\x94\xAE\xE5\x86\xB2\xE7\xAA\x81");
    EXPECT_STREQ(kTextNotScanned, "\xE6\x9C\xAA\xE6\x89\xAB\xE6\x8F\x8F\xE7\x99\xBD\xE5\x90\x8D\xE5\x8D\x95");
    EXPECT_STREQ(kTextColumnHeading, "\xE7\xAA\x97\xE5\x8F\xA3\xE6\xA0\x87\xE9\xA2\x98");
}

// The template's facts come from the header that the resource script reads,
// each control's place as written there, its text spelt there as UTF-16 code
// units: here they must come out as the texts, on the right controls.
TEST(LinuxDialogTemplate, HasTheWindowsTemplatesControlsAndTexts)
{
    const CDialogTemplate& dlg = MainDialogTemplate();
    EXPECT_EQ(dlg.strCaption, "Velmora");
    const CRectDu kDialogRect = {VELMORA_DIALOG_RECT};
    EXPECT_EQ(dlg.nFontPoints, VELMORA_DIALOG_FONT_POINTS);
    EXPECT_EQ(dlg.rect.cx, kDialogRect.cx);
    EXPECT_EQ(dlg.rect.cy, kDialogRect.cy);
    struct CExpected
    {
        int nId;
        ControlKind kind;
        const char* pszText;
        CRectDu rect;
    };
    const CExpected kControls[] = {
        {IDC_SCAN, ControlKind::Button, "\xE6\x89\xAB\xE6\x8F\x8F\xE7\x99\xBD\xE5\x90\x8D\xE5\x8D\x95", {VELMORA_SCAN_RECT}},
        {IDC_STATIC, ControlKind::Label, "\xE8\x80\x81\xE6\x9D\xBF\xE9\x94\xAE:alt+q", {VELMORA_HOTKEY_LABEL_RECT}},
        {IDC_COUNT, ControlKind::Label, "0", {VELMORA_COUNT_RECT}},
        {IDC_STATIC, ControlKind::Label,
         "\xE7\x99\xBD\xE5\x90\x8D\xE5\x8D\x95\xE4\xBB\xA5\xE5\xA4\x96\xE7\x9A\x84\xE7\xAA\x97\xE5\x8F\xA3"
         "\xE4\xBC\x9A\xE8\xA2\xAB\xE9\x9A\x90\xE8\x97\x8F",
         {VELMORA_HINT_LABEL_RECT}},
        {IDC_WHITELIST, ControlKind::List, "", {VELMORA_WHITELIST_RECT}},
    };
    ASSERT_EQ(dlg.vecControls.size(), std::size(kControls));
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const CControlTemplate& control = dlg.vecControls[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(control.nId, kControls[i].nId);
        EXPECT_EQ(control.kind, kControls[i].kind);
        EXPECT_EQ(control.strText, kControls[i].pszText);
        EXPECT_EQ(control.rect.x, kControls[i].rect.x);
        EXPECT_EQ(control.rect.y, kControls[i].rect.y);
        EXPECT_EQ(control.rect.cx, kControls[i].rect.cx);
        EXPECT_EQ(control.rect.cy, kControls[i].rect.cy);
    }
}

// The whitelist on a tree view with the store the dialog gives it.
class GtkWhitelistTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pList = GTK_TREE_VIEW(g_object_ref_sink(gtk_tree_view_new()));
        GtkListStore* pStore = CGtkWhitelist::NewStore();
        gtk_tree_view_set_model(m_pList, GTK_TREE_MODEL(pStore));
        g_object_unref(pStore);
    }
    void TearDown() override { g_object_unref(m_pList); }

    GtkTreeView* m_pList = nullptr;
};

TEST_F(GtkWhitelistTest, InsertGoesToTheFrontAndKeepsDuplicates)
{
    CGtkWhitelist whitelist(m_pList);
    EXPECT_EQ(whitelist.GetCount(), 0);
    whitelist.InsertAtFront("a");
    whitelist.InsertAtFront("b");
    whitelist.InsertAtFront("a");
    EXPECT_EQ(whitelist.GetCount(), 3);
    EXPECT_EQ(whitelist.Titles(), (std::vector<std::string>{"a", "b", "a"}));
    // The rows are the list's: another object on the same list sees them.
    EXPECT_EQ(CGtkWhitelist(m_pList).GetCount(), 3);
}

class GtkFindTitle : public GtkWhitelistTest, public testing::WithParamInterface<FindTitleCase>
{
};

TEST_P(GtkFindTitle, AnswersAsTheListControl)
{
    const FindTitleCase& c = GetParam();
    CGtkWhitelist whitelist(m_pList);
    for (auto it = c.vecItems.rbegin(); it != c.vecItems.rend(); ++it)
        whitelist.InsertAtFront(it->c_str());
    ASSERT_EQ(whitelist.Titles(), c.vecItems);
    EXPECT_EQ(whitelist.FindTitle(c.strTitle.c_str()), c.nExpected);
}

// Where Unicode case folding answers otherwise than the Windows list control,
// and what the GBK byte cases of the shared table mean in UTF-8.
std::vector<FindTitleCase> LinuxFindTitleCases()
{
    return {
        // Full case folding: ß is ss, which the Windows control does not say.
        {"SharpSFoldsToSs", {"STRASSE"}, "stra\xC3\x9F" "e", 0},
        {"TurkishDotlessIIsNotI", {"\xC4\xB1"}, "I", -1},
        {"FinalSigmaFolds", {"\xCE\xA3\xCE\xA3"}, "\xCF\x82\xCF\x83", 0},
        // A byte that is no UTF-8 matches only itself; the letter after it
        // is then no part of a character to fold.
        {"InvalidUtf8MatchesItself", {"\xFF" "abc"}, "\xFF" "abc", 0},
        {"InvalidUtf8IsNotFolded", {"\xFF" "ABC"}, "\xFF" "abc", -1},
        {"InvalidUtf8IsNotItsReplacement", {"\xEF\xBF\xBD" "abc"}, "\xFF" "abc", -1},
    };
}

auto CaseName = [](const testing::TestParamInfo<FindTitleCase>& param) { return std::string(param.param.pszName); };

INSTANTIATE_TEST_SUITE_P(Shared, GtkFindTitle, testing::ValuesIn(FindTitleCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Linux, GtkFindTitle, testing::ValuesIn(LinuxFindTitleCases()), CaseName);

// The dialog as it opens, looked at from inside once its loop runs, then
// closed as Esc would.
class CInspectedDlg : public CVelmoraDlg
{
public:
    std::function<void(CInspectedDlg&)> m_fnInspect;

protected:
    void OnInitDialog() override
    {
        CVelmoraDlg::OnInitDialog();
        m_nDeadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
        g_timeout_add(10, Look, this);
    }

private:
    // Once the window is on screen and laid out, or at the deadline.
    static gboolean Look(gpointer pData)
    {
        CInspectedDlg* pDlg = static_cast<CInspectedDlg*>(pData);
        GtkWidget* pScan = pDlg->GetDlgItem(IDC_SCAN);
        if (!(gtk_widget_get_mapped(pScan) && gtk_widget_get_allocated_width(pScan) > 1) &&
            g_get_monotonic_time() < pDlg->m_nDeadline)
            return G_SOURCE_CONTINUE;
        pDlg->m_fnInspect(*pDlg);
        pDlg->EndDialog();
        return G_SOURCE_REMOVE;
    }

    gint64 m_nDeadline = 0;
};

TEST(LinuxDialog, OpensWithTheTemplatesControlsOneColumnAndTheFocusOnScan)
{
    CInspectedDlg dlg;
    bool bInspected = false;
    dlg.m_fnInspect = [&](CInspectedDlg& d) {
        bInspected = true;
        EXPECT_STREQ(gtk_window_get_title(d.GetWindow()), "Velmora");
        GtkWidget* pScan = d.GetDlgItem(IDC_SCAN);
        ASSERT_TRUE(GTK_IS_BUTTON(pScan));
        EXPECT_EQ(gtk_window_get_focus(d.GetWindow()), pScan);
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(d.GetDlgItem(IDC_COUNT))), "0");

        GtkTreeView* pList = GTK_TREE_VIEW(d.GetDlgItem(IDC_WHITELIST));
        ASSERT_EQ(gtk_tree_view_get_n_columns(pList), 1);
        GtkTreeViewColumn* pColumn = gtk_tree_view_get_column(pList, 0);
        EXPECT_STREQ(gtk_tree_view_column_get_title(pColumn), kTextColumnHeading);
        EXPECT_EQ(gtk_tree_view_column_get_fixed_width(pColumn), 300);
        EXPECT_EQ(gtk_tree_selection_get_mode(gtk_tree_view_get_selection(pList)), GTK_SELECTION_MULTIPLE);
        EXPECT_EQ(CGtkWhitelist(pList).GetCount(), 0);

        // Every control where the template puts it, in the dialog's font
        // mapped as Windows maps dialog units; the list in its scrolled frame.
        for (const CControlTemplate& control : MainDialogTemplate().vecControls) {
            if (control.nId == IDC_STATIC)
                continue;
            GtkWidget* pPlaced = d.GetDlgItem(control.nId);
            if (control.kind == ControlKind::List)
                pPlaced = gtk_widget_get_parent(pPlaced);
            GtkAllocation allocation;
            gtk_widget_get_allocation(pPlaced, &allocation);
            SCOPED_TRACE(control.nId);
            EXPECT_EQ(allocation.x, d.MapX(control.rect.x));
            EXPECT_EQ(allocation.y, d.MapY(control.rect.y));
            EXPECT_GE(allocation.width, d.MapX(control.rect.cx));
            EXPECT_GE(allocation.height, d.MapY(control.rect.cy));
        }
        EXPECT_GT(d.MapX(4), 0);
        EXPECT_GT(d.MapY(8), 0);
    };
    dlg.DoModal();
    EXPECT_TRUE(bInspected);
    EXPECT_EQ(dlg.GetWindow(), nullptr);   // gone once DoModal returns
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    gtk_init(&argc, &argv);
    return RUN_ALL_TESTS();
}
