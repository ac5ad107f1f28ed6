// The Linux program's own parts, in process on a real display: its texts as
// UTF-8, the dialog template as GTK gets it, the whitelist on a GTK list, the
// dialog kept above other programs' windows under each window manager, and
// Alt+Q reaching it through GDK after the keyboard changed.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "hiding/Texts.h"
#include "linux/DialogTemplate.h"
#include "linux/GtkWhitelist.h"
#include "linux/VelmoraDlg.h"
#include "linux/X11Session.h"
#include "res/DialogLayout.h"
#include "res/resource.h"
#include "tests/sim/FindTitleCases.h"
#include "tests/x11-support/WmAbilities.h"
#include "x11/HerbstluftwmLayout.h"
#include "x11/KeyboardMap.h"

#include <gdk/gdkx.h>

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
        {IDC_STATIC,
         ControlKind::Label,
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
        {"SharpSFoldsToSs",
         {"STRASSE"},
         "stra\xC3\x9F"
         "e",
         0},
        {"TurkishDotlessIIsNotI", {"\xC4\xB1"}, "I", -1},
        {"FinalSigmaFolds", {"\xCE\xA3\xCE\xA3"}, "\xCF\x82\xCF\x83", 0},
        // A byte that is no UTF-8 matches only itself; the letter after it
        // is then no part of a character to fold.
        {"InvalidUtf8MatchesItself",
         {"\xFF"
          "abc"},
         "\xFF"
         "abc",
         0},
        {"InvalidUtf8IsNotFolded",
         {"\xFF"
          "ABC"},
         "\xFF"
         "abc",
         -1},
        {"InvalidUtf8IsNotItsReplacement",
         {"\xEF\xBF\xBD"
          "abc"},
         "\xFF"
         "abc",
         -1},
    };
}

auto CaseName = [](const testing::TestParamInfo<FindTitleCase>& param) { return std::string(param.param.pszName); };

INSTANTIATE_TEST_SUITE_P(Shared, GtkFindTitle, testing::ValuesIn(FindTitleCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Linux, GtkFindTitle, testing::ValuesIn(LinuxFindTitleCases()), CaseName);

// The X11 session, made before the dialog that is given it.
struct CX11SessionHolder
{
    CX11Session m_x11Session;
};

// The dialog as it opens in the X11 session, looked at from inside once its
// loop runs, then closed as Esc would.
class CInspectedDlg : private CX11SessionHolder, public CVelmoraDlg
{
public:
    CInspectedDlg() : CVelmoraDlg(m_x11Session) {}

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
        if (!(gtk_widget_get_mapped(pScan) && gtk_widget_get_allocated_width(pScan) > 1) && g_get_monotonic_time() < pDlg->m_nDeadline)
            return G_SOURCE_CONTINUE;
        pDlg->m_fnInspect(*pDlg);
        pDlg->EndDialog();
        return G_SOURCE_REMOVE;
    }

    gint64 m_nDeadline = 0;
};

// Runs fnInspect on the dialog once it is on screen and laid out, then ends
// the dialog; a dialog whose loop never ran it is a failure.
void InspectDialog(const std::function<void(CInspectedDlg&)>& fnInspect)
{
    CInspectedDlg dlg;
    bool bInspected = false;
    dlg.m_fnInspect = [&](CInspectedDlg& d) {
        bInspected = true;
        fnInspect(d);
    };
    dlg.DoModal();
    EXPECT_TRUE(bInspected);
}

// Runs the dialog's loop until the condition holds or the deadline passes.
bool WaitInLoop(const std::function<bool()>& fnCondition)
{
    gint64 nDeadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    guint nWake = g_timeout_add(
        20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);   // looks again as time goes by
    bool bHolds = fnCondition();
    while (!bHolds && g_get_monotonic_time() < nDeadline) {
        g_main_context_iteration(nullptr, TRUE);
        bHolds = fnCondition();
    }
    g_source_remove(nWake);
    return bHolds;
}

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

// Another program's windows, on a connection of its own, and the stacking
// of the root's children as it sees them: under a reparenting window
// manager those are frames.
class CDesktopSide
{
public:
    CDesktopSide() : m_pDisplay(::XOpenDisplay(nullptr)) {}
    ~CDesktopSide() { ::XCloseDisplay(m_pDisplay); }
    CDesktopSide(const CDesktopSide&) = delete;
    CDesktopSide& operator=(const CDesktopSide&) = delete;

    Window Map(const char* pszTitle, bool bKeptAbove)
    {
        // As large as the screen, so that it covers the dialog wherever a
        // manager that overlaps windows places it.
        return MapTitled(pszTitle, true, [&](Window wnd) {
            if (bKeptAbove)
                SetAtom(wnd, "_NET_WM_STATE", Intern("_NET_WM_STATE_ABOVE"));
        });
    }
    // A dialog window of another program's, for one of its windows or for
    // none: i3 and herbstluftwm float it over their tiles; as large as the
    // screen when asked, so that it is over the dialog wherever that is.
    Window MapDialogWindow(const char* pszTitle, Window wndFor = None, bool bScreenSized = false)
    {
        return MapTitled(pszTitle, bScreenSized, [&](Window wnd) {
            if (wndFor != None)
                ::XSetTransientForHint(m_pDisplay, wnd, wndFor);
            SetAtom(wnd, "_NET_WM_WINDOW_TYPE", Intern("_NET_WM_WINDOW_TYPE_DIALOG"));
        });
    }
    // A window with its title, given what fnBeforeMap sets, then mapped.
    template <typename Fn>
    Window MapTitled(const char* pszTitle, bool bScreenSized, Fn fnBeforeMap)
    {
        Window wnd =
            ::XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, bScreenSized ? DisplayWidth(m_pDisplay, 0) : 400,
                                  bScreenSized ? DisplayHeight(m_pDisplay, 0) : 300, 0, 0, 0);
        ::Xutf8SetWMProperties(m_pDisplay, wnd, pszTitle, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
        fnBeforeMap(wnd);
        ::XMapWindow(m_pDisplay, wnd);
        ::XSync(m_pDisplay, False);
        return wnd;
    }
    void SetAtom(Window wnd, const char* pszProperty, Atom value)
    {
        ::XChangeProperty(m_pDisplay, wnd, Intern(pszProperty), XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&value), 1);
    }
    Window ActiveWindow()
    {
        Atom type = None;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        Window wnd = None;
        if (::XGetWindowProperty(m_pDisplay, DefaultRootWindow(m_pDisplay), Intern("_NET_ACTIVE_WINDOW"), 0, 1, False, XA_WINDOW, &type,
                                 &nFormat, &nItems, &nAfter, &pData) == Success &&
            pData && nFormat == 32 && nItems == 1)
            wnd = *reinterpret_cast<const Window*>(pData);
        if (pData)
            ::XFree(pData);
        return wnd;
    }
    // i3 answers an I3_SYNC message once it has handled every event that
    // came to it before: every request another client made before this one.
    bool SyncWithI3()
    {
        Window wnd = ::XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, 1, 1, 0, 0, 0);
        const long nValue = 0x5E1F;
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = DefaultRootWindow(m_pDisplay);
        event.xclient.message_type = Intern("I3_SYNC");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(wnd);
        event.xclient.data.l[1] = nValue;
        ::XSendEvent(m_pDisplay, DefaultRootWindow(m_pDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        ::XSync(m_pDisplay, False);
        bool bAnswered = WaitInLoop([&] {
            XEvent answer;
            while (::XCheckTypedWindowEvent(m_pDisplay, wnd, ClientMessage, &answer))
                if (answer.xclient.message_type == Intern("I3_SYNC") && answer.xclient.data.l[1] == nValue)
                    return true;
            return false;
        });
        ::XDestroyWindow(m_pDisplay, wnd);
        return bAnswered;
    }
    void StopAskingToBeKeptAbove(Window wnd)
    {
        ::XChangeProperty(m_pDisplay, wnd, Intern("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace, nullptr, 0);
        ::XSync(m_pDisplay, False);
    }
    void Raise(Window wnd)
    {
        ::XRaiseWindow(m_pDisplay, wnd);
        ::XSync(m_pDisplay, False);
    }
    Atom Intern(const char* pszName) { return ::XInternAtom(m_pDisplay, pszName, False); }

    // The root's child that holds the window.
    Window TopLevel(Window wnd)
    {
        for (;;) {
            Window root = None, parent = None;
            Window* pChildren = nullptr;
            unsigned nChildren = 0;
            if (!::XQueryTree(m_pDisplay, wnd, &root, &parent, &pChildren, &nChildren))
                return None;
            if (pChildren)
                ::XFree(pChildren);
            if (parent == root)
                return wnd;
            wnd = parent;
        }
    }
    bool IsOnScreen(Window wnd)
    {
        XWindowAttributes attributes = {};
        return ::XGetWindowAttributes(m_pDisplay, TopLevel(wnd), &attributes) && attributes.map_state == IsViewable;
    }
    // Is the first window's top level above the second's?
    bool IsAbove(Window wndUpper, Window wndLower)
    {
        Window upper = TopLevel(wndUpper), lower = TopLevel(wndLower);
        Window root = None, parent = None;
        Window* pChildren = nullptr;
        unsigned nChildren = 0;
        int nUpper = -1, nLower = -1;
        if (::XQueryTree(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &parent, &pChildren, &nChildren)) {
            for (unsigned i = 0; i < nChildren; ++i) {
                nUpper = pChildren[i] == upper ? int(i) : nUpper;
                nLower = pChildren[i] == lower ? int(i) : nLower;
            }
        }
        if (pChildren)
            ::XFree(pChildren);
        return nUpper > nLower && nLower != -1;
    }
    // Do their top levels overlap on screen?
    bool Overlap(Window wndA, Window wndB)
    {
        XWindowAttributes a = {}, b = {};
        return ::XGetWindowAttributes(m_pDisplay, TopLevel(wndA), &a) && ::XGetWindowAttributes(m_pDisplay, TopLevel(wndB), &b) &&
            a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    bool Covers(Window wndUpper, Window wndLower) { return Overlap(wndUpper, wndLower) && IsAbove(wndUpper, wndLower); }
    // Does its _NET_WM_STATE still ask to keep it above?
    bool AsksToBeKeptAbove(Window wnd)
    {
        Atom type = None;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        bool bAsks = false;
        if (::XGetWindowProperty(m_pDisplay, wnd, Intern("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &nFormat, &nItems, &nAfter,
                                 &pData) == Success &&
            pData && nFormat == 32) {
            const Atom* pAtoms = reinterpret_cast<const Atom*>(pData);
            bAsks = std::find(pAtoms, pAtoms + nItems, Intern("_NET_WM_STATE_ABOVE")) != pAtoms + nItems;
        }
        if (pData)
            ::XFree(pData);
        return bAsks;
    }

private:
    Display* m_pDisplay;
};

// Hands the dialog every event the server has sent it so far, and lets it
// do what it does once they are handled.
void HandleEverySentEvent(GdkDisplay* pDisplay)
{
    ::XSync(GDK_DISPLAY_XDISPLAY(pDisplay), False);
    while (g_main_context_pending(nullptr) || ::XPending(GDK_DISPLAY_XDISPLAY(pDisplay)))
        g_main_context_iteration(nullptr, FALSE);
}

// The window comes over the dialog as a program puts it there: mapped anew,
// raised once the dialog was above it, or mapped asking to be kept above.
enum class Cover
{
    Mapped,
    Raised,
    KeptAbove
};

class LinuxKeepAbove : public testing::TestWithParam<Cover>
{
};

TEST_P(LinuxKeepAbove, NoWindowCoversTheDialogButOneKeptAbove)
{
    const CWmAbilities& wm = CurrentWm();
    if (wm.bShowsOneWindowAtATime)
        GTEST_SKIP() << wm.pszName << ": " << wm.pszWhy;
    InspectDialog([&](CInspectedDlg& d) {
        CDesktopSide desktop;
        Window dialog = d.GetXid();
        GdkScreen* pScreen = gtk_widget_get_screen(GTK_WIDGET(d.GetWindow()));
        EXPECT_EQ(gdk_x11_screen_supports_net_wm_hint(pScreen, gdk_atom_intern_static_string("_NET_WM_STATE_ABOVE")) != FALSE,
                  wm.bKeepsAbove)
            << "the table says otherwise of " << wm.pszName;
        Window over = desktop.Map("Over the dialog", GetParam() == Cover::KeptAbove);
        ASSERT_TRUE(WaitInLoop([&] { return desktop.IsOnScreen(over); }));
        // Tiled beside the dialog; herbstluftwm's beneath the dialog, which
        // floats over its tiles.
        if (!wm.bPlaces && std::string(wm.pszName) != "herbstluftwm") {
            EXPECT_TRUE(WaitInLoop([&] { return !desktop.Overlap(over, dialog); })) << "tiled side by side";
        } else if (wm.bPlaces) {
            EXPECT_TRUE(desktop.Overlap(over, dialog));
        }
        if (GetParam() == Cover::KeptAbove) {
            // Where the manager keeps both above, their order is its own.
            if (wm.bKeepsAbove || !wm.bPlaces)
                return;
            // A manager that keeps the window's _NET_WM_STATE but nothing
            // above (evilwm) takes the request off the window, some time
            // after it has mapped its frame: then it is one like the others.
            // Without one (none, twm) the request stays, and the dialog,
            // once it has handled every event of the map, stays below it.
            if (gdk_x11_screen_supports_net_wm_hint(pScreen, gdk_atom_intern_static_string("_NET_WM_STATE"))) {
                EXPECT_TRUE(WaitInLoop([&] { return !desktop.AsksToBeKeptAbove(over); })) << wm.pszName << " left the request on";
                EXPECT_TRUE(WaitInLoop([&] { return !desktop.Covers(over, dialog); }));
            } else {
                HandleEverySentEvent(gtk_widget_get_display(GTK_WIDGET(d.GetWindow())));
                EXPECT_TRUE(desktop.AsksToBeKeptAbove(over));
                EXPECT_TRUE(desktop.Covers(over, dialog));
                // Its program takes the request off itself: the dialog,
                // which had looked at it once, goes over it.
                desktop.StopAskingToBeKeptAbove(over);
                EXPECT_TRUE(WaitInLoop([&] { return !desktop.Covers(over, dialog); }));
            }
            return;
        }
        if (GetParam() == Cover::Raised) {
            ASSERT_TRUE(WaitInLoop([&] { return !desktop.Covers(over, dialog); }));
            desktop.Raise(over);
        }
        EXPECT_TRUE(WaitInLoop([&] { return !desktop.Covers(over, dialog); }));
    });
}

// i3 stacks every window itself, floating ones over its tiles, and takes a
// program's raise of its window as a request for the focus: a floating
// window over the tiled dialog keeps the focus i3 gave it, the dialog asks
// for no raise.
TEST(LinuxStackedByI3, AWindowOverTheDialogKeepsTheFocus)
{
    const CWmAbilities& wm = CurrentWm();
    if (std::string(wm.pszName) != "i3")
        GTEST_SKIP() << "i3's own";
    InspectDialog([&](CInspectedDlg& d) {
        CDesktopSide desktop;
        Window dialog = d.GetXid();
        Window over = desktop.MapDialogWindow("Floating over the dialog");
        ASSERT_TRUE(WaitInLoop([&] { return desktop.IsOnScreen(over) && desktop.ActiveWindow() == over; }));
        ASSERT_TRUE(WaitInLoop([&] { return desktop.Covers(over, dialog); })) << "not floating over the dialog";
        // The dialog has handled every event of the map and sent what it
        // asks; i3 has handled that once it answers.
        GdkDisplay* pDisplay = gtk_widget_get_display(GTK_WIDGET(d.GetWindow()));
        HandleEverySentEvent(pDisplay);
        ::XSync(GDK_DISPLAY_XDISPLAY(pDisplay), False);
        ASSERT_TRUE(desktop.SyncWithI3());
        HandleEverySentEvent(pDisplay);
        EXPECT_EQ(desktop.ActiveWindow(), over);
        EXPECT_TRUE(desktop.Covers(over, dialog));
    });
}

// As herbstclient names a window.
std::string HexId(Window wnd)
{
    char szId[24];
    std::snprintf(szId, sizeof szId, "0x%lx", static_cast<unsigned long>(wnd));
    return szId;
}

// The layout of herbstluftwm's tag shown: its frames and the tiled
// windows in each.
std::string HerbstluftwmLayout()
{
    std::string strLayout;
    return RunWithDeadline({"herbstclient", "dump"}, 5000, &strLayout) ? strLayout : "herbstclient failed";
}

// herbstluftwm tiles the dialog like any window and keeps its floating
// windows (a Tk transient, a file chooser: dialog windows) over every tile,
// whatever a program raises: the dialog floats and goes over them, and the
// user's tiles stay as they were without it.
TEST(LinuxFloatedUnderHerbstluftwm, NoFloatingWindowCoversTheDialogAndTheTilesStay)
{
    if (std::string(CurrentWm().pszName) != "herbstluftwm")
        GTEST_SKIP() << "herbstluftwm's own";
    CDesktopSide desktop;
    Window tiled = desktop.Map("Tiled", false);
    ASSERT_TRUE(WaitInLoop([&] { return desktop.IsOnScreen(tiled); }));
    const std::string strTiles = HerbstluftwmLayout();
    ASSERT_NE(strTiles.find(HexId(tiled)), std::string::npos) << strTiles;
    InspectDialog([&](CInspectedDlg& d) {
        Window dialog = d.GetXid();
        // herbstclient takes longer than the loop's wake-up: without a turn
        // of its own for what is due once events are handled, that would
        // never come.
        GdkDisplay* pDisplay = gtk_widget_get_display(GTK_WIDGET(d.GetWindow()));
        EXPECT_TRUE(WaitInLoop([&] {
            HandleEverySentEvent(pDisplay);
            return HerbstluftwmLayout() == strTiles;
        })) << "the dialog still tiled: "
            << HerbstluftwmLayout();
        Window transient = desktop.MapDialogWindow("Transient over the dialog", tiled, true);
        Window chooser = desktop.MapDialogWindow("Dialog for no window over the dialog", None, true);
        for (Window over : {transient, chooser}) {
            ASSERT_TRUE(WaitInLoop([&] { return desktop.IsOnScreen(over); }));
            EXPECT_TRUE(desktop.Overlap(over, dialog));
            EXPECT_TRUE(WaitInLoop([&] { return !desktop.Covers(over, dialog); }));
        }
        HandleEverySentEvent(pDisplay);
        EXPECT_EQ(HerbstluftwmLayout(), strTiles);
    });
}

std::string CoverName(const testing::TestParamInfo<Cover>& info)
{
    const char* kNames[] = {"Mapped", "Raised", "KeptAbove"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Covers, LinuxKeepAbove, testing::Values(Cover::Mapped, Cover::Raised, Cover::KeptAbove), CoverName);

bool RunToEnd(const std::vector<std::string>& vecArgs)
{
    std::vector<char*> vecArgv;
    for (const std::string& strArg : vecArgs)
        vecArgv.push_back(const_cast<char*>(strArg.c_str()));
    vecArgv.push_back(nullptr);
    gint nStatus = -1;
    return g_spawn_sync(nullptr, vecArgv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &nStatus, nullptr) &&
        g_spawn_check_wait_status(nStatus, nullptr);
}

// A press before any scan opens the box that says so: the dialog had the
// key. The box's own loop runs this, which closes it and keeps its text.
struct CBoxWatch
{
    std::string strText;
    static gboolean Look(gpointer pData)
    {
        GList* pWindows = gtk_window_list_toplevels();
        for (GList* p = pWindows; p; p = p->next) {
            if (GTK_IS_MESSAGE_DIALOG(p->data) && gtk_widget_get_mapped(GTK_WIDGET(p->data))) {
                gchar* pszText = nullptr;
                g_object_get(p->data, "text", &pszText, nullptr);
                static_cast<CBoxWatch*>(pData)->strText = pszText ? pszText : "";
                g_free(pszText);
                gtk_dialog_response(GTK_DIALOG(p->data), GTK_RESPONSE_OK);
            }
        }
        g_list_free(pWindows);
        return G_SOURCE_CONTINUE;
    }
};

// Whether another client holds Alt and this key on the root: a grab of our
// own is refused.
bool GrabbedElsewhere(xcb_connection_t* pConnection, KeyCode keyCode)
{
    xcb_window_t wndRoot = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data->root;
    xcb_generic_error_t* pError = xcb_request_check(
        pConnection, xcb_grab_key_checked(pConnection, 0, wndRoot, XCB_MOD_MASK_1, keyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (!pError) {
        std::free(xcb_request_check(pConnection, xcb_ungrab_key_checked(pConnection, keyCode, wndRoot, XCB_MOD_MASK_1)));
        return false;
    }
    bool bRefused = pError->error_code == XCB_ACCESS;
    std::free(pError);
    return bRefused;
}

// The keyboard changed as the user changes it: Alt+Q still comes to the
// dialog, on the keycode that types Q now (GDK's connection gets XKB's
// notifies of the change, which the dialog's event filter sees first).
TEST(LinuxDialog, AltQReachesTheDialogAfterTheKeyboardChanged)
{
    struct
    {
        const char* pszName;
        std::vector<std::string> vecChange, vecUndo;
    } kChanges[] = {
        {"xmodmap",
         {"xmodmap", "-e", "keycode 24 = w W", "-e", "keycode 25 = q Q"},
         {"xmodmap", "-e", "keycode 24 = q Q", "-e", "keycode 25 = w W"}},
        {"setxkbmap", {"setxkbmap", "fr"}, {"setxkbmap", "us"}},
    };
    InspectDialog([&](CInspectedDlg& d) {
        Display* pOther = ::XOpenDisplay(nullptr);
        GdkDisplay* pDisplay = gtk_widget_get_display(GTK_WIDGET(d.GetWindow()));
        for (const auto& change : kChanges) {
            SCOPED_TRACE(change.pszName);
            KeyCode oldQ = CKeyboardMap(::XGetXCBConnection(pOther)).KeyCode(XK_q);
            ASSERT_TRUE(RunToEnd(change.vecChange));
            HandleEverySentEvent(pDisplay);
            CKeyboardMap keyboard(::XGetXCBConnection(pOther));
            EXPECT_NE(keyboard.KeyCode(XK_q), oldQ) << "Q did not move";
            // The user types Alt+Q some time after the change: once the
            // dialog has read it and holds the key that types Q now.
            EXPECT_TRUE(WaitInLoop([&] { return GrabbedElsewhere(::XGetXCBConnection(pOther), keyboard.KeyCode(XK_q)); }))
                << "Alt+Q not held on the key that types Q now";
            CBoxWatch watch;
            guint nWatch = g_timeout_add(10, CBoxWatch::Look, &watch);
            const KeySym kKeys[] = {XK_Alt_L, XK_q};
            for (KeySym keySym : kKeys)
                ::XTestFakeKeyEvent(pOther, keyboard.KeyCode(static_cast<std::uint32_t>(keySym)), True, CurrentTime);
            for (KeySym keySym : kKeys)
                ::XTestFakeKeyEvent(pOther, keyboard.KeyCode(static_cast<std::uint32_t>(keySym)), False, CurrentTime);
            ::XSync(pOther, False);
            EXPECT_TRUE(WaitInLoop([&] { return !watch.strText.empty(); }));
            g_source_remove(nWatch);
            EXPECT_EQ(watch.strText, kTextNotScanned);
            EXPECT_TRUE(RunToEnd(change.vecUndo));
        }
        ::XCloseDisplay(pOther);
    });
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    gtk_init(&argc, &argv);
    return RUN_ALL_TESTS();
}
