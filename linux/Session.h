#pragma once
// What the dialog needs of the desktop session it runs in, beyond the
// hiding logic's CDesktop: where Alt+Q comes from, how the dialog is kept
// above, the look-ups it does every little while, where its texts are put
// for tools and tests outside the process, and what ends with it. One
// session a window system or compositor family: X11 (linux/X11Session.h),
// and under Wayland one a compositor (wayland/sway/, wayland/kwin/,
// wayland/gnome/), chosen at start from the session (linux/SessionChoice.h).

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "hiding/Desktop.h"

// What a session tells the dialog.
class CSessionEvents
{
public:
    virtual ~CSessionEvents() {}

    // Alt+Q was pressed, wherever the focus is.
    virtual void OnBossKey() = 0;
};

class CSession
{
public:
    // The texts that tools and tests read of the dialog (on Windows every
    // control is a window another program can read: GTK's widgets are not).
    enum class Texts
    {
        Count,
        Whitelist
    };

    virtual ~CSession() {}

    // The dialog's window is realised and its controls not made yet. The
    // session takes it on and gives the desktop the hiding logic is to work
    // on, which lives until Close; the boss key is registered on it next.
    virtual CDesktop& Open(GtkWindow* pDialog, CSessionEvents& events) = 0;
    // The dialog's window as the desktop knows it, at a press; 0 while the
    // desktop does not know it yet (under Wayland, before it is mapped).
    virtual WindowHandle DialogHandle() = 0;
    // The dialog is complete and about to be shown: from now on it is kept
    // above the other windows, by the session's own means.
    virtual void KeepAbove() = 0;
    // A press has been handled: what is left of it, the session carries out
    // on its own (every little while, or on its events).
    virtual void OnPressed() = 0;
    // What is left of a show, carried out now and waited for: the windows
    // given back at start are settled before the dialog is shown. Nothing
    // where a show leaves nothing behind.
    virtual void FinishShowing() {}
    virtual void PublishTexts(Texts texts, const std::vector<std::string>& vecTexts) = 0;
    // A message box of the session's desktop is open: the dialog stays below it.
    virtual bool IsMessageOpen() const = 0;
    // The dialog has ended: no event reaches it from here on. What the
    // session set up for it (a key, a binding, a script) is taken away.
    virtual void Close() = 0;
    // How the process ends once the dialog has: not 0 when the session
    // ended it for want of what it needs (GNOME: the extension).
    virtual int ExitCode() const { return 0; }
};
