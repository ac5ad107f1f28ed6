/*
 * Shows a message in a modal GTK box that runs its own main loop until it is answered.
 */
#include "GtkDesktop.h"

#include "PublishedTexts.h"

CGtkDesktop::CGtkDesktop(Display* pDisplay, GtkWindow* pOwner)
    : CX11Desktop(pDisplay), m_pOwner(pOwner), m_nOpenMessages(0)
{
}

void CGtkDesktop::ShowMessage(const char* pszText)
{
    GtkWidget* pBox = gtk_message_dialog_new(m_pOwner, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", pszText);
    gtk_window_set_title(GTK_WINDOW(pBox), g_get_prgname());
    gtk_window_set_keep_above(GTK_WINDOW(pBox), TRUE);
    gtk_widget_realize(pBox);
    PublishTexts(pBox, kPropertyMessage, {pszText});

    // A count, not a flag: the nested loop may open a second box before this one ends.
    ++m_nOpenMessages;
    gtk_dialog_run(GTK_DIALOG(pBox));
    --m_nOpenMessages;
    gtk_widget_destroy(pBox);
}
