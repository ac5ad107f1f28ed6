#pragma once
// The KDE Plasma session: velmora's KWin script (velmora-kwin.js), loaded at
// start over D-Bus and unloaded at the end, holds Alt+Q and does the hiding
// inside KWin; velmora decides, on the hiding logic, over the windows the
// script sends (wayland/kwin/KWinDesktop.h). The script calls velmora on the
// object below, at the well-known name that only the first copy owns:
//
//   object     /io/github/velmora/KWin, interface io.github.velmora.KWin
//   Hello(s) -> s   the script runs: velmora's process and connection
//   Windows(s)      the windows, after a change
//   Press(s) -> s   Alt+Q, with the windows: the answer is the press's orders
//   Orders(s) -> s  the orders velmora has between presses (the end), asked
//                   for once velmora rings: it invokes the script's shortcut
//                   velmora-orders, which has no key (KWinScripting.h); so
//                   nothing waits, and nothing runs, while windows are hidden
//
// Only KWin's own connection is listened to. The dialog is kept above by the
// script (keepAbove on velmora's window). A second copy owns no name: it
// says "热键冲突" and leaves the first copy's script alone. When velmora ends
// the script gives back what it hid and goes; when velmora is killed, the
// script sees its windows and its connection gone and does the same.

#include <gio/gio.h>

#include <memory>
#include <string>

#include "KWinDesktop.h"
#include "KWinScripting.h"
#include "wayland/WaylandSession.h"

class CKWinSession : public CWaylandSession
{
public:
    CKWinSession();
    ~CKWinSession() override;

    CDesktop& Open(GtkWindow* pDialog, CSessionEvents& events) override;
    WindowHandle DialogHandle() override { return m_pDesktop ? m_pDesktop->DialogHandle() : 0; }
    void KeepAbove() override {}
    void OnPressed() override {}
    void Close() override;
    int ExitCode() const override { return m_nExitCode; }

private:
    static void OnMethodCall(GDBusConnection* pBus, const gchar* pszSender, const gchar* pszPath, const gchar* pszInterface,
                             const gchar* pszMethod, GVariant* pParameters, GDBusMethodInvocation* pInvocation, gpointer pData);

    void Fail(const std::string& strText, const std::string& strDetail);
    std::string NameOwner(const char* pszName, std::string& strError);
    bool LoadScript();
    static void Iterate(guint nMs);
    void OnCall(const char* pszMethod, const char* pszArgument, GDBusMethodInvocation* pInvocation);
    void SetState(const char* pszJson);
    // The press in hand gets its orders, none as well.
    void AnswerPress();
    void Answer(GDBusMethodInvocation*& pInvocation, const std::string& strText);

    std::unique_ptr<CKWinDesktop> m_pDesktop;
    CSessionEvents* m_pEvents;
    std::string m_strKWin;   // KWin's unique name on the bus
    guint m_nObject;
    bool m_bScriptLoaded;
    bool m_bHello;   // the script runs, and has said so
    int m_nExitCode;
    GDBusMethodInvocation* m_pPress;   // the press in hand
    std::string m_strEndOrders;        // for the script to ask for as velmora ends
    bool m_bEndTaken;
};

std::unique_ptr<CSession> NewKWinSession();
