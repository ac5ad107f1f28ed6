#pragma once
// What every Wayland session shares: the dialog's texts and its message
// boxes' on the session bus (wayland/DBusTexts.h), and the message box
// itself. A compositor's session derives from it and gives the rest of
// CSession: its desktop, the key, keeping the dialog above, the end.

#include <memory>

#include "DBusTexts.h"
#include "linux/MessageBox.h"
#include "linux/Session.h"

class CWaylandSession : public CSession
{
public:
    void PublishTexts(Texts texts, const std::vector<std::string>& vecTexts) override;
    bool IsMessageOpen() const override { return m_pMessageBox && m_pMessageBox->IsOpen(); }

    // A compositor's CDesktop::ShowMessage: the box in front of the dialog,
    // its text among the Messages while it is open.
    void ShowMessage(const char* pszText);

protected:
    // From Open: the dialog the boxes belong to.
    void SetDialog(GtkWindow* pDialog);
    GDBusConnection* SessionBus() const { return m_texts.Connection(); }

private:
    CDBusTexts m_texts;
    GtkWindow* m_pDialog = nullptr;
    std::unique_ptr<CMessageBox> m_pMessageBox;
};
