#include "GtkDesktop.h"

#include "PublishedTexts.h"

CGtkDesktop::CGtkDesktop(Display* pDisplay, GtkWindow* pOwner) : CX11Desktop(pDisplay), m_messageBox(pOwner)
{}

void CGtkDesktop::ShowMessage(const char* pszText)
{
    m_messageBox.Run(pszText, [pszText](GtkWidget* pBox) { PublishTexts(pBox, kPropertyMessage, {pszText}); });
}
