#include "Dialog.h"

#include <gdk/gdkx.h>

#include <string>

CDialog::CDialog(const CDialogTemplate& dialogTemplate)
    : m_template(dialogTemplate)
    , m_pWindow(nullptr)
    , m_cxBase(0)
    , m_cyBase(0)
    , m_bRunning(false)
{}

CDialog::~CDialog()
{
    if (m_pWindow)
        gtk_widget_destroy(GTK_WIDGET(m_pWindow));
}

void CDialog::DoModal()
{
    m_pWindow = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    g_object_ref_sink(m_pWindow);
    gtk_window_set_title(m_pWindow, m_template.strCaption.c_str());
    // A window of its own on the taskbar, with a minimise box, as the
    // Windows dialog (WS_EX_APPWINDOW): not the dialog type, which window
    // managers give fewer buttons.
    gtk_window_set_type_hint(m_pWindow, GDK_WINDOW_TYPE_HINT_NORMAL);
    g_signal_connect(m_pWindow, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(m_pWindow, "delete-event", G_CALLBACK(OnDeleteEvent), this);

    gtk_widget_realize(GTK_WIDGET(m_pWindow));
    // No maximise box, as the template has none. Window managers read this
    // from the Motif hints; the ones given are listed one by one, since
    // openbox ignores the "all but these" form.
    GdkWindow* pGdkWindow = gtk_widget_get_window(GTK_WIDGET(m_pWindow));
    gdk_window_set_functions(pGdkWindow, GdkWMFunction(GDK_FUNC_RESIZE | GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
    gdk_window_set_decorations(
        pGdkWindow, GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_RESIZEH | GDK_DECOR_TITLE | GDK_DECOR_MENU | GDK_DECOR_MINIMIZE));

    if (OnCreate() == -1) {
        gtk_widget_destroy(GTK_WIDGET(m_pWindow));
        g_object_unref(m_pWindow);
        m_pWindow = nullptr;
        return;
    }

    MeasureFont();
    CreateControls();
    OnInitDialog();

    gtk_widget_show_all(GTK_WIDGET(m_pWindow));
    m_bRunning = true;
    while (m_bRunning)
        gtk_main_iteration();

    OnDestroy();
    m_mapControls.clear();
    gtk_widget_destroy(GTK_WIDGET(m_pWindow));
    g_object_unref(m_pWindow);
    m_pWindow = nullptr;
}

void CDialog::EndDialog()
{
    m_bRunning = false;
}

GtkWidget* CDialog::GetDlgItem(int nId) const
{
    auto it = m_mapControls.find(nId);
    return it == m_mapControls.end() ? nullptr : it->second;
}

Window CDialog::GetXid() const
{
    return GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(m_pWindow)));
}

// The base units of the template's font, as Windows takes them: the average
// width of the Latin letters, rounded, and the height of a line.
void CDialog::MeasureFont()
{
    std::string strCss = "* { font-size: " + std::to_string(m_template.nFontPoints) + "pt; }";
    GtkCssProvider* pCss = gtk_css_provider_new();
    gtk_css_provider_load_from_data(pCss, strCss.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(GTK_WIDGET(m_pWindow)), GTK_STYLE_PROVIDER(pCss),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(pCss);

    PangoLayout* pLayout = gtk_widget_create_pango_layout(GTK_WIDGET(m_pWindow), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    PangoFontDescription* pFont = pango_font_description_copy(pango_context_get_font_description(pango_layout_get_context(pLayout)));
    pango_font_description_set_size(pFont, m_template.nFontPoints * PANGO_SCALE);
    pango_layout_set_font_description(pLayout, pFont);
    pango_font_description_free(pFont);
    int cx = 0, cy = 0;
    pango_layout_get_pixel_size(pLayout, &cx, &cy);
    g_object_unref(pLayout);
    m_cxBase = (cx / 26 + 1) / 2;
    m_cyBase = cy;
}

void CDialog::CreateControls()
{
    GtkWidget* pFixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(m_pWindow), pFixed);
    gtk_window_set_default_size(m_pWindow, MapX(m_template.rect.cx), MapY(m_template.rect.cy));

    for (const CControlTemplate& control : m_template.vecControls) {
        GtkWidget* pWidget = nullptr;
        GtkWidget* pPlaced = nullptr;
        switch (control.kind) {
        case ControlKind::Button:
            pWidget = pPlaced = gtk_button_new_with_label(control.strText.c_str());
            break;
        case ControlKind::Label:
            pWidget = pPlaced = gtk_label_new(control.strText.c_str());
            gtk_label_set_xalign(GTK_LABEL(pWidget), 0.0f);
            gtk_label_set_yalign(GTK_LABEL(pWidget), 0.0f);
            break;
        case ControlKind::List:
            // The list scrolls inside its border, as the list-view control.
            pWidget = gtk_tree_view_new();
            pPlaced = gtk_scrolled_window_new(nullptr, nullptr);
            gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(pPlaced), GTK_SHADOW_IN);
            gtk_container_add(GTK_CONTAINER(pPlaced), pWidget);
            break;
        }
        gtk_widget_set_size_request(pPlaced, MapX(control.rect.cx), MapY(control.rect.cy));
        gtk_fixed_put(GTK_FIXED(pFixed), pPlaced, MapX(control.rect.x), MapY(control.rect.y));
        if (control.nId != -1)
            m_mapControls[control.nId] = pWidget;
    }
}

// Esc ends the dialog as its Cancel would.
gboolean CDialog::OnKeyPress(GtkWidget*, GdkEventKey* pEvent, gpointer pData)
{
    if (pEvent->keyval != GDK_KEY_Escape)
        return FALSE;
    static_cast<CDialog*>(pData)->EndDialog();
    return TRUE;
}

gboolean CDialog::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer pData)
{
    static_cast<CDialog*>(pData)->EndDialog();
    return TRUE;
}
