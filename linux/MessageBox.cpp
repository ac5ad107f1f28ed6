#include "MessageBox.h"

void CMessageBox::Run(const char* pszText, const std::function<void(GtkWidget* pBox)>& fnOpened, const std::function<void()>& fnClosed,
                      bool bAlone)
{
    GtkWidget* pBox =
        gtk_message_dialog_new(bAlone ? nullptr : m_pOwner, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", pszText);
    gtk_window_set_title(GTK_WINDOW(pBox), g_get_prgname());
    gtk_window_set_keep_above(GTK_WINDOW(pBox), TRUE);
    gtk_widget_realize(pBox);
    fnOpened(pBox);

    ++m_nOpen;
    gtk_dialog_run(GTK_DIALOG(pBox));
    --m_nOpen;
    gtk_widget_destroy(pBox);
    if (fnClosed)
        fnClosed();
}
