#include "WaylandSession.h"

void CWaylandSession::PublishTexts(Texts texts, const std::vector<std::string>& vecTexts)
{
    m_texts.Set(texts == Texts::Count ? "Count" : "Whitelist", vecTexts);
}

void CWaylandSession::SetDialog(GtkWindow* pDialog)
{
    m_pDialog = pDialog;
    m_pMessageBox.reset(new CMessageBox(pDialog));
}

void CWaylandSession::ShowMessage(const char* pszText)
{
    std::string strText = pszText;
    // Before the dialog is mapped (the key refused at start) the box stands
    // alone, as a compositor maps no window for a parent it has not mapped.
    m_pMessageBox->Run(
        pszText, [&](GtkWidget*) { m_texts.AddMessage(strText); }, [&] { m_texts.RemoveMessage(strText); },
        !gtk_widget_get_mapped(GTK_WIDGET(m_pDialog)));
}
