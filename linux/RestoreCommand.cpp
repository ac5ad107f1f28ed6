#include "RestoreCommand.h"

#include <gdk/gdkx.h>

#include <cstdio>
#include <cstring>

#include "hiding/BossKey.h"
#include "x11/X11Desktop.h"

namespace {

// Giving windows back opens no box; were one asked for, it goes to stderr.
class CRestoreDesktop : public CX11Desktop
{
public:
    using CX11Desktop::CX11Desktop;
    void ShowMessage(const char* pszText) override { std::fprintf(stderr, "%s: %s\n", g_get_prgname(), pszText); }
};

}   // namespace

int RunRestore(const CSessionKind& session)
{
    if (std::strcmp(session.pszGdkBackend, "x11") != 0) {
        std::fprintf(stderr, "%s --restore works in X11 sessions only, not under %s.\n", g_get_prgname(), session.pszName);
        return 1;
    }
    CRestoreDesktop desktop(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
    CBossKey bossKey;
    std::size_t nShown = bossKey.RestoreLeftHidden(desktop, 0);
    desktop.FinishShowing();
    std::printf("%s: %zu window%s shown again\n", g_get_prgname(), nShown, nShown == 1 ? "" : "s");
    return 0;
}
