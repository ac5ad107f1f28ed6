#include "WaylandSession.h"

void CWaylandSession::PublishTexts(Texts texts, const std::vector<std::string>& vecTexts)
{
    m_texts.Set(texts == Texts::Count ? "Count" : "Whitelist", vecTexts);
}

void CWaylandSession::ShowMessage(const char* pszText)
{
    std::string strText = pszText;
    m_pMessageBox->Run(
        pszText, [&](GtkWidget*) { m_texts.AddMessage(strText); }, [&] { m_texts.RemoveMessage(strText); });
}
