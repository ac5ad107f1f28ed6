#pragma once
// The sway session: the desktop over sway's IPC ($SWAYSOCK), Alt+Q bound
// over IPC at start ("bindsym Mod1+q nop velmora-toggle") and taken from
// the binding events, unbound at the end; the dialog kept above as a sticky
// floating window (floating windows are above the tiles; among floating
// ones sway raises the one it focuses, and has no raise without focus). Nothing is installed or configured by the user.

#include <memory>

#include "SwayDesktop.h"
#include "SwayIpc.h"
#include "wayland/WaylandSession.h"

class CSwaySession : public CWaylandSession
{
public:
    CSwaySession();
    ~CSwaySession() override;

    CDesktop& Open(GtkWindow* pDialog, CSessionEvents& events) override;
    WindowHandle DialogHandle() override;
    void KeepAbove() override;
    void OnPressed() override {}
    void Close() override;

private:
    void OnEvent(std::uint32_t nType, const std::string& strPayload);
    void TakeDialogOn();

    CSwayIpc m_commands;
    CSwayIpc m_events;
    std::unique_ptr<CSwayDesktop> m_pDesktop;
    GtkWindow* m_pDialog;
    CSessionEvents* m_pEventsSink;
    bool m_bKeepAbove;       // once the dialog is complete
    bool m_bDialogTakenOn;   // floating, sticky, and marked when it holds the key
};

std::unique_ptr<CSession> NewSwaySession();
